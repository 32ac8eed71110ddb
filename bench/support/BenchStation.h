#pragma once
// The station a window benchmark stands on: its data modules, the logged-in
// office user and scripted answers to the messages the windows put up; and
// the timed seeding line every benchmark prints before its figures.
#include <QElapsedTimer>
#include <QString>
#include <functional>

#include "BenchSupport.h"

class QObject;
class TDMAnsMain;
class TDMSmsMain;

// Windows need a platform even on a machine without a display: Qt's
// offscreen one, unless the caller names another.
void benchUseOffscreen();

// The first school of the benchmark's database.
int benchFirstCenter();

// Starts the station's data modules under `owner` and logs the built-in
// administrator in at `center` (and `year`, and from `station`, when given).
TDMAnsMain *benchStartStation(QObject *owner, int center, int year = 0, const QString &station = QString());

// The same for the SMS windows: the main data module and the SMS one.
TDMSmsMain *benchStartSmsStation(QObject *owner, int center, const QString &station);

// Answers every message box a window puts up with OK.
void benchAnswerOk();

// Runs the seed statements and prints "seeded <counts()> in N ms"; false
// (the failing statement printed) when one fails. A lambda given as
// `counts` says `-> QString`: a sum of strings is otherwise a lazy builder
// over temporaries that are gone by the time it is read.
bool benchSeed(const std::function<bool()> &seed, const std::function<QString()> &counts);
template <std::size_t N>
bool benchSeed(const char *const (&statements)[N], const std::function<QString()> &counts)
{
    return benchSeed([&] { return benchRun(statements); }, counts);
}

// The number a count statement gives, as text.
QString benchCount(const QString &sql);

// The seeding counts "<n> members and <m> <noun>", m the rows of `table`.
std::function<QString()> benchMembersAnd(const QString &table, const QString &noun);
