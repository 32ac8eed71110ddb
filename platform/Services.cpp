#include "Services.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace {
// Runs systemctl with the arguments until it ends or the deadline passes and
// returns its trimmed standard output; nothing when it could not run, did not
// finish in time or crashed.
std::optional<QString> systemctl(const QStringList &arguments, const QDeadlineTimer &deadline)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, arguments);
    if (!p.waitForStarted(int(std::clamp<qint64>(deadline.remainingTime(), 1, 10000))))
        return std::nullopt;
    while (!p.waitForFinished(50) && p.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            p.kill();
            p.waitForFinished(1000);
            return std::nullopt;
        }
        // The wait runs on the user-interface thread: keep the windows painted.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

std::optional<QString> property(const QString &service, const char *name, const QDeadlineTimer &deadline)
{
    return systemctl({QStringLiteral("show"), QStringLiteral("--property=") + QLatin1String(name),
                      QStringLiteral("--value"), QStringLiteral("--"), service},
                     deadline);
}
}

bool Services::stopAndWait(const QString &service, int timeoutMs)
{
    const QString name = service.trimmed();
    if (name.isEmpty())
        return false;
    const QDeadlineTimer deadline(qMax(0, timeoutMs));

    // A service systemd does not know is never "stopped": it is not there.
    const auto load = property(name, "LoadState", deadline);
    if (!load || load->isEmpty() || *load == QLatin1String("not-found"))
        return false;

    // systemctl stop returns once the service has stopped; the deadline bounds
    // a service that takes too long (the stop job goes on without us).
    if (!systemctl({QStringLiteral("stop"), QStringLiteral("--no-ask-password"), QStringLiteral("--"), name},
                   deadline))
        return false;
    const auto state = property(name, "ActiveState", QDeadlineTimer(qMax<qint64>(1000, deadline.remainingTime())));
    return state && (*state == QLatin1String("inactive") || *state == QLatin1String("failed"));
}
