// Answering received SMS over a full school: 20,000 members, 1,000,000
// scores and 100,000 received messages. Measures one incoming message as the
// SMS server hands it over (stranger, public code, menu list, report card of
// 10 lessons, contest answer), each a call of Sms_AnalyzSMS in autocommit,
// and the refresh of a contest's and a poll's chart with 20,000 messages in
// their period (one statement each).
// Targets: one message under 10 ms, a chart refresh under 100 ms.
//
//   bench_smsanswer [--host SOCKET_DIR] [--keep] [--runs N]
//
// Times are taken at the client over the server's local socket, so they hold
// the server's work and one round trip.
#include <QCoreApplication>
#include <functional>
#include <QSqlError>
#include <QSqlQuery>

#include "BenchSupport.h"

namespace {
// Shared report stream from the bench support code; every failure message and figure below goes
// through it.
QTextStream &out = benchOut();

// Each statement uses ids that earlier ones insert (center 900, year 900 and 901, classes 901 to
// 1380, exams 901 to 905), so they have to run in this order. Scores come to 20,000 × 10 lessons ×
// 5 exams = 1,000,000, and exam 5 goes to the old year 901. A member g gets Code 1000000+g and
// password 1000+g%9000, which the menu and report card texts below rebuild. Election 3 spans the
// current day with answer 'z%', which the contest case's "z…" texts match.
const char *const kSeed[] = {
    "INSERT INTO Ans_Center (Center_Id, CenterName) VALUES (900, 'school')",
    "INSERT INTO Ans_Year (XYear_Id, Center_Ref, xYear, ActiveYear) VALUES (900, 900, '1403', 1), (901, 900, '1402', 0)",
    "INSERT INTO Ans_Shakhe (Shakhe_Id, Center_Ref, ShakheName) VALUES (900, 900, 's')",
    "INSERT INTO Ans_Reshte (Reshte_Id, Shakhe_Ref, ReshteName) VALUES (900, 900, 'r')",
    "INSERT INTO Ans_Paye (Paye_Id, Reshte_Ref, PayeName) SELECT 900 + g, 900, 'p' || g FROM generate_series(1, 12) g",
    "INSERT INTO Ans_Azmoon (Azmoon_Id, Center_Ref, AzmoonName) SELECT 900 + g, 900, 'exam ' || g FROM generate_series(1, 5) g",
    // The report card reads exam 1; the other exams and the old year are the rest of the scores.
    "INSERT INTO Ans_Class (Class_Id, Paye_Ref, ClassName, Azmoon_Ref1, Azmoon_Ref4)"
    " SELECT 900 + g, 901 + g % 12, 'c' || g, 901, 902 FROM generate_series(1, 480) g",
    "INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, SmsName)"
    " SELECT 'L' || g, 'lesson ' || g, 'lesson' || g FROM generate_series(1, 10) g",
    "INSERT INTO Ans_Lesson (LessonCodeAmoozesh_Ref, Paye_Ref, KarnameRow)"
    " SELECT 'L' || l, 900 + p, l FROM generate_series(1, 10) l, generate_series(1, 12) p",
    "INSERT INTO Ans_Student (Student_Id, Class_ref, Code, PersonType, Name, Family, Password, Mobile, FatherMobile,"
    "                         ModerMobile)"
    " SELECT 100000 + g, 901 + g % 480, 1000000 + g, 0, 'n' || g, 'f' || g, (1000 + g % 9000)::text,"
    "        '0912' || lpad(g::text, 7, '0'), '0913' || lpad(g::text, 7, '0'), '0914' || lpad(g::text, 7, '0')"
    "   FROM generate_series(1, 20000) g",
    // 50 scores a member: 10 lessons in 4 exams of this year and 1 of the old one.
    "INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Num, AzNum)"
    " SELECT 100000 + s, CASE WHEN e = 5 THEN 901 ELSE 900 END, 'L' || l, 900 + e, 10 + (s + l + e) % 11, 20"
    "   FROM generate_series(1, 20000) s, generate_series(1, 10) l, generate_series(1, 5) e",
    "INSERT INTO Ans_StdEnzebat (Student_Ref, xYear_Ref, xDate) SELECT 100000 + g, 900, DATE '2024-10-01' + g % 60"
    "  FROM generate_series(1, 20000) g",
    "INSERT INTO Ans_IO (Student_Ref, xDate, xTime, Type, xDelete)"
    " SELECT 100000 + s, '1403/07/' || lpad(d::text, 2, '0'), '07:30', 1, 0"
    "   FROM generate_series(1, 20000) s, generate_series(1, 10) d",
    "INSERT INTO Sms_MenuPrv (MenuCode, MenuName, Type, MenuFirst, MenuEnd)"
    " VALUES (1, 'card', 0, 'first', 'end'), (2, 'discipline', 1, 'first', 'end'), (3, 'punches', 2, 'first', 'end')",
    "INSERT INTO Sms_MsgPublic (Code_Id, NameE, Msg, xFlag) SELECT g::text, 'n', 'public text ' || g, 0"
    "  FROM generate_series(100, 150) g",
    // 100,000 received messages over 100 days: 20,000 in the contest's and the poll's 20 days.
    "INSERT INTO Sms_RecSMS (Student_Ref, RecDate, Msg, CallerNo, RealDate, RecKind, Flag)"
    " SELECT CASE WHEN g % 3 = 0 THEN 100001 + g % 20000 END, TIMESTAMP '2024-09-01' + g * interval '86 seconds',"
    "        CASE g % 4 WHEN 0 THEN '12' WHEN 1 THEN '1' WHEN 2 THEN 'abc' ELSE '120' END,"
    "        '0912' || lpad((g % 15000)::text, 7, '0'), TIMESTAMP '2024-09-01' + g * interval '86 seconds', 2, 0"
    "   FROM generate_series(1, 100000) g",
    "INSERT INTO Sms_Election (Election_Id, xType, ElectionName, DateAz, DateTa, IsSendMsg, SendMsg, Answer,"
    "                          AnswerMin, AnswerMax, Q1, Q2, Q1Title, Q2Title, Disable) VALUES"
    " (1, 0, 'contest', TIMESTAMP '2024-10-01', TIMESTAMP '2024-10-20 23:59', 0, NULL, '12%', 1, 2, NULL, NULL,"
    "  NULL, NULL, 0),"
    " (2, 1, 'poll', TIMESTAMP '2024-10-01', TIMESTAMP '2024-10-20 23:59', 0, NULL, NULL, 1, 1, '1', '12', 'one',"
    "  'twelve', 0),"
    " (3, 0, 'running', now() - interval '1 day', now() + interval '1 day', 1, 'well done', 'z%', 1, 5, NULL, NULL,"
    "  NULL, NULL, 0)",
    "ANALYZE Ans_Student, Ans_Score, Ans_Class, Ans_Lesson, Ans_IO, Ans_StdEnzebat, Sms_RecSMS, Sms_Election",
};

// One message through the answering function, as the SMS server sends it.
bool analyze(QSqlQuery &q, const QString &text, const QString &phone, int kind, const QDateTime &at)
{
    // The positional binds follow the four placeholders prepared in main, in order: text, phone,
    // kind and time.
    q.bindValue(0, text);
    q.bindValue(1, phone);
    q.bindValue(2, kind);
    q.bindValue(3, at);
    // A failed statement and one that returns no row both count as failure. The row's value is
    // never read.
    if (!q.exec() || !q.next()) {
        out << "Sms_AnalyzSMS failed: " << q.lastError().text() << Qt::endl;
        return false;
    }
    return true;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_smsanswer"));
    // Both a reachable server and a fresh database of this benchmark's own are required before
    // seeding.
    if (!server.found() || !server.openOwnDatabase())
        return 1;
    // A missing --runs argument gives 200 runs for each message case.
    const int runs = server.argument(QStringLiteral("--runs"), QStringLiteral("200")).toInt();
    out << "seeding 20,000 members, 1,000,000 scores, 100,000 received messages..." << Qt::endl;
    if (!benchRun(kSeed))
        return 1;
    // Printed as a check on the seed: the script should give 1,000,000 scores and 100,000 received
    // messages.
    out << "scores: " << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Score")).toInt()
        << ", received: " << benchScalar(QStringLiteral("SELECT count(*) FROM Sms_RecSMS")).toInt() << Qt::endl;

    // Prepared once and reused by every run of every case, so the timings exclude parsing on the
    // client.
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT Sms_AnalyzSMS(?, ?, ?, ?)"));
    // Moved on one second before each run. Every message in the benchmark therefore carries its
    // own time. With 200 runs over 5 cases, the clock goes from 08:00:01 to 08:16:40.
    QDateTime at(QDate(2025, 1, 5), QTime(8, 0));
    struct Case {
        const char *name;
        std::function<QString(int)> text;
        std::function<QString(int)> phone;
        int kind;
        // A null pointer skips the queue count for that case. Otherwise this is a WHERE condition
        // on Sms_SMS.
        const char *check;   // what a run must have queued
    };
    // Spreads the runs over the members. For example, i = 1 gives 7920 and i = 3 gives 23757 %
    // 20000 + 1 = 3758.
    const auto member = [](int i) { return 1 + (i * 7919) % 20000; };
    // Zero-padded to seven digits, so i = 5 gives "09350000005". No seeded member number starts
    // with 0935.
    const auto strangerPhone = [](int i) { return QStringLiteral("0935%1").arg(i, 7, 10, QLatin1Char('0')); };
    // Each checked case is told apart by its own GrpSmsName_Ref. The count after a case therefore
    // sees only that case's replies. The public codes run from 100 to 149, which lies inside the
    // seeded 100 to 150. The report card phone is the member's 0912 Mobile written with the +98
    // prefix.
    const QList<Case> cases = {
        {"stranger", [](int i) { return QStringLiteral("salam %1").arg(i); }, strangerPhone, 1, nullptr},
        {"public code", [](int i) { return QString::number(100 + i % 50); }, strangerPhone, 1,
         "GrpSmsName_Ref = 'پاسخ خودكار عمومي'"},
        {"menu list",
         [&](int i) { return QStringLiteral("%1*%2*?").arg(1000000 + member(i)).arg(1000 + member(i) % 9000); },
         strangerPhone, 1, "GrpSmsName_Ref = 'پاسخ خودكار خصوصي'"},
        {"report card of 10 lessons",
         [&](int i) { return QStringLiteral("%1*%2*1").arg(1000000 + member(i)).arg(1000 + member(i) % 9000); },
         [&](int i) { return QStringLiteral("+98912%1").arg(member(i), 7, 10, QLatin1Char('0')); }, 1,
         "GrpSmsName_Ref = 'كارنامه تحصيلي'"},
        {"contest", [](int i) { return QStringLiteral("z%1").arg(i); }, strangerPhone, 0, "GrpSmsName_Ref = '0'"},
    };
    for (const Case &c : cases) {
        BenchSamples samples;
        for (int i = 0; i < runs; ++i) {
            at = at.addSecs(1);
            const QString text = c.text(i), phone = c.phone(i);
            bool ok = true;
            // Only the call is timed. Building text and phone happens before it, and a failed call
            // stops the whole benchmark with 1.
            samples.time([&] { ok = analyze(q, text, phone, c.kind, at); });
            if (!ok)
                return 1;
        }
        if (c.check) {
            const int queued = benchScalar(QStringLiteral("SELECT count(*) FROM Sms_SMS WHERE ")
                                           + QString::fromUtf8(c.check)).toInt();
            // The label count takes in the whole table, so it must equal runs exactly. One missing
            // or one extra reply both fail.
            if (queued != runs) {
                out << c.name << ": " << queued << " replies queued of " << runs << Qt::endl;
                return 1;
            }
        }
        benchFigure(QStringLiteral("one incoming message, ") + QString::fromUtf8(c.name), samples, 10);
    }
    // Any one queued report card is taken to show its size, with lines counted by their CRLF
    // breaks.
    const QString card = benchScalar(QStringLiteral("SELECT Msg FROM Sms_SMS WHERE GrpSmsName_Ref = 'كارنامه تحصيلي'"
                                                    " LIMIT 1")).toString();
    out << "a report card reply: " << card.count(QStringLiteral("\r\n")) << " lines, " << card.size() << " letters"
        << Qt::endl;

    // Only printed. With one message every 86 seconds, the 20 days of election 1 hold roughly
    // 20,000 of them.
    const int inPeriod = benchScalar(QStringLiteral("SELECT count(*) FROM Sms_ElectionRows(1)")).toInt();
    out << "messages in the contest's period: " << inPeriod << Qt::endl;
    for (const auto &[name, function] :
         {std::pair{"contest chart refresh", "Sms_ContestCounts"}, std::pair{"poll chart refresh", "Sms_PollCounts"}}) {
        BenchSamples samples;
        QSqlQuery c;
        // A function name cannot be a bound parameter, so it goes into the text. Only the election
        // id is bound.
        c.prepare(QStringLiteral("SELECT Label, Cnt FROM %1(?) ORDER BY BarNo").arg(QString::fromLatin1(function)));
        // Election 1 is the contest and election 2 the poll in the seed.
        c.addBindValue(QString::fromLatin1(function) == QLatin1String("Sms_ContestCounts") ? 1 : 2);
        for (int i = 0; i < 30; ++i) {
            bool ok = true;
            samples.time([&] {
                ok = c.exec();
                // Every row is fetched inside the timed block, so the figure covers reading the
                // chart as well as running the statement.
                while (ok && c.next()) {
                }
            });
            if (!ok) {
                out << name << ": " << c.lastError().text() << Qt::endl;
                return 1;
            }
        }
        benchFigure(QString::fromLatin1(name), samples, 100);
    }
    {
        BenchSamples samples;
        QSqlQuery p;
        // The participant list for election 1 with both flags false, timed 10 times and drained
        // like the charts.
        p.prepare(QStringLiteral("SELECT * FROM Sms_ElectionParticipants(1, false, false) ORDER BY xRank, RecDate DESC"));
        for (int i = 0; i < 10; ++i) {
            bool ok = true;
            samples.time([&] {
                ok = p.exec();
                while (ok && p.next()) {
                }
            });
            if (!ok) {
                out << "participants: " << p.lastError().text() << Qt::endl;
                return 1;
            }
        }
        // A note stands in place of a millisecond target, so this figure is reported without a
        // limit.
        benchFigure(QStringLiteral("contest participants, every message of the period"), samples,
                    QStringLiteral("the list is read when its tab is shown or a filter changes"));
    }
    return 0;
}
