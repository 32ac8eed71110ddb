// Seats, cards, letters and the hierarchy tree at a large school's size:
// 3 branches, 10 majors, 40 grades, 150 classes and 3,000 students, 500 of
// them with a photo. Measures numbering every student's seat in order and at
// random, rendering 500 entrance cards and 500 invitation letters to PDF,
// issuing introduction letters for 500 students, and the tree's first level
// and the expansion of its nodes.
// Targets: numbering under 1 s each, each PDF under 10 s, 500 letters issued
// under 1 s, the tree's first level and any expansion under 20 ms.
//
//   bench_printing [--host SOCKET_DIR] [--keep]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). The benchmark
// creates a database of its own with the base schema and drops it afterwards
// (--keep leaves it).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>

#include "AnsMainDM.h"
#include "BenchSupport.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsRepDavatNameh.h"
#include "FrmAnsRepIntroduction.h"
#include "FrmAnsRepKartJalase.h"
#include "KvpDBTreeView.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "NumericEdit.h"
#include "RecordsWindows.h"
#include "Report.h"
#include "ReportSupport.h"

namespace {
QTextStream &out = benchOut();

// The statements run in order, and each one finds its parents through the rows before it. Majors
// come to 4 + 3 + 3 = 10 and grades to 10 × 4 = 40. If grade ids run consecutively, 30 grades get
// a fourth class, giving 40 × 3 + 30 = 150. Student g goes to class ids[1 + g % 150], so students
// 1 to 3,000 spread round-robin over the classes, with codes equal to g.
const char *const kSeed[] = {
    "INSERT INTO Ans_Center (CenterName, Address, TelNo) VALUES ('دبيرستان نمونه', 'تهران، خيابان آزادي', '021-66000000')",
    "INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) SELECT c.Center_Id, 'شاخه ' || g FROM Ans_Center c, generate_series(1, 3) g"
    "  WHERE c.CenterName = 'دبيرستان نمونه'",
    // 10 majors over the 3 branches (4, 3, 3).
    "INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName)"
    " SELECT s.Shakhe_Id, 'رشته ' || s.Shakhe_Id || '-' || g FROM Ans_Shakhe s, generate_series(1, 4) g"
    "  WHERE g <= CASE WHEN s.Shakhe_Id = (SELECT min(Shakhe_Id) FROM Ans_Shakhe) THEN 4 ELSE 3 END",
    "INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT r.Reshte_Id, 'پايه ' || r.Reshte_Id || '-' || g"
    "  FROM Ans_Reshte r, generate_series(1, 4) g",
    // 150 classes over the 40 grades (3 or 4 each).
    "INSERT INTO Ans_Class (Paye_Ref, ClassName)"
    " SELECT p.Paye_Id, 'كلاس ' || p.Paye_Id || '-' || g FROM Ans_Paye p, generate_series(1, 4) g"
    "  WHERE g <= 3 OR p.Paye_Id < (SELECT min(Paye_Id) + 30 FROM Ans_Paye)",
    "WITH cl AS (SELECT array_agg(Class_Id ORDER BY Class_Id) AS ids FROM Ans_Class)"
    " INSERT INTO Ans_Student (Class_ref, Code, PersonType, Family, Name, FatherName, Center_Ref)"
    " SELECT cl.ids[1 + g % array_length(cl.ids, 1)], g, 0,"
    "        (ARRAY['احمدي','کریمی','رضايي','محمدی','حسيني','موسوی','جعفري','صادقی','نوري','هاشمي'])[1 + g % 10]"
    "          || ' ' || g,"
    "        (ARRAY['علي','رضا','محمد','زهرا','فاطمه','مريم','حسین','سارا'])[1 + g % 8], 'پدر',"
    "        (SELECT Center_Id FROM Ans_Center WHERE CenterName = 'دبيرستان نمونه')"
    "   FROM cl, generate_series(1, 3000) g",
    "INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonCode, AzmoonName)"
    " SELECT Center_Id, 1, '1', 'آزمون پايان ترم' FROM Ans_Center WHERE CenterName = 'دبيرستان نمونه'",
    "ANALYZE",
};

// Marks the first count rows of the pick list, or every row when fewer are listed.
void markFirst(TMemberPickList *w, int count)
{
    for (int r = 0; r < std::min(count, w->listQuery()->rowCount()); ++r)
        w->gridModel()->setMarked(r, true);
}
}

int main(int argc, char **argv)
{
    // The offscreen platform lets the windows and rendering run without a display; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_printing"));
    if (!server.found())
        return 1;
    // Templates from the program folder the build laid out; photos made here.
    const QString templates = QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin/pRep");
    QTemporaryDir programDir;
    QDir().mkpath(programDir.filePath(QStringLiteral("pRep")));
    QDir().mkpath(programDir.filePath(QStringLiteral("pImage")));
    for (const QString &name : {QStringLiteral("KartJalase"), QStringLiteral("DavatName")})
        if (!QFile::copy(templates + u'/' + name + QStringLiteral(".html"),
                         programDir.filePath(QStringLiteral("pRep/") + name + QStringLiteral(".html")))) {
            out << "template missing: " << templates << '/' << name << ".html\n";
            return 1;
        }
    {
        // Photos are named by student code, 1 to 500, each with a different hue so the files
        // differ; a separate Arm.jpg goes at the folder's root.
        QImage photo(240, 320, QImage::Format_RGB32);
        for (int code = 1; code <= 500; ++code) {
            photo.fill(QColor::fromHsv(code % 360, 120, 200));
            photo.save(programDir.filePath(QStringLiteral("pImage/%1.jpg").arg(code)), "JPG", 80);
        }
        photo.fill(Qt::darkBlue);
        photo.save(programDir.filePath(QStringLiteral("Arm.jpg")));
    }
    // Reports are pointed at the temporary folder before any report window is built.
    TReport::setProgramDir(programDir.path());
    InstallReportHooks();
    registerRecordsWindows();

    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    {
        if (!benchRun(kSeed))
            return 1;
        out << "seeded " << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Shakhe")).toInt() << " branches, "
            << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Reshte")).toInt() << " majors, "
            << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Paye")).toInt() << " grades, "
            << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Class")).toInt() << " classes, "
            << benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Student")).toInt() << " students\n";
        out.flush();

        // Both data modules are parented to the application, and the login context is set to the
        // built-in admin at the seeded center before any window is opened.
        new TDMMain(&app);
        auto *dm = new TDMAnsMain(&app);
        LoginContext().UserId = BuiltInAdminId;
        LoginContext().IsAdmin = 1;
        LoginContext().CenterId =
            benchScalar(QStringLiteral("SELECT Center_Id FROM Ans_Center WHERE CenterName = 'دبيرستان نمونه'")).toInt();
        // Every scripted message dialog answers OK, so no modal dialog stops the run; the script
        // is removed after the tree.
        MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });

        QElapsedTimer step;
        BenchSamples inOrder, atRandom, cards, invitations, intro, treeFirst, treeExpand;

        // --- seats ---
        {
            auto *w = new TFrmAnsRepKartJalase;
            w->show();
            // The row count is taken once; it is the top of the random range and the expected
            // number of distinct seats.
            const int listed = w->listQuery()->rowCount();
            for (int round = 0; round < 5; ++round) {
                w->setNumbering(TFrmAnsRepKartJalase::ntSequential);
                w->EdtAuto_Az->setText(QStringLiteral("1"));
                w->cbSelectAll->click();
                step.start();
                if (!w->AssignSeats())
                    rc = 1;
                inOrder.add(step.nsecsElapsed() / 1000);

                w->setNumbering(TFrmAnsRepKartJalase::ntRandom);
                w->EdtRandom_Az->setText(QStringLiteral("1"));
                w->EdtRandom_Ta->setText(QString::number(listed));
                // A different seed each round gives each random numbering its own order.
                w->RandomSeed = quint32(round + 1);
                w->cbSelectAll->click();
                step.start();
                if (!w->AssignSeats())
                    rc = 1;
                atRandom.add(step.nsecsElapsed() / 1000);
            }
            // This is checked after all ten numberings: each listed student must hold a distinct
            // seat between 1 and 3,000.
            const int seated = benchScalar(QStringLiteral("SELECT count(DISTINCT IDIO) FROM Ans_Student WHERE IDIO BETWEEN 1 AND 3000")).toInt();
            if (seated != listed) {
                out << listed << " students listed but " << seated << " distinct seats\n";
                rc = 1;
            }
            // The list is in code order from 1 (family "... g"); the first 500 rows have photos when sorted by code.
            w->rbOrderCode->click();
            for (int round = 0; round < 3; ++round) {
                markFirst(w, 500);
                step.start();
                // The timing covers both preparing the report and writing the PDF.
                if (!w->PrepareReport(QStringLiteral("KartJalase"), nullptr)
                    || !w->frxReport->exportPdf(programDir.filePath(QStringLiteral("cards.pdf"))))
                    rc = 1;
                cards.add(step.nsecsElapsed() / 1000);
            }
            // The page count is the one from the last round.
            out << "entrance cards: " << w->frxReport->pageCount() << " pages\n";
            w->close();
        }

        // --- invitation letters ---
        {
            auto *w = new TFrmAnsRepDavatNameh;
            w->show();
            w->EdtTitle->setText(QStringLiteral("دعوت به جلسه اولياء"));
            for (int round = 0; round < 3; ++round) {
                markFirst(w, 500);
                step.start();
                w->PrepareReport();
                if (!w->frxReport->exportPdf(programDir.filePath(QStringLiteral("letters.pdf"))))
                    rc = 1;
                invitations.add(step.nsecsElapsed() / 1000);
            }
            out << "invitation letters: " << w->frxReport->pageCount() << " pages\n";
            w->close();
        }

        // --- introduction letters ---
        {
            auto *w = new TFrmAnsRepIntroduction;
            w->show();
            // Each round starts a new letter, so five rounds of 500 students should leave 2,500
            // issued letters.
            for (int round = 0; round < 5; ++round) {
                w->BtnNewClick();
                w->EdtTo->setText(QStringLiteral("اداره آموزش و پرورش"));
                w->EdtNumber->setText(QString::number(100 + round));
                markFirst(w, 500);
                step.start();
                if (!w->BtnSaveClick())
                    rc = 1;
                intro.add(step.nsecsElapsed() / 1000);
            }
            const int issued = benchScalar(QStringLiteral("SELECT count(*) FROM Ans_Introduction")).toInt();
            if (issued != 2500) {
                out << "introduction letters issued: " << issued << " of 2500\n";
                rc = 1;
            }
            w->close();
        }

        // --- the tree ---
        {
            // The center list is positioned on the login center before the tree reads the
            // dependent lists.
            dm->qrCenterList->open();
            dm->qrCenterList->locate(QStringLiteral("Center_Id"), LoginContext().CenterId);
            TKvpDBTreeView tree;
            tree.SyncABCNavPanel = false;
            // The four levels are 0 for branch, 1 for major, 2 for grade and 3 for class.
            tree.DataSources = {{QStringLiteral("ShakheName"), dm->qrShakheList},
                                {QStringLiteral("ReshteName"), dm->qrReshteList},
                                {QStringLiteral("PayeName"), dm->qrPayeList},
                                {QStringLiteral("ClassName"), dm->qrClassList}};
            tree.resize(300, 600);
            tree.show();
            for (int round = 0; round < 10; ++round) {
                step.start();
                // Each reload rebuilds the first level from scratch, and it is timed ten times.
                tree.ReloadNodes();
                treeFirst.add(step.nsecsElapsed() / 1000);
            }
            // Every branch, major and grade expanded once.
            std::function<void(const QModelIndex &)> expandAll = [&](const QModelIndex &parent) {
                for (int r = 0; r < tree.model()->rowCount(parent); ++r) {
                    const QModelIndex node = tree.model()->index(r, 0, parent);
                    if (tree.levelOf(node) >= 3)
                        continue;
                    step.start();
                    tree.expand(node);
                    treeExpand.add(step.nsecsElapsed() / 1000);
                    expandAll(node);
                }
            };
            expandAll(QModelIndex());
            out << "tree nodes expanded: " << treeExpand.count() << "\n";
        }
        MessageDlgScript::uninstall();

        // Samples are in microseconds, and the third argument is the target in milliseconds.
        benchFigure(QStringLiteral("number 3,000 seats in order"), inOrder, 1000);
        benchFigure(QStringLiteral("number 3,000 seats at random"), atRandom, 1000);
        benchFigure(QStringLiteral("500 entrance cards with photos to PDF"), cards, 10000);
        benchFigure(QStringLiteral("500 invitation letters to PDF"), invitations, 10000);
        benchFigure(QStringLiteral("issue introduction letters for 500 students"), intro, 1000);
        benchFigure(QStringLiteral("tree, first level"), treeFirst, 20);
        benchFigure(QStringLiteral("tree, expand a node"), treeExpand, 20);
    }
    return rc;
}
