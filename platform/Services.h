#pragma once
#include <QString>

// System services, through systemd's systemctl.
namespace Services {
// Stops the service and waits until it has stopped, but never longer than
// `timeoutMs` in all; pending events are processed while waiting, so windows
// keep painting. True when the service is stopped at the end; false at once
// when the service does not exist or systemd is not there, and false when
// the time ran out.
bool stopAndWait(const QString &service, int timeoutMs);
}
