/*
 * Lists processes by scanning the numeric folders of /proc, reads a process's state letter from
 * /proc/<pid>/stat, and ends processes with SIGTERM followed by SIGKILL. end relies on isRunning
 * to poll until the signalled processes are gone. isRunning treats a missing or unreadable stat
 * file as ended.
 */
#include "Processes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
QByteArray readProcFile(qint64 pid, const char *name)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    // A file that cannot be opened (the process has gone) gives an empty array, which the callers
    // take as no such process.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The state letter of /proc/<pid>/stat: after the last ')' of the command.
char stateOf(qint64 pid)
{
    const QByteArray stat = readProcFile(pid, "stat");
    const int close = stat.lastIndexOf(')');
    // The command name in parentheses may itself hold ')' or spaces, hence the last ')'. The line
    // reads "1234 (name) S ...", so the state letter sits two characters after it. A line too
    // short gives 0.
    return close >= 0 && close + 2 < stat.size() ? stat.at(close + 2) : 0;
}

QString exeNameOf(qint64 pid, const QByteArray &cmdline)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (!target.isEmpty()) {
        const QString deleted = QStringLiteral(" (deleted)");
        // The kernel appends " (deleted)" to the link of a program whose file was removed or
        // replaced; it is cut so the plain file name remains.
        if (target.endsWith(deleted))
            target.chop(deleted.size());
        return QFileInfo(target).fileName();
    }
    // The command line holds NUL-separated arguments; argv[0] is the text before the first NUL,
    // reduced to its file name.
    const QByteArray argv0 = cmdline.left(cmdline.indexOf('\0'));
    return QFileInfo(QFile::decodeName(argv0)).fileName();
}
}

QList<Processes::Entry> Processes::snapshot()
{
    QList<Entry> out;
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool numeric = false;
        const qint64 pid = name.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        // Kernel threads and ended processes have no command line.
        const QByteArray cmdline = readProcFile(pid, "cmdline");
        if (cmdline.isEmpty())
            continue;
        const QString exe = exeNameOf(pid, cmdline);
        if (!exe.isEmpty())
            out.append({pid, exe});
    }
    // entryList orders the folder names as text ("10" before "9"), so the list is sorted again by
    // number.
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) { return a.pid < b.pid; });
    return out;
}

bool Processes::isRunning(qint64 pid)
{
    const char state = stateOf(pid);
    return state != 0 && state != 'Z' && state != 'X';
}

int Processes::end(const QList<qint64> &pids, int graceMs)
{
    QList<qint64> signalled;
    for (qint64 pid : pids) {
        // Ids 0 and 1 and this process are not signalled: kill with 0 targets the caller's process
        // group, and 1 is init. Only ids that kill accepted are waited for and counted.
        if (pid > 1 && pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), SIGTERM) == 0)
            signalled << pid;
    }
    auto waitFor = [&](int ms) {
        QDeadlineTimer deadline(ms);
        // Polls every 20 ms until no signalled process is running or the deadline passes.
        while (std::any_of(signalled.cbegin(), signalled.cend(), isRunning) && !deadline.hasExpired())
            QThread::msleep(20);
    };
    waitFor(graceMs);
    for (qint64 pid : signalled)
        if (isRunning(pid))
            ::kill(pid_t(pid), SIGKILL);
    waitFor(1000);
    return int(std::count_if(signalled.cbegin(), signalled.cend(), [](qint64 pid) { return !isRunning(pid); }));
}
