// Users, groups, grants and the activity log at a large school's size: 1,000
// staff persons with logins, 30 groups (one of 200 members), 150 published
// commands, 50 grants a holder and 1,000,000 audit rows over a year, plus
// 3,000 members for the record picker. Measures opening the rights editor and
// moving to another holder, saving the 200-member group's rights, opening the
// activity log on one day, a keystroke in the user list's search and a
// picker search over the members once its tick has come.
// Targets: editor open and move under 150 ms, the group save under 1 s, the
// log under 100 ms, keystroke and picker search under 50 ms.
//
//   bench_access [--host SOCKET_DIR] [--keep]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). The benchmark
// creates a database of its own and drops it afterwards (--keep leaves it).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

#include "AnsMainDM.h"
#include "BenchSupport.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "FrmAnsAcsDefAccess.h"
#include "FrmAnsLogList.h"
#include "FrmAnsUserList.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "QrSelector.h"
#include "SelectorFrm.h"
#include "SysUtil.h"

namespace {
QTextStream &out = benchOut();

// :station stands for this station's code.
const char *const kSeed[] = {
    "INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')",
    "INSERT INTO Prs_Employment (PrsCode, EmpName, EmpFamily, Center_Ref)"
    " SELECT g::text, (ARRAY['علي','رضا','محمد','زهرا','فاطمه','مريم','حسین','سارا'])[1 + g % 8],"
    "        (ARRAY['احمدي','کریمی','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري'])[1 + (g / 8) % 8] || ' ' || g,"
    "        (SELECT min(Center_Id) FROM Ans_Center)"
    "   FROM generate_series(1, 1000) g",
    "INSERT INTO Lev_User (Employment_Ref, UserLogName, UserPass, UserOrGrp)"
    " SELECT Employment_Id, 'user' || Employment_Id, '1234', 0 FROM Prs_Employment",
    "INSERT INTO Lev_User (UserLogName, UserOrGrp) SELECT 'گروه ' || g, 1 FROM generate_series(1, 30) g",
    // The first group has 200 members, the other 29 share 580 more.
    "INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref)"
    " SELECT u.User_id, (SELECT min(User_id) FROM Lev_User WHERE UserOrGrp = 1)"
    "   FROM Lev_User u WHERE u.UserOrGrp = 0 AND u.User_id <> 100100 ORDER BY u.User_id LIMIT 200",
    "INSERT INTO Lev_UserInGrp (User_Ref, Group_Ref)"
    " SELECT u.User_id, g.ids[1 + u.rn % 29]"
    "   FROM (SELECT User_id, row_number() OVER (ORDER BY User_id) AS rn FROM Lev_User"
    "          WHERE UserOrGrp = 0 AND User_id <> 100100 ORDER BY User_id OFFSET 200 LIMIT 580) u,"
    "        (SELECT (array_agg(User_id ORDER BY User_id))[2:30] AS ids FROM Lev_User WHERE UserOrGrp = 1) g",
    "INSERT INTO Lev_StationAct (StationCode, SerialNum, ActName, Caption, Category, TagLevel)"
    " SELECT :station, g, 'ActBench' || g, 'فرمان ' || g, 'گروه فرمان ' || (1 + g % 12), CASE WHEN g % 10 = 0 THEN 3 ELSE 1 END"
    "   FROM generate_series(1, 150) g",
    "INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, ActionName, GrpOrUser_Ref, RecCtrl)"
    " SELECT row_number() OVER (), 1, u.User_id, 'ActBench' || (1 + (u.User_id + 3 * g) % 150), u.User_id, ''"
    "   FROM Lev_User u, generate_series(1, 50) g WHERE u.User_id <> 100100",
    "INSERT INTO Str_Identity (TableName, LastId) SELECT 'Lev_Access', max(Access_Id) FROM Lev_Access",
    "INSERT INTO Ans_Log (User_Ref, LogDate, Ip, StationName, xDescLOg, LogType)"
    " SELECT (SELECT min(User_id) FROM Lev_User WHERE UserOrGrp = 0 AND User_id <> 100100) + g % 1000,"
    "        date_trunc('day', clock_timestamp()::timestamp) - (g % 365) * INTERVAL '1 day' + (g % 86000) * INTERVAL '1 second',"
    "        '10.0.0.' || (g % 200), 'office-' || (g % 20), 'ثبت اطلاعات شماره ' || g, 'I'"
    "   FROM generate_series(1, 1000000) g",
    "INSERT INTO Ans_Student (Code, PersonType, Family, Name, Password)"
    " SELECT g, 0, (ARRAY['احمدي','کریمی','رضايي','محمدی','حسيني'])[1 + g % 5] || ' ' || g,"
    "        (ARRAY['علي','رضا','زهرا','مريم'])[1 + g % 4], '1' FROM generate_series(1, 3000) g",
    "ANALYZE",
};

}

int main(int argc, char **argv)
{
    // A user-chosen platform is kept. Otherwise the forms are shown offscreen, so the benchmark
    // runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_access"));
    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    {
        // Every question is answered yes (and a missing station file is no stop).
        MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
        const QString station = GetStationCode();
        QElapsedTimer t;
        t.start();
        // Seed statements run in order, because later ones select rows made by earlier ones
        // (groups after users, grants after commands). The first failure ends the run with 1.
        for (const char *sql : kSeed) {
            QString text = QString::fromUtf8(sql);
            // The station code is quoted as a SQL literal by the driver's own formatting of a
            // string field, then spliced in wherever :station appears.
            text.replace(QStringLiteral(":station"), QSqlDatabase::database().driver()->formatValue([&] {
                QSqlField f(QStringLiteral("s"), QMetaType::fromType<QString>());
                f.setValue(station);
                return f;
            }()));
            if (!benchRun(text))
                return 1;
        }
        out << "seeded " << benchScalar(QStringLiteral("SELECT count(*) FROM Lev_User")).toLongLong() << " users and groups, "
            << benchScalar(QStringLiteral("SELECT count(*) FROM Lev_Access")).toLongLong() << " grants and "
            << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Log")).toLongLong() << " audit rows in " << t.elapsed()
            << " ms\n";
        out.flush();

        // The data modules are created after seeding and before any form, with the application as
        // parent, so Qt deletes them with it.
        new TDMMain(&app);
        auto *dm = new TDMAnsMain(&app);
        LoginContext().UserId = BuiltInAdminId;
        LoginContext().CenterId = benchScalar(QStringLiteral("SELECT min(Center_Id) FROM Ans_Center")).toInt();
        // The lowest group id is the 200-member group made first by the seed.
        const int bigGroup = benchScalar(QStringLiteral("SELECT min(User_id) FROM Lev_User WHERE UserOrGrp = 1")).toInt();

        QElapsedTimer step;
        int lastNames = 0;
        BenchSamples editorOpen, editorMove, groupSave, logOpen, logDay, keys, picker;
        // Five rounds, each giving 1 editor-open sample, 10 move samples and 1 group-save sample.
        // Every sample is recorded in microseconds (nanoseconds / 1000).
        for (int round = 0; round < 5; ++round) {
            step.start();
            auto *w = new TFrmAnsAcsDefAccess;
            w->show();
            editorOpen.add(step.nsecsElapsed() / 1000);
            for (int i = 1; i <= 10; ++i) {
                step.start();
                // Rows 37, 74, 111, … are taken modulo the row count, so the ten moves spread over
                // the holder list.
                w->QRAllUserGrpAcs->setCurrentRow(i * 37 % w->QRAllUserGrpAcs->rowCount());
                editorMove.add(step.nsecsElapsed() / 1000);
            }
            w->showHolders(1);
            w->QRAllUserGrpAcs->locate(QStringLiteral("User_Id"), bigGroup);
            QStringList names;
            // Every other command, starting at 1 + round. Round 0 saves 75 names (1, 3, …, 149),
            // rounds 1–2 save 75 and 74, and round 4 saves 73 (5, 7, …, 149).
            for (int i = 1 + round; i <= 150; i += 2)
                names << QStringLiteral("ActBench%1").arg(i);
            // Only the last round's count is kept, because the grant check below runs after all
            // five saves.
            lastNames = int(names.size());
            QString error;
            step.start();
            if (!TFrmAnsAcsDefAccess::SaveRights(bigGroup, true, names, &error)) {
                out << "group save failed: " << error << "\n";
                rc = 1;
            }
            groupSave.add(step.nsecsElapsed() / 1000);
            w->close();
            delete w;
        }
        const int memberGrants = benchScalar(QStringLiteral(
            "SELECT count(*) FROM Lev_Access a JOIN Lev_UserInGrp g ON g.User_Ref = a.User_Ref WHERE g.Group_Ref = %1")
                                            .arg(bigGroup)).toInt();
        // The seed gave each member 50 grants. This check expects the last group save to leave
        // each of the 200 members with exactly the saved names: 200 × 73 = 14,600 rows after round
        // 4.
        if (memberGrants != 200 * lastNames) {
            out << "the group's members hold " << memberGrants << " grants, not " << 200 * lastNames << "\n";
            rc = 1;
        }

        for (int round = 0; round < 5; ++round) {
            step.start();
            auto *w = new TFrmAnsLogList;
            w->show();
            logOpen.add(step.nsecsElapsed() / 1000);
            // The day the log window opens on is the reference for the earlier days below.
            const QDateTime today = w->DateTa->dateValue();
            for (int d = 1; d <= 10; ++d) {
                {
                    // The blockers keep the two date changes from running the filter themselves,
                    // so only ApplyLogFilter is timed.
                    const QSignalBlocker b1(w->DateAz), b2(w->DateTa);
                    // From and To are the same day, 7 to 70 days back. The seed spreads 1,000,000
                    // rows over 365 days by g % 365, so each day holds about 2,740 rows.
                    w->DateAz->setDateValue(today.addDays(-d * 7));
                    w->DateTa->setDateValue(today.addDays(-d * 7));
                }
                step.start();
                w->ApplyLogFilter();
                logDay.add(step.nsecsElapsed() / 1000);
            }
            // The count printed comes from the last filter of the last round, 70 days back.
            if (round == 4)
                out << "audit rows of a day: about " << dm->qrLog->rowCount() << "\n";
            w->close();
        }

        {
            auto *w = new TFrmAnsUserList;
            w->show();
            // Each inserted character and each backspace is timed as one sample, so a text of n
            // characters gives 2n keystroke samples. The box is empty again afterwards.
            auto typeInto = [&](TKvpEditBox *box, const QString &text) {
                for (const QChar ch : text) {
                    step.start();
                    box->insert(QString(ch));
                    keys.add(step.nsecsElapsed() / 1000);
                }
                for (int n = 0; n < text.size(); ++n) {
                    step.start();
                    box->backspace();
                    keys.add(step.nsecsElapsed() / 1000);
                }
            };
            typeInto(w->SrchFamily, QString::fromUtf16(u"\u0643\u0631\u064A\u0645"));
            typeInto(w->SrchName, QStringLiteral("علي"));
            typeInto(w->SrchCode, QStringLiteral("123"));
            w->close();
        }

        {
            TDataSet members;
            members.setSql({QStringLiteral("SELECT Student_Id, Code, Name, Family FROM Ans_Student"),
                            QStringLiteral("WHERE PersonType = 0"), QStringLiteral("ORDER BY Family")});
            members.open();
            TQrSelector sel;
            sel.Query = &members;
            sel.SearchColumn = 3;
            // The long interval keeps the picker's own timer from firing during the run, so each
            // search below is one timed Timer1Timer call.
            sel.TickInterval = 60000;   // the ticks are called by hand
            QObject::connect(&sel, &TQrSelector::shown, &app, [&](TSelectorFrm *form) {
                // The searches are queued, so they run once the selector's form is up and
                // processing events, not inside the shown signal.
                QMetaObject::invokeMethod(form, [&, form] {
                    const QStringList texts = {QStringLiteral("ا"), QStringLiteral("اح"), QStringLiteral("احم"),
                                               QString::fromUtf16(u"\u06A9\u0631"), QStringLiteral("1"),
                                               QStringLiteral("رضا")};
                    // 3 rounds × 6 texts give 18 picker samples.
                    for (int round = 0; round < 3; ++round)
                        for (const QString &text : texts) {
                            // Only the digit text searches with the contains option on; every
                            // other text searches with it off.
                            form->CBContain->setChecked(text == QStringLiteral("1"));
                            form->EDSearch->setText(text);
                            step.start();
                            form->Timer1Timer();
                            picker.add(step.nsecsElapsed() / 1000);
                        }
                    form->BitBtn1->click();
                }, Qt::QueuedConnection);
            });
            sel.Execute();
        }
        MessageDlgScript::uninstall();

        // Each figure is reported against its target in milliseconds, matching the targets listed
        // at the top of the file.
        benchFigure(QStringLiteral("open the rights editor"), editorOpen, 150);
        benchFigure(QStringLiteral("move to another holder"), editorMove, 150);
        benchFigure(QStringLiteral("save a 200-member group"), groupSave, 1000);
        benchFigure(QStringLiteral("open the activity log (today)"), logOpen, 100);
        benchFigure(QStringLiteral("the activity log on another day"), logDay, 100);
        benchFigure(QStringLiteral("user list search keystroke"), keys, 50);
        benchFigure(QStringLiteral("picker search, 3,000 members"), picker, 50);
    }
    return rc;
}
