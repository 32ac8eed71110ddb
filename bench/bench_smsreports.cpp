// The SMS reports over three years of a large school: 20,000 members,
// 1,000,000 queue rows spread over three years (about 28,000 a month) and
// 100,000 received messages (nine in ten from members' numbers, a third of
// those written with the country prefix, which no stored "09..." number
// ends, so they stay without member like the strangers' tenth).
// Measures the sent report filtering one month until the grid shows, and the
// received report's opening (the suffix matcher over every message without
// a member, the exact matcher over the day's, the day's list) until its grid
// shows; the first opening, which ties the members' messages once, is
// printed too.
// Targets: the month under 200 ms, the opening under 300 ms.
//
//   bench_smsreports [--host SOCKET_DIR] [--keep]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). The benchmark
// creates a database of its own with the base schema and drops it afterwards
// (--keep leaves it).
#include <QApplication>
#include <QTableView>

#include "BenchStation.h"
#include "BenchSupport.h"
#include "SchoolSeed.h"
#include "DMSmsMain.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "FrmSmsRepReciveSms.h"
#include "FrmSmsRepSendSms.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"

#include <QCheckBox>

namespace {
QTextStream &out = benchOut();

const char *const kSeedAfterSchool[] = {
    // 19,000 students with the three numbers, 1,000 staff with their own;
    // brothers and sisters (every 50th pair) share their father's number.
    "WITH cl AS (SELECT array_agg(Class_Id ORDER BY Class_Id) AS ids FROM Ans_Class)"
    " INSERT INTO Ans_Student (Class_ref, Code, PersonType, Family, Name, FatherName, Mobile, FatherMobile,"
    "                          ModerMobile, ActiveYet, JobName_Ref)"
    " SELECT CASE WHEN g <= 19000 THEN cl.ids[1 + g % array_length(cl.ids, 1)] END, 1000000 + g,"
    "        CASE WHEN g <= 19000 THEN 0 ELSE 1 END,"
    "        (ARRAY['احمدي','کریمی','رضايي','محمدی','حسيني'])[1 + g % 5] || ' ' || (g % 97),"
    "        (ARRAY['علي','رضا','محمد','زهرا','فاطمه'])[1 + (g / 7) % 5], 'پدر',"
    "        '0911' || (1000000 + g), '0912' || (1000000 + CASE WHEN g % 50 = 1 THEN g - 1 ELSE g END),"
    "        '0913' || (1000000 + g), g % 2, CASE WHEN g > 19000 THEN 'معلم' END"
    "   FROM cl, generate_series(1, 20000) g",
    // A million queue rows over the last three years, every state.
    "INSERT INTO Sms_SMS (User_Ref, Student_Ref, GrpSmsName_Ref, Msg, Phone, AutoSendDate, Send_FeedBack, TryNo,"
    "                     TryMax, IsValid, ActiveYet, SendDate)"
    " SELECT 100100, CASE WHEN g % 10 = 0 THEN NULL ELSE 1 + g % 20000 END, 'گروه ' || (g % 300),"
    "        'پيام شماره ' || g, '0912' || (1000000 + g % 20000), t, (ARRAY[3,3,3,3,1,2,4,5,9,10])[1 + g % 10],"
    "        1, 2, CASE WHEN g % 97 = 0 THEN 1 ELSE 0 END, g % 3, t + interval '1 minute'"
    "   FROM generate_series(1, 1000000) g"
    "  CROSS JOIN LATERAL (SELECT localtimestamp(0) - g * interval '94 seconds' AS t) x",
    // 100,000 received messages over the same years.
    "INSERT INTO Sms_RecSMS (CallerNo, RecDate, RealDate, Msg, Answer, RecKind, Flag)"
    " SELECT CASE WHEN g % 10 = 0 THEN '0935' || (1000000 + g)"
    "             WHEN g % 3 = 0 THEN '+98912' || (1000000 + g % 19000)"
    "             ELSE '0912' || (1000000 + g % 19000) END,"
    "        t, t, 'متن دريافتي ' || g, 'پاسخ', 0, g % 2"
    "   FROM generate_series(1, 100000) g"
    "  CROSS JOIN LATERAL (SELECT localtimestamp(0) - g * interval '946 seconds' AS t) x",
    "ANALYZE",
};

bool seed()
{
    return seedSchool(QString::fromUtf8("نظري"), QString::fromUtf8("رياضي"), 12, 40) && benchRun(kSeedAfterSchool);
}

void settle()
{
    QApplication::processEvents();
}
}

int main(int argc, char **argv)
{
    benchUseOffscreen();
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_smsreports"));
    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    if (!benchSeed(seed, []() -> QString {
            return benchCount(QStringLiteral("SELECT count(*) FROM Ans_Student")) + QStringLiteral(" members, ")
                + benchCount(QStringLiteral("SELECT count(*) FROM Sms_SMS")) + QStringLiteral(" queue rows and ")
                + benchCount(QStringLiteral("SELECT count(*) FROM Sms_RecSMS")) + QStringLiteral(" received");
        }))
        return 1;

    benchStartSmsStation(&app, benchFirstCenter(), QStringLiteral("10.0.0.9"));
    benchAnswerOk();

    // --- sent report: one month after another ---
    BenchSamples month;
    {
        auto *w = new TFrmSmsRepSendSms;
        w->show();
        settle();
        const QDate today = QDate::currentDate();
        int rows = 0;
        for (int back = 1; back <= 12; ++back) {
            const QDate first = today.addMonths(-back);
            {
                const QSignalBlocker a(w->DEditRecAz), b(w->DEditRecTa);
                w->DEditRecAz->setDateValue(QDateTime(first, QTime()));
                w->DEditRecTa->setDateValue(QDateTime(first.addMonths(1).addDays(-1), QTime()));
            }
            month.time([&] {
                w->RefreshSentList();
                w->DBGrid1->repaint();
                settle();
            });
            rows = w->qrStdSmsList->rowCount();
        }
        out << "a month lists " << rows << " queue rows\n";
        if (rows < 20000)
            rc = 1;
        w->close();
        delete w;
    }

    // --- received report: opening ---
    BenchSamples first, opening;
    for (int round = 0; round < 6; ++round) {
        auto *w = new TFrmSmsRepReciveSms;
        (round == 0 ? first : opening).time([&] {
            w->show();
            w->DBGrid1->repaint();
            settle();
        });
        if (round == 0)
            out << "the first opening tied "
                << benchScalar(QStringLiteral("SELECT count(*) FROM Sms_RecSMS WHERE Student_Ref > 0")).toLongLong()
                << " messages; the day lists " << w->qrRecSms->rowCount() << "\n";
        w->close();
        delete w;
    }
    MessageDlgScript::uninstall();

    benchFigure(QStringLiteral("sent report, one month (about 28,000 rows) until the grid shows"), month, 200);
    benchFigure(QStringLiteral("received report opening, both matchers, until the grid shows"), opening, 300);
    benchFigure(QStringLiteral("received report, first opening tying the members' messages"), first,
                QStringLiteral("once per database: later openings find them tied"));
    return rc;
}
