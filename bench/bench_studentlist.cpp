// The student list over a full school: 20,000 members and 2,000,000 rows that
// depend on them (scores, calls, SMS, punches). Measures opening the window on
// a class, moving to other classes, each keystroke of a live search, and
// deleting one student with everything he left behind.
// Targets: list and keystroke under 50 ms, one deletion under 100 ms.
//
//   bench_studentlist [--host SOCKET_DIR] [--keep]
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
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsStudentList.h"
#include "KvpDBLookupComboBox.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"

namespace {
QTextStream &out = benchOut();

// Schools' structure, members and their dependants, all in SQL.
const char *const kSeed[] = {
    "INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه')",
    "INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) SELECT c.Center_Id, 'شاخه ' || g"
    "  FROM Ans_Center c, generate_series(1, 2) g",
    "INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) SELECT s.Shakhe_Id, 'رشته ' || s.Shakhe_Id || '-' || g"
    "  FROM Ans_Shakhe s, generate_series(1, 2) g",
    "INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT r.Reshte_Id, 'پايه ' || r.Reshte_Id || '-' || g"
    "  FROM Ans_Reshte r, generate_series(1, 3) g",
    // 12 grades x 40 classes = 480 classes.
    "INSERT INTO Ans_Class (Paye_Ref, ClassName) SELECT p.Paye_Id, (100 * p.Paye_Id + g)::text"
    "  FROM Ans_Paye p, generate_series(1, 40) g",
    // 19,000 students spread over the classes, 1,000 staff. Family and given
    // names come from short lists, spelt with either form of yeh and keh.
    "WITH cl AS (SELECT array_agg(Class_Id ORDER BY Class_Id) AS ids FROM Ans_Class)"
    " INSERT INTO Ans_Student (Class_ref, Code, PersonType, Family, Name, FatherName, KartNumber, Password)"
    " SELECT CASE WHEN g <= 19000 THEN cl.ids[1 + g % array_length(cl.ids, 1)] END, g,"
    "        CASE WHEN g <= 19000 THEN 0 ELSE 1 END,"
    "        (ARRAY['احمدي','کریمی','كريمان','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري','صادقی',"
    "               'رحيمي','اکبری','نوري','قاسمي','يزدانی','کرمانی','هاشمي','عباسي','زارعی','فرهادي'])[1 + g % 20]"
    "          || ' ' || (g % 97),"
    "        (ARRAY['علي','رضا','محمد','زهرا','فاطمه','مريم','حسین','سارا','کیان','یاسمن'])[1 + (g / 7) % 10],"
    "        'پدر', (100000 + g)::text, (1000 + g % 9000)::text"
    "   FROM cl, generate_series(1, 20000) g",
    // 800,000 scores, 400,000 calls, 400,000 SMS, 400,000 punches.
    "INSERT INTO Ans_Score (Student_Ref, Num, AzNum, ScoreName)"
    " SELECT 1 + g % 19000, (g % 21)::float8, 20, 'نمره' FROM generate_series(1, 800000) g",
    "INSERT INTO Ans_IncomeCall (Student_Ref, CallNumber, StartTime, EndTime)"
    " SELECT 1 + g % 19000, '021' || (1000000 + g % 9000000), TIMESTAMP '2024-01-01' + g * INTERVAL '1 minute',"
    "        TIMESTAMP '2024-01-01' + g * INTERVAL '1 minute' + INTERVAL '40 seconds'"
    "   FROM generate_series(1, 400000) g",
    "INSERT INTO Sms_SMS (Student_Ref, Msg, Phone, Send_FeedBack, TryNo, TryMax)"
    " SELECT 1 + g % 19000, 'پيام شماره ' || g, '0912' || (1000000 + g % 9000000), 1, 1, 3"
    "   FROM generate_series(1, 400000) g",
    "INSERT INTO Ans_IO (Student_Ref, Kart, xDate, xTime, Type)"
    " SELECT 1 + g % 19000, (100001 + g % 19000)::text, '1403/01/' || lpad((1 + g % 28)::text, 2, '0'),"
    "        lpad((7 + g % 3)::text, 2, '0') || ':' || lpad((g % 60)::text, 2, '0'), 1 + g % 2"
    "   FROM generate_series(1, 400000) g",
    "ANALYZE",
};

}

int main(int argc, char **argv)
{
    benchUseOffscreen();
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_studentlist"));
    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    {
        QElapsedTimer t;
        t.start();
        if (!benchRun(kSeed))
            return 1;
        const qint64 members = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Student")).toLongLong();
        const qint64 dependants = benchScalar(QStringLiteral(
            "SELECT (SELECT count(*) FROM Ans_Score) + (SELECT count(*) FROM Ans_IncomeCall)"
            " + (SELECT count(*) FROM Sms_SMS) + (SELECT count(*) FROM Ans_IO)")).toLongLong();
        out << "seeded " << members << " members and " << dependants << " dependent rows in " << t.elapsed()
            << " ms\n";
        out.flush();

        auto *dm = benchStartStation(&app, benchFirstCenter());
        // Every question is answered yes.
        benchAnswerOk();

        QElapsedTimer step;
        BenchSamples firstOpen, open, classMove, keys, deleteWindow, deleteCall;
        for (int round = 0; round < 5; ++round) {
            step.start();
            auto *w = new TFrmAnsStudentList;
            w->show();
            (round == 0 ? firstOpen : open).add(step.nsecsElapsed() / 1000);
            if (round < 4) {
                w->close();
                continue;
            }

            // Other classes of the grade, chosen in the class combo.
            for (int i = 1; i < std::min(21, w->dblClassList->count()); ++i) {
                step.start();
                Q_EMIT w->dblClassList->activated(i);
                classMove.add(step.nsecsElapsed() / 1000);
            }
            const int students = dm->qrStudentDef->rowCount();
            const int inClass = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE Class_ref = %1")
                                           .arg(dm->qrClassList->value(QStringLiteral("Class_Id")).toInt())).toInt();
            if (students != inClass) {
                out << "the list shows " << students << " students of a class of " << inClass << "\n";
                rc = 1;
            }

            // Live search: every keystroke in the family, name and code boxes.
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
            typeInto(w->SrchKart, QStringLiteral("1004"));

            // Deleting students of this class through the window (questions,
            // the deletion, the refresh), one at a time.
            for (int i = 0; i < 10 && dm->qrStudentDef->rowCount() > 0; ++i) {
                w->gridModel()->setMarked(0, true);
                step.start();
                w->NDeleteClick();
                deleteWindow.add(step.nsecsElapsed() / 1000);
            }
            // The database function alone, on students of other classes.
            QSqlQuery q;
            q.prepare(QStringLiteral("SELECT Ans_DelStudent(?)"));
            const QList<int> victims = {101, 2002, 5003, 9004, 12005, 15006, 17007, 18008, 18509, 18910};
            for (int id : victims) {
                q.addBindValue(id);
                step.start();
                if (!q.exec()) {
                    out << "deletion failed: " << q.lastError().text() << "\n";
                    rc = 1;
                }
                deleteCall.add(step.nsecsElapsed() / 1000);
            }
            out << "students in a class: about " << students << "; rows of one student in the dependent tables: about "
                << dependants / 19000 << "\n";
            w->close();
        }
        MessageDlgScript::uninstall();
        const qint64 left = benchScalar(QStringLiteral(
            "SELECT count(*) FROM Ans_Score WHERE Student_Ref IN (101, 2002, 5003, 9004, 12005)")).toLongLong();
        if (left != 0) {
            out << "a deleted student kept " << left << " scores\n";
            rc = 1;
        }

        benchFigure(QStringLiteral("first window of the run"), firstOpen, QStringLiteral("Qt's first fonts, styles and statements"));
        benchFigure(QStringLiteral("open the list on a class"), open, 50);
        benchFigure(QStringLiteral("move to another class"), classMove, 50);
        benchFigure(QStringLiteral("search keystroke"), keys, 50);
        benchFigure(QStringLiteral("delete one student (window)"), deleteWindow, 100);
        benchFigure(QStringLiteral("delete one student (function)"), deleteCall, 100);
    }
    return rc;
}
