#pragma once
#include <QString>

// The workstation the station runs on.
namespace Machine {
// This user's own temporary folder, ending with "/": a folder of the user's
// alone (mode 0700) under the system's temporary folder ($TMPDIR or /tmp),
// created when missing. The system's temporary folder is shared by every user
// of the computer, so files such as the station code file must not lie in it
// directly. When that folder belongs to someone else, the user's cache folder
// is used instead; an empty text when no folder can be used.
QString userTempDir();

// The workstation's IPv4 address as text: the first address of the first
// network interface that is up and not the loopback; "127.0.0.1" when there
// is none. Never derived from the host name, which Debian maps to 127.0.1.1.
QString ipv4Address();

// The computer's name on the network.
QString computerName();

// The operating-system user running the station.
QString userName();
}
