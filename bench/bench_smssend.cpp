// Queueing SMS over a full school: 20,000 members and 1,000,000 queue rows.
// Measures the group wizard's adding of 10,000 chosen members, a search
// keystroke and a change of choice on its member list with those 10,000
// chosen, the group sending to 10,000 recipients with and without
// placeholders (one transaction each), one single message, and the report
// cards of a class of about 40 by SMS (10 lessons, every number of each
// student) through the window, from the click to the closing message.
// Targets: group send and adding under 1 s, list refresh under 100 ms, one
// single message under 10 ms, a class's report cards under 500 ms.
//
//   bench_smssend [--host SOCKET_DIR] [--keep]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). The benchmark
// creates a database of its own with the base schema and drops it afterwards
// (--keep leaves it).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

#include "AnsMainDM.h"
#include "BenchStation.h"
#include "BenchSupport.h"
#include "SchoolSeed.h"
#include "DMSmsMain.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DBRadioGroup.h"
#include "FrmSmsSendGroupSmsDef_NEW.h"
#include "FrmSmsSendKarname.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "SqlCommand.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

namespace {
QTextStream &out = benchOut();

const char *const kSeedAfterSchool[] = {
    // 19,000 students with the three numbers, 1,000 staff with their own.
    "WITH cl AS (SELECT array_agg(Class_Id ORDER BY Class_Id) AS ids FROM Ans_Class)"
    " INSERT INTO Ans_Student (Class_ref, Code, PersonType, Family, Name, FatherName, BirthDate, Sex, Password,"
    "                          Mobile, FatherMobile, ModerMobile, ActiveYet, WantService, JobName_Ref)"
    " SELECT CASE WHEN g <= 19000 THEN cl.ids[1 + g % array_length(cl.ids, 1)] END, 1000000 + g,"
    "        CASE WHEN g <= 19000 THEN 0 ELSE 1 END,"
    "        (ARRAY['احمدي','کریمی','كريمان','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري','صادقی',"
    "               'رحيمي','اکبری','نوري','قاسمي','يزدانی','کرمانی','هاشمي','عباسي','زارعی','فرهادي'])[1 + g % 20]"
    "          || ' ' || (g % 97),"
    "        (ARRAY['علي','رضا','محمد','زهرا','فاطمه','مريم','حسین','سارا','کیان','یاسمن'])[1 + (g / 7) % 10],"
    "        'پدر', DATE '2010-01-01' + g % 1500, g % 2, (1000 + g % 9000)::text,"
    "        '0911' || (1000000 + g), '0912' || (1000000 + g), '0913' || (1000000 + g), g % 2, g % 2,"
    "        CASE WHEN g > 19000 THEN 'معلم' END"
    "   FROM cl, generate_series(1, 20000) g",
    // A million queue rows of past sendings.
    "INSERT INTO Sms_SMS (User_Ref, Student_Ref, GrpSmsName_Ref, Msg, Phone, AutoSendDate, Send_FeedBack, TryNo, TryMax)"
    " SELECT 100100, 1 + g % 20000, 'گروه ' || (g % 300), 'پيام شماره ' || g, '0912' || (1000000 + g % 20000),"
    "        TIMESTAMP '2023-09-01' + (g % 200000) * INTERVAL '3 minutes', 3, 1, 2"
    "   FROM generate_series(1, 1000000) g",
    "ANALYZE",
};

bool seed()
{
    return seedSchool(QString::fromUtf8("نظري"), QString::fromUtf8("رياضي"), 12, 40) && benchRun(kSeedAfterSchool);
}


const QString Station = QStringLiteral("10.0.0.9");

// The wizard on step 2 with the first 10,000 students chosen by their own
// number; the time of the add itself goes into `add`.
TFrmSmsSendGroupSmsDef_NEW *wizardWithChoice(BenchSamples *add)
{
    auto *w = new TFrmSmsSendGroupSmsDef_NEW;
    w->show();
    w->MemoBody->setPlainText(QStringLiteral("سلام"));
    w->Next1Click();
    w->cbVali->setCurrentIndex(3);
    auto *model = qobject_cast<TDataSetModel *>(w->gridMember->model());
    for (int r = 0; r < 10000; ++r)
        model->setMarked(r, true);
    QElapsedTimer step;
    step.start();
    w->AddClick();
    if (add)
        add->add(step.nsecsElapsed() / 1000);
    return w;
}

bool sendGroup(const QString &body, BenchSamples &figures)
{
    TSqlCommand *sp = DMSmsMain->sp_SendSMSGroup;
    sp->setParam(QStringLiteral("Ar_Body"), body);
    sp->setParam(QStringLiteral("Ar_Label"), QStringLiteral("جلسه"));
    sp->setParam(QStringLiteral("Ar_SendDate"), QDateTime(QDate(2025, 1, 5), QTime(10, 30)));
    sp->setParam(QStringLiteral("Ar_User_Ref"), BuiltInAdminId);
    sp->setParam(QStringLiteral("Ar_SMSNumber"), QString(QLatin1String("")));
    sp->setParam(QStringLiteral("Ar_IsNeedDelivery"), 1);
    sp->setParam(QStringLiteral("Ar_Flag"), 0);
    sp->setParam(QStringLiteral("DuplicateCount"), 0);
    sp->setParam(QStringLiteral("Ar_TryMax"), 2);
    sp->setParam(QStringLiteral("Ar_IPAddress"), Station);
    QElapsedTimer step;
    step.start();
    const bool ok = sp->execute();
    figures.add(step.nsecsElapsed() / 1000);
    if (!ok)
        out << "group send failed: " << sp->lastError() << "\n";
    return ok;
}
}

int main(int argc, char **argv)
{
    benchUseOffscreen();
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_smssend"));
    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    {
        if (!benchSeed(seed, benchMembersAnd(QStringLiteral("Sms_SMS"), QStringLiteral("queue rows"))))
            return 1;

        benchStartSmsStation(&app, benchFirstCenter(), Station);
        benchAnswerOk();

        BenchSamples add, keys, choice, plain, filled, single;
        for (int round = 0; round < 3; ++round) {
            auto *w = wizardWithChoice(&add);
            const int chosen = w->StationRecipientCount();
            if (chosen != 10000) {
                out << "chosen: " << chosen << " of 10000\n";
                rc = 1;
            }
            if (round == 2) {
                // Search keystrokes and changes of choice with 10,000 chosen.
                QElapsedTimer step;
                const QString family = QString::fromUtf16(u"\u0643\u0631\u064A\u0645");
                for (int pass = 0; pass < 2; ++pass) {
                    for (const QChar ch : family) {
                        step.start();
                        w->SrchFamily->insert(QString(ch));
                        keys.add(step.nsecsElapsed() / 1000);
                    }
                    for (int n = 0; n < family.size(); ++n) {
                        step.start();
                        w->SrchFamily->backspace();
                        keys.add(step.nsecsElapsed() / 1000);
                    }
                }
                for (int i : {0, 1, 2, 3, 0, 2}) {
                    step.start();
                    w->cbVali->setCurrentIndex(i);
                    choice.add(step.nsecsElapsed() / 1000);
                }
                for (int i : {1, 2, 0}) {
                    step.start();
                    w->cbService->setCurrentIndex(i);
                    choice.add(step.nsecsElapsed() / 1000);
                }
            }
            const int before = benchScalar(QStringLiteral("SELECT count(*) FROM Sms_SMS")).toInt();
            if (!sendGroup(QStringLiteral("جلسه اوليا روز پنجشنبه ساعت ده برگزار مي شود"), plain)
                || !sendGroup(QStringLiteral("*ج* *ن* *ف* فرزند *پ*، نام کاربري *ر* رمز *ع* تولد *ت*"), filled))
                rc = 1;
            const int written = benchScalar(QStringLiteral("SELECT count(*) FROM Sms_SMS")).toInt() - before;
            if (written != 20000) {
                out << "queued " << written << " rows for two sendings to 10000\n";
                rc = 1;
            }
            w->close();
            delete w;
        }
        // One single message after another, each a new number.
        TSmsQueueRow row;
        row.Label = QStringLiteral("ارسال انفرادي");
        row.Msg = QStringLiteral("سلام");
        row.AutoSendDate = QDateTime(QDate(2025, 2, 1), QTime(8, 0));
        QElapsedTimer step;
        for (int i = 0; i < 100; ++i) {
            row.Phone = QStringLiteral("0915%1").arg(1000000 + i);
            step.start();
            if (DMSmsMain->QueueSms(row, drPhoneAndTime) != qrQueued)
                rc = 1;
            single.add(step.nsecsElapsed() / 1000);
        }

        // Report cards of the first class by SMS: an exam of 10 lessons.
        BenchSamples cards;
        const int year = benchScalar(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '1404', 1)"
                                                    " RETURNING XYear_Id").arg(benchFirstCenter())).toInt();
        LoginContext().YearId = year;
        new TDMAnsMain(&app);   // the window's exam list
        // The school's first two classes of about 20 made one of about 40.
        const QString classes = QStringLiteral("SELECT DISTINCT Class_ref FROM vwStudentList WHERE Center_Id = %1"
                                               " AND Student_Id IS NOT NULL ORDER BY 1 LIMIT 2").arg(benchFirstCenter());
        const int cls = benchScalar(classes).toInt();
        const QStringList cardSeed{
            QStringLiteral("UPDATE Ans_Student SET Class_ref = %1 WHERE Class_ref IN (%2)").arg(cls).arg(classes),
            QStringLiteral("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonCode, AzmoonName) VALUES (%1, 1, '1', 'ميان ترم')")
                .arg(benchFirstCenter()),
            QStringLiteral("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, SmsName)"
                           " SELECT 'K' || l, 'درس ' || l, 'درس' || l FROM generate_series(1, 10) l"),
            QStringLiteral("INSERT INTO Ans_Score (Student_Ref, xYear_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Class_Ref,"
                           " Num, AzNum)"
                           " SELECT s.Student_Id, %1, 'K' || l, (SELECT max(Azmoon_Id) FROM Ans_Azmoon), s.Class_ref,"
                           "        10 + (s.Student_Id + l) % 11, 20"
                           "   FROM Ans_Student s, generate_series(1, 10) l WHERE s.Class_ref = %2")
                .arg(year)
                .arg(cls),
            QStringLiteral("ANALYZE Ans_Score")};
        for (const QString &sql : cardSeed)
            if (!benchRun(sql))
                rc = 1;
        int classSize = 0, queuedCards = 0;
        for (int round = 0; round < 5; ++round) {
            auto *k = new TFrmSmsSendKarname;
            k->show();
            k->RgParent->SetItemIndex(4);   // every number each student has
            classSize = 0;
            for (int r = 0; r < k->qrStudent->rowCount(); ++r)
                if (k->qrStudent->value(r, QStringLiteral("Class_ref")).toInt() == cls) {
                    k->studentModel()->setMarked(r, true);
                    ++classSize;
                }
            const int before = benchScalar(QStringLiteral("SELECT max(Sms_Id) FROM Sms_SMS")).toInt();
            QElapsedTimer step;
            step.start();
            k->BtnSendClick();
            cards.add(step.nsecsElapsed() / 1000);
            queuedCards = benchScalar(QStringLiteral("SELECT count(*) FROM Sms_SMS WHERE Sms_Id > %1").arg(before)).toInt();
            benchRun(QStringLiteral("DELETE FROM Sms_SMS WHERE Sms_Id > %1").arg(before));
            k->close();
            delete k;
        }
        if (classSize < 35 || queuedCards != 3 * classSize) {
            out << "report cards queued: " << queuedCards << " for " << classSize << " students\n";
            rc = 1;
        }
        MessageDlgScript::uninstall();

        benchFigure(QStringLiteral("add 10,000 chosen members"), add, 1000);
        benchFigure(QStringLiteral("member list with 10,000 chosen, search keystroke"), keys, 100);
        benchFigure(QStringLiteral("member list with 10,000 chosen, change of choice"), choice, 100);
        benchFigure(QStringLiteral("group send to 10,000, one text for all"), plain, 1000);
        benchFigure(QStringLiteral("group send to 10,000, placeholders filled"), filled, 1000);
        benchFigure(QStringLiteral("one single message"), single, 10);
        benchFigure(QStringLiteral("report cards of a class of %1 by SMS, 3 numbers each").arg(classSize), cards, 500);
    }
    return rc;
}
