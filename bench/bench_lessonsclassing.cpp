// The lesson, exam and student windows at a large school's size: 20,000
// members (3,000 active students in the login's school, the rest spread over
// three more schools, 1,000 of them discharged, 1,000 staff), 1,000 catalogue
// lessons and 100 exams, each with a prompt file beside the program.
// Measures opening the exam and catalogue lists with their lime rows, the
// student search and the pick list with each keystroke, the class assignment
// window over every school's students, and transferring, discharging and
// taking back 500 marked students.
//
//   bench_lessonsclassing [--host SOCKET_DIR] [--keep]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). The benchmark
// creates a database of its own and drops it afterwards (--keep leaves it).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "BenchStation.h"
#include "BenchSupport.h"
#include "DataSet.h"
#include "FrmAnsAnsSearch.h"
#include "FrmAnsAzmoonList.h"
#include "FrmAnsClassing.h"
#include "FrmAnsLessonColList.h"
#include "FrmListStd.h"
#include "KvpEditBox.h"
#include "MainDM.h"
#include "MarkGridModel.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "RecordsWindows.h"

#include <QRadioButton>

namespace {
// Shared output stream for the prompt count and the discharge check.
QTextStream &out = benchOut();

// Four schools, each with 2 Shakhe rows, 2 Reshte per Shakhe and 3 Paye per Reshte, so 12 Paye and
// 120 classes per school. Members 1..3000 go into the first school's 120 classes, 3001..19000 into
// the other schools' 360 classes, and those past 19000 are staff (PersonType 1) with no class, in
// the first school. For example, g = 3001 takes ids[1 + 3001 % 360] = ids[122] and Center_Ref min
// + 1 + 3001 % 3, the third school. Members 18001..19000 carry a discharge date, and the end check
// counts on exactly that many.
const char *const kSeed[] = {
    "INSERT INTO Ans_Center (CenterName, Dab) SELECT 'مدرسه ' || g, 1 FROM generate_series(1, 4) g",
    "INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) SELECT Center_Id, '1403', 1 FROM Ans_Center",
    "INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) SELECT c.Center_Id, 'شاخه ' || g"
    "  FROM Ans_Center c, generate_series(1, 2) g",
    "INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) SELECT s.Shakhe_Id, 'رشته ' || s.Shakhe_Id || '-' || g"
    "  FROM Ans_Shakhe s, generate_series(1, 2) g",
    "INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT r.Reshte_Id, 'پايه ' || r.Reshte_Id || '-' || g"
    "  FROM Ans_Reshte r, generate_series(1, 3) g",
    // 12 grades x 10 classes in each school.
    "INSERT INTO Ans_Class (Paye_Ref, ClassName) SELECT p.Paye_Id, (100 * p.Paye_Id + g)::text"
    "  FROM Ans_Paye p, generate_series(1, 10) g",
    // 3,000 students in the first school's classes, 16,000 in the others'
    // (1,000 of them discharged), 1,000 staff.
    "WITH mine AS (SELECT array_agg(cl.Class_Id ORDER BY cl.Class_Id) AS ids FROM Ans_Class cl"
    "               JOIN Ans_Paye p ON p.Paye_Id = cl.Paye_Ref JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref"
    "               JOIN Ans_Shakhe s ON s.Shakhe_Id = r.Shakhe_Ref WHERE s.Center_Ref = (SELECT min(Center_Id) FROM Ans_Center)),"
    "     theirs AS (SELECT array_agg(cl.Class_Id ORDER BY cl.Class_Id) AS ids FROM Ans_Class cl"
    "               JOIN Ans_Paye p ON p.Paye_Id = cl.Paye_Ref JOIN Ans_Reshte r ON r.Reshte_Id = p.Reshte_Ref"
    "               JOIN Ans_Shakhe s ON s.Shakhe_Id = r.Shakhe_Ref WHERE s.Center_Ref <> (SELECT min(Center_Id) FROM Ans_Center))"
    " INSERT INTO Ans_Student (Class_ref, Center_Ref, Code, PersonType, Family, Name, FatherName, KartNumber, Password,"
    "                          OutPutDate, BirthDate)"
    " SELECT CASE WHEN g <= 3000 THEN mine.ids[1 + g % array_length(mine.ids, 1)]"
    "             WHEN g <= 19000 THEN theirs.ids[1 + g % array_length(theirs.ids, 1)] END,"
    "        CASE WHEN g <= 3000 OR g > 19000 THEN (SELECT min(Center_Id) FROM Ans_Center)"
    "             ELSE (SELECT min(Center_Id) FROM Ans_Center) + 1 + g % 3 END,"
    "        g, CASE WHEN g <= 19000 THEN 0 ELSE 1 END,"
    "        (ARRAY['احمدي','کریمی','كريمان','رضايي','محمدی','حسيني','موسوی','کاظمي','جعفري','صادقی',"
    "               'رحيمي','اکبری','نوري','قاسمي','يزدانی','کرمانی','هاشمي','عباسي','زارعی','فرهادي'])[1 + g % 20]"
    "          || ' ' || (g % 97),"
    "        (ARRAY['علي','رضا','محمد','زهرا','فاطمه','مريم','حسین','سارا','کیان','یاسمن'])[1 + (g / 7) % 10],"
    "        'پدر', (100000 + g)::text, (1000 + g % 9000)::text,"
    "        CASE WHEN g > 18000 AND g <= 19000 THEN TIMESTAMP '2024-01-01' END,"
    "        TIMESTAMP '2008-03-21' + (g % 700) * INTERVAL '1 day'"
    "   FROM mine, theirs, generate_series(1, 20000) g",
    "INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, LessonCode, Zarib, Dab, Rah, HadeGhabuli)"
    " SELECT 'L' || g, 'درس ' || g, 'L' || g, 1 + g % 3, g % 2, 1 - g % 2, 10 FROM generate_series(1, 1000) g",
    "INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonCode, AzmoonName)"
    " SELECT (SELECT min(Center_Id) FROM Ans_Center), g, 'A' || g, 'آزمون ' || g FROM generate_series(1, 100) g",
    "ANALYZE",
};

}

int main(int argc, char **argv)
{
    benchUseOffscreen();
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_lessonsclassing"));
    // If a database of its own cannot be opened, the run ends with 1.
    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    {
        // A failed seed ends the run with 1; the lambda builds the summary line from the seeded
        // counts.
        if (!benchSeed(kSeed, []() -> QString {
                return benchCount(QStringLiteral("SELECT count(*) FROM Ans_Student")) + QStringLiteral(" members, ")
                    + benchCount(QStringLiteral("SELECT count(*) FROM Ans_LessonList")) + QStringLiteral(" catalogue lessons, ")
                    + benchCount(QStringLiteral("SELECT count(*) FROM Ans_Azmoon")) + QStringLiteral(" exams");
            }))
            return 1;

        // A prompt file for every exam and lesson, names in mixed letter case.
        QTemporaryDir program;
        // ProgramFolder::setPath points the program folder at this temporary one, which is removed
        // with its files when the QTemporaryDir leaves scope at the end of the block.
        QDir(program.path()).mkpath(QStringLiteral("pExamName"));
        QDir(program.path()).mkpath(QStringLiteral("pLesson"));
        ProgramFolder::setPath(program.path());
        {
            // One file per exam code and per lesson code, with rtrim dropping trailing blanks from
            // the codes; each file holds only four bytes.
            QSqlQuery q(QStringLiteral("SELECT 'pExamName/' || rtrim(AzmoonCode) || '.Wav' FROM Ans_Azmoon"
                                       " UNION ALL SELECT 'pLesson/' || rtrim(LessonCodeAmoozesh) || '.WAV' FROM Ans_LessonList"));
            while (q.next()) {
                QFile f(QDir(program.path()).filePath(q.value(0).toString()));
                // A file that cannot be created is skipped without a message.
                if (f.open(QIODevice::WriteOnly))
                    f.write("RIFF");
            }
        }

        // dm is the data module whose qrAzmoonList is read by the prompt count below.
        auto *dm = benchStartStation(&app, benchFirstCenter(), 1);
        registerRecordsWindows();
        benchAnswerOk();

        // One timer shared by both lambdas; each timed step restarts it.
        QElapsedTimer step;
        // Opening a list and painting its rows once (the lime rows included).
        auto openList = [&](auto make, BenchSamples &figures) {
            for (int round = 0; round < 6; ++round) {
                step.start();
                auto *w = make();
                w->show();
                w->grab();
                if (round > 0)
                    figures.add(step.nsecsElapsed() / 1000);
                w->close();
                // processEvents lets whatever close() queued run before the next round starts.
                QCoreApplication::processEvents();
            }
        };
        BenchSamples exams, catalogue, search, pick, classing;
        openList([] { return new TFrmAnsAzmoonList; }, exams);
        openList([] { return new TFrmAnsLessonColList; }, catalogue);
        openList([] { return new TFrmAnsAnsSearch; }, search);
        openList([] { return new TFrmListStd; }, pick);
        openList([] { return new TFrmAnsClassing; }, classing);
        {
            auto *w = new TFrmAnsAzmoonList;
            w->show();
            int lime = 0;
            // Each true from exists() adds one, giving the number of listed exams whose code has a
            // prompt file.
            for (int r = 0; r < dm->qrAzmoonList->rowCount(); ++r)
                lime += w->prompts().exists(dm->qrAzmoonList->value(r, QStringLiteral("AzmoonCode")).toString());
            out << "exams with a prompt: " << lime << " of " << dm->qrAzmoonList->rowCount() << "\n";
            w->close();
        }

        // Each keystroke of a live search, typed and taken back.
        BenchSamples searchKeys, pickKeys;
        // Types one character at a time, then takes each back with a backspace, timing every step.
        // A three-character text gives six samples, and the box ends empty, so the next search
        // starts unfiltered.
        auto typeInto = [&](TKvpEditBox *box, const QString &text, BenchSamples &figures) {
            for (const QChar ch : text) {
                step.start();
                box->insert(QString(ch));
                figures.add(step.nsecsElapsed() / 1000);
            }
            for (int n = 0; n < text.size(); ++n) {
                step.start();
                box->backspace();
                figures.add(step.nsecsElapsed() / 1000);
            }
        };
        {
            auto *w = new TFrmAnsAnsSearch;
            w->show();
            typeInto(w->SrchCode, QStringLiteral("123"), searchKeys);
            // The family text is given as UTF-16 escapes so its exact code points are fixed in the
            // source; the pick list's family text below uses other code points, and the seeded
            // family names mix letter forms.
            typeInto(w->SrchFamily, QString::fromUtf16(u"\u06A9\u0631\u06CC\u0645"), searchKeys);
            typeInto(w->SrchName, QStringLiteral("علي"), searchKeys);
            typeInto(w->SrchClass, QStringLiteral("10"), searchKeys);
            w->close();
        }
        {
            auto *w = new TFrmListStd;
            w->show();
            typeInto(w->SrchFamily, QString::fromUtf16(u"\u0643\u0631\u064A\u0645"), pickKeys);
            typeInto(w->SrchName, QStringLiteral("رضا"), pickKeys);
            typeInto(w->SrchClass, QStringLiteral("10"), pickKeys);
            w->close();
        }
        QCoreApplication::processEvents();

        // 500 marked students moved to another class, discharged and taken back.
        BenchSamples transfer, discharge, undo;
        {
            auto *w = new TFrmAnsClassing;
            w->show();
            // Three rounds of transfer, discharge and take-back on the same window.
            for (int round = 0; round < 3; ++round) {
                // Marks at most 500 rows from the top, fewer when the list is shorter. It is
                // called before each action, so each action works on the rows listed at that
                // moment.
                auto markFirst = [&] {
                    for (int r = 0; r < 500 && r < w->qrStudent->rowCount(); ++r)
                        w->gridModel()->setMarked(r, true);
                };
                markFirst();
                step.start();
                w->BtnEnteghalClick();
                transfer.add(step.nsecsElapsed() / 1000);
                markFirst();
                step.start();
                w->BtnTarkhisClick();
                discharge.add(step.nsecsElapsed() / 1000);
                // rgSelect[1] switches the list to its other choice before the take-back, and
                // rgSelect[0] switches it back for the next round's transfer.
                w->rgSelect[1]->click();
                markFirst();
                step.start();
                w->BtnRetClick();
                undo.add(step.nsecsElapsed() / 1000);
                w->rgSelect[0]->click();
            }
            // After the three rounds, only the 1,000 seeded discharge dates may remain, so every
            // take-back must have undone its discharge. Otherwise the run exits with 1, though the
            // figures are still printed.
            const qint64 out500 = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE OutPutDate IS NOT NULL")).toLongLong();
            if (out500 != 1000) {
                out << "discharged students after the runs: " << out500 << " (expected the seeded 1000)\n";
                rc = 1;
            }
            w->close();
        }
        MessageDlgScript::uninstall();

        // Targets in ms: 100 for the two lists, 150 for opening a search, 50 per keystroke, 500
        // for class assignment and 1000 for each 500-student action.
        benchFigure(QStringLiteral("exam list open, lime rows painted"), exams, 100);
        benchFigure(QStringLiteral("catalogue list open, lime rows painted"), catalogue, 100);
        benchFigure(QStringLiteral("student search open"), search, 150);
        benchFigure(QStringLiteral("student search keystroke"), searchKeys, 50);
        benchFigure(QStringLiteral("pick list open"), pick, 150);
        benchFigure(QStringLiteral("pick list keystroke"), pickKeys, 50);
        benchFigure(QStringLiteral("class assignment open, every school"), classing, 500);
        benchFigure(QStringLiteral("transfer 500 marked students"), transfer, 1000);
        benchFigure(QStringLiteral("discharge 500 marked students"), discharge, 1000);
        benchFigure(QStringLiteral("undo the discharge of 500"), undo, 1000);
    }
    // 0, or 1 when the discharge count was off.
    return rc;
}
