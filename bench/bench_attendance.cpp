// Attendance at a large school's size: 20,000 members with cards and
// 2,000,000 punches. Measures the clock trigger (one swipe, and one insert
// of a month of 1,000 staff's swipes), a work group's yearly calendar opened
// and saved, the card-number window opened and searched, and automatic card
// numbering and a group assignment of 3,000 members.
// Targets: swipe < 5 ms; 60,000 swipes < 5 s; calendar open < 300 ms and save
// < 200 ms; card window open and keystroke < 100 ms; numbering and group
// assignment of 3,000 members < 500 ms.
//
//   bench_attendance [--host SOCKET_DIR] [--keep]
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "BenchStation.h"
#include "BenchSupport.h"
#include "SchoolSeed.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsIoaChnageGroupKari.h"
#include "FrmAnsIoaManageKart.h"
#include "FrmTaghvimSalane.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "YearMonthGrid.h"

#include <QListWidget>

namespace {
QTextStream &out = benchOut();

const char *const kSeedAfterSchool[] = {
    // 19,000 students, 1,000 staff (ids 19001..20000), each with a card.
    "WITH cl AS (SELECT array_agg(Class_Id ORDER BY Class_Id) AS ids FROM Ans_Class)"
    " INSERT INTO Ans_Student (Class_ref, Center_Ref, Code, PersonType, Family, Name, FatherName, KartNumber)"
    " SELECT CASE WHEN g <= 19000 THEN cl.ids[1 + g % array_length(cl.ids, 1)] END, (SELECT min(Center_Id) FROM Ans_Center), g,"
    "        CASE WHEN g <= 19000 THEN 0 ELSE 1 END,"
    "        (ARRAY['احمدي','کریمی','كريمان','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري','صادقی'])[1 + g % 10] || ' ' || (g % 97),"
    "        (ARRAY['علي','رضا','محمد','زهرا','فاطمه','مريم','حسین','سارا','کیان','یاسمن'])[1 + (g / 7) % 10],"
    "        'پدر', (100000 + g)::text"
    "   FROM cl, generate_series(1, 20000) g",
    // 2,000,000 punches over a year and a half.
    "INSERT INTO Ans_IO (Device, Kart, Student_Ref, xDate, xTime, Type, xDelete, User_Ref)"
    " SELECT 1, (100000 + 1 + g % 20000)::text, 1 + g % 20000,"
    "        (1402 + (g / 20000) / 336)::text || '/' || lpad((1 + ((g / 20000) / 28) % 12)::text, 2, '0') || '/'"
    "          || lpad((1 + (g / 20000) % 28)::text, 2, '0'),"
    "        lpad((7 + g % 3)::text, 2, '0') || ':' || lpad((g % 60)::text, 2, '0'), 1 + (g / 20000) % 2, 0, 100100"
    "   FROM generate_series(0, 1999999) g",
    "INSERT INTO tbl_Shifts (SH_ID, SH_Name, SH_From1, SH_To1, SH_From2, SH_To2, SH_From3, SH_To3)"
    " SELECT i, 'شيفت ' || i, '07:30', '13:30', '00:00', '00:00', '00:00', '00:00' FROM generate_series(1, 30) i",
    "INSERT INTO tbl_GroupKari VALUES (1, 'اداري'), (2, 'آموزشي')",
    "INSERT INTO tbl_Holiday SELECT '1404/01/' || lpad(g::text, 2, '0'), 1 FROM generate_series(1, 4) g",
    "ANALYZE",
};

bool seed()
{
    return seedSchool(QString::fromUtf8("شاخه"), QString::fromUtf8("رشته"), 12, 40) && benchRun(kSeedAfterSchool);
}

}

int main(int argc, char **argv)
{
    benchUseOffscreen();
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_attendance"));
    // Without a server to use, the run ends before any database is made.
    if (!server.found())
        return 1;
    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    {
        if (!benchSeed(seed, benchMembersAnd(QStringLiteral("Ans_IO"), QStringLiteral("punches"))))
            return 1;

        benchStartStation(&app, benchFirstCenter());
        benchAnswerOk();
        QElapsedTimer step;

        // One swipe, as the attendance service writes it.
        BenchSamples swipe;
        QSqlQuery ins;
        ins.prepare(QStringLiteral("INSERT INTO tbl_ClockRecord (Clock_BarCode, Clock_BDate, Clock_BTime, Clock_BRdrCode) "
                                   "VALUES (?, '1403/09/10', ?, 1)"));
        for (int i = 0; i < 60; ++i) {
            // The card text is 100000 + 1 + (i × 331 mod 20000), padded to 8 digits. For example,
            // i = 2 gives 662 and "00100663". The multiply and modulo bind before the additions.
            ins.addBindValue(QStringLiteral("%1").arg(100000 + 1 + i * 331 % 20000, 8, 10, QLatin1Char('0')));
            ins.addBindValue(420 + i);
            step.start();
            // A failed swipe marks the run as failed but still records its time.
            if (!ins.exec()) {
                out << "swipe failed: " << ins.lastError().text() << "\n";
                rc = 1;
            }
            swipe.add(step.nsecsElapsed() / 1000);
        }
        // A month of 1,000 staff's swipes (an entry and an exit a day) in one insert.
        BenchSamples month;
        // Months 10 to 12 of 1403, each one statement of 1,000 staff × 30 days × 2 swipes = 60,000
        // rows. The cards 119001–120000 are the staff's seeded cards (100000 + g for g
        // 19001–20000).
        for (int m = 10; m <= 12; ++m) {
            step.start();
            if (!benchRun(QStringLiteral("INSERT INTO tbl_ClockRecord (Clock_BarCode, Clock_BDate, Clock_BTime, Clock_BRdrCode) "
                                    "SELECT lpad((100000 + 19000 + s)::text, 8, '0'), '1403/%1/' || lpad(d::text, 2, '0'), "
                                    "       CASE WHEN k = 1 THEN 440 + s % 30 ELSE 840 + s % 30 END, 1 "
                                    "FROM generate_series(1, 1000) s, generate_series(1, 30) d, generate_series(1, 2) k")
                         .arg(m)))
                rc = 1;
            month.add(step.nsecsElapsed() / 1000);
        }
        // The check expects the trigger to write one punch for each clock row: 3 × 60,000 =
        // 180,000. The single swipes above are dated 1403/09/10, before this range. The seeded
        // punches have day index g / 20000 of at most 99, so their year 1402 + index / 336 is
        // always 1402 and never falls here.
        const qint64 made = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_IO WHERE xDate >= '1403/10/01' AND xDate < '1404/01/01'")).toLongLong();
        if (made != 180000) {
            out << "the month inserts made " << made << " punches of 180000\n";
            rc = 1;
        }

        // A group's year: the calendar opened (shift list, holidays, year's
        // rows) and saved.
        BenchSamples calOpen, calSave;
        for (int round = 0; round < 6; ++round) {
            TFrmTaghvimSalane cal;
            cal.Year = 1404;
            // The rounds alternate between work groups 1 and 2, so each group's year is opened and
            // saved three times.
            cal.GroupId = 1 + round % 2;
            cal.GroupName = QStringLiteral("اداري");
            step.start();
            cal.FormShow();
            calOpen.add(step.nsecsElapsed() / 1000);
            // Every day of 1404 gets shift 1 + (m + d + round) mod 30, always one of the 30 seeded
            // shifts. For example, round 0 gives 1 Farvardin the value 3.
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= YearMonthGrid::monthLength(m); ++d)
                    cal.grid->setValue(m, cal.grid->cellOfDay(m, d), 1 + (m + d + round) % 30);
            // The dialog is marked as edited before the save is timed.
            cal.Changed = true;
            step.start();
            if (!cal.btnSaveClick())
                rc = 1;
            calSave.add(step.nsecsElapsed() / 1000);
            // Cleared so the dialog holds no unsaved marks when it is destroyed at the end of the
            // round.
            cal.Changed = false;
        }

        // The card-number window over every member: opening, and keystrokes.
        BenchSamples kartOpen, kartKeys;
        for (int round = 0; round < 4; ++round) {
            TFrmAnsIoaManageKart w;
            step.start();
            w.FormShow();
            kartOpen.add(step.nsecsElapsed() / 1000);
            // All four rounds time the opening, but only the last one also times the keystrokes.
            if (round < 3)
                continue;
            auto typeInto = [&](TKvpEditBox *box, const QString &text) {
                for (const QChar ch : text) {
                    step.start();
                    box->insert(QString(ch));
                    kartKeys.add(step.nsecsElapsed() / 1000);
                }
                for (int n = 0; n < text.size(); ++n) {
                    step.start();
                    box->backspace();
                    kartKeys.add(step.nsecsElapsed() / 1000);
                }
            };
            typeInto(w.SrchFamily, QStringLiteral("کريم"));
            typeInto(w.SrchCode, QStringLiteral("123"));
            typeInto(w.SrchKart, QStringLiteral("1004"));
        }

        // 3,000 members numbered from 500000 and given a group, three times.
        BenchSamples numbering, assign;
        // Each round marks its own 3,000 rows and numbers them from its own start. Round 1, for
        // example, marks rows 3000–5999 and numbers them from 503000, so the three rounds never
        // overlap.
        for (int round = 0; round < 3; ++round) {
            TFrmAnsIoaManageKart w;
            w.FormShow();
            for (int r = 0; r < 3000; ++r)
                w.model->setMarked(r + round * 3000, true);
            w.edStart->setText(QString::number(500000 + round * 3000));
            step.start();
            w.btnAutoClick();
            numbering.add(step.nsecsElapsed() / 1000);

            TFrmAnsIoaChnageGroupKari g;
            g.CenterId = LoginContext().CenterId;
            g.FormShow();
            // Rounds alternate between the first two groups of the list.
            g.lbGroups->setCurrentRow(round % 2);
            for (int r = 0; r < 3000; ++r)
                g.students.model->setMarked(r + round * 3000, true);
            step.start();
            g.ChangeGroup(true);
            assign.add(step.nsecsElapsed() / 1000);
        }
        // Seeded cards run from 100001 to 120000, so only the automatic numbering can reach
        // 500000. The seed sets no Group_Ref, so only the assignments count. Both checks expect 3
        // × 3,000 = 9,000.
        const qint64 numbered = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE KartNumber::bigint >= 500000")).toLongLong();
        const qint64 grouped = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE Group_Ref IS NOT NULL")).toLongLong();
        if (numbered != 9000 || grouped != 9000) {
            out << "numbered " << numbered << " and grouped " << grouped << " members of 9000\n";
            rc = 1;
        }
        MessageDlgScript::uninstall();

        benchFigure(QStringLiteral("one swipe through the trigger"), swipe, 5);
        // The target for a whole 60,000-row insert is 5 seconds, given in milliseconds.
        benchFigure(QStringLiteral("one insert of 60,000 swipes (1,000 staff x a month)"), month, 5000);
        benchFigure(QStringLiteral("a year's calendar opened"), calOpen, 300);
        benchFigure(QStringLiteral("a year's calendar saved"), calSave, 200);
        benchFigure(QStringLiteral("card-number window opened over 20,000 members"), kartOpen, 100);
        benchFigure(QStringLiteral("card-number search keystroke"), kartKeys, 100);
        benchFigure(QStringLiteral("automatic numbering of 3,000 members"), numbering, 500);
        benchFigure(QStringLiteral("group assignment of 3,000 members"), assign, 500);
    }
    return rc;
}
