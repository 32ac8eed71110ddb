#pragma once
#include <QList>
#include <QString>

// Running programs, read from /proc, and ending them.
namespace Processes {
struct Entry {
    qint64 pid = 0;
    // The executable's file name ("TelvarinoServer", "sleep"): the program
    // file behind the process, or the name it was started under when that
    // file cannot be read (another user's process).
    QString exeName;
};

// Every running process except this one, kernel threads and processes that
// have already ended, in ascending process id.
QList<Entry> snapshot();

// True while the process exists and has not ended (an ended child that its
// parent has not yet collected counts as ended).
bool isRunning(qint64 pid);

// Asks each process to end (SIGTERM), waits up to `graceMs` in all for them,
// then ends the rest outright (SIGKILL) and waits briefly for that. Returns
// the number of processes that are gone afterwards. Processes this user may
// not signal are left alone and not counted.
int end(const QList<qint64> &pids, int graceMs = 3000);
}
