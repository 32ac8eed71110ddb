/*
 * Sets up what a window benchmark stands on: the offscreen platform, the data modules a station's
 * windows need, a logged-in built-in administrator and message boxes answered OK. It also provides
 * the timed seeding line. The station starters build the data modules under the owner first and
 * write the login context afterwards. benchSeed reads the counts callback only after the seed has
 * succeeded.
 */
#include "BenchStation.h"

#include "AnsMainDM.h"
#include "DMSmsMain.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"

void benchUseOffscreen()
{
    // Only an unset or empty variable is replaced, so a platform the caller names is left as it
    // is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int benchFirstCenter()
{
    return benchScalar(QStringLiteral("SELECT min(Center_Id) FROM Ans_Center")).toInt();
}

namespace {
void logIn(int center, int year, const QString &station)
{
    TLoginContext &ctx = LoginContext();
    ctx.UserId = BuiltInAdminId;
    ctx.CenterId = center;
    // A year of 0 or an empty station keeps whatever value the login context already holds.
    if (year)
        ctx.YearId = year;
    if (!station.isEmpty())
        ctx.StationCode = station;
}
}

TDMAnsMain *benchStartStation(QObject *owner, int center, int year, const QString &station)
{
    new TDMMain(owner);
    auto *dm = new TDMAnsMain(owner);
    logIn(center, year, station);
    return dm;
}

TDMSmsMain *benchStartSmsStation(QObject *owner, int center, const QString &station)
{
    new TDMMain(owner);
    auto *dm = new TDMSmsMain(owner);
    logIn(center, 0, station);
    return dm;
}

void benchAnswerOk()
{
    MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
}

QString benchCount(const QString &sql)
{
    return QString::number(benchScalar(sql).toLongLong());
}

bool benchSeed(const std::function<bool()> &seed, const std::function<QString()> &counts)
{
    QElapsedTimer t;
    t.start();
    if (!seed())
        return false;
    // counts() is called after seeding, so it counts the rows the seed has just written.
    benchOut() << "seeded " << counts() << " in " << t.elapsed() << " ms\n";
    benchOut().flush();
    return true;
}

std::function<QString()> benchMembersAnd(const QString &table, const QString &noun)
{
    return [table, noun]() -> QString {
        return benchCount(QStringLiteral("SELECT count(*) FROM Ans_Student")) + QStringLiteral(" members and ")
            + benchCount(QStringLiteral("SELECT count(*) FROM ") + table) + u' ' + noun;
    };
}
