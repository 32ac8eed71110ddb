/*
 * Finds running processes whose lower-cased executable names contain a lower-cased name, using a
 * Processes snapshot, and ends them. It stops a service only when the service is named on this
 * computer.
 */
#include "restartFuncs.h"

#include "Machine.h"
#include "Processes.h"
#include "Services.h"

namespace {
QList<qint64> matchingProcesses(const QString &exeName)
{
    QList<qint64> pids;
    const QString wanted = LowerCaseAscii(exeName);
    // An empty name is contained in every executable name and would match all processes, so it
    // matches none.
    if (wanted.isEmpty())
        return pids;
    const auto entries = Processes::snapshot();
    for (const Processes::Entry &e : entries)
        if (LowerCaseAscii(e.exeName).contains(wanted))
            pids << e.pid;
    return pids;
}
}

QString LowerCaseAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

qint64 FindProcessIdByExeName(const QString &exeName)
{
    const QList<qint64> pids = matchingProcesses(exeName);
    return pids.isEmpty() ? 0 : pids.constLast();
}

int KillProcessByExeName(const QString &exeName)
{
    const QList<qint64> pids = matchingProcesses(exeName);
    return pids.isEmpty() ? 0 : Processes::end(pids);
}

bool StopServiceAndWait(const QString &machineName, const QString &serviceName, int timeoutMs)
{
    const QString machine = machineName.trimmed();
    const bool local = machine.isEmpty() || machine == QLatin1String(".")
        || machine.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || machine.compare(Machine::computerName(), Qt::CaseInsensitive) == 0;
    // A remote machine is refused before any attempt to reach it.
    if (!local)
        return false;
    return Services::stopAndWait(serviceName, timeoutMs);
}
