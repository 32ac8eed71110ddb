/*
 * Qt Test suite for the discipline report-card window: events for the current student, totals with
 * an optional date range, printed cards and GIF export. initTestCase builds a center, shakhe,
 * reshte, paye and class chain, three students, two items and four events in year 9. It sets
 * LoginContext to that center and year and copies the KarnameEnzebati.html template into a
 * temporary pRep folder that TReport uses as its program folder. Each slot opens its own window
 * over the same data.
 */
#include "../records/RecordsFixture.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsEnzebatKarname.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "ReportSupport.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace RecordsFixture;

// Three students of one class in year 9: "اكبري" (code 1000001) late three
// times in October 2025 (tolerable 2: -3), "بهرامي" (code 2) helpful once
// (+3: mark 20, encouragement 3), "جمالي" (code 3) without events.
class TstDisciplineKarname : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Serves as TReport's program folder, so card templates are read from its pRep copy.
    QTemporaryDir program;

    // Loops over families, then over rows, marking every row whose trimmed Family matches; it only
    // adds marks, so calling it again does no harm.
    static void mark(TFrmAnsEnzebatKarname *w, const QStringList &families)
    {
        TDataSet *ds = w->listQuery();
        for (const QString &family : families)
            for (int r = 0; r < ds->rowCount(); ++r)
                if (ds->value(r, QStringLiteral("Family")).toString().trimmed() == family)
                    w->gridModel()->setMarked(r, true);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(program.isValid());
        TReport::setProgramDir(program.path());
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("pRep")));
        // The card template is taken from the source tree's install/pRep folder.
        QVERIFY(QFile::copy(TestSupport::sourceDir() + QStringLiteral("/install/pRep/KarnameEnzebati.html"),
                            program.filePath(QStringLiteral("pRep/KarnameEnzebati.html"))));
        InstallReportHooks();
        startStation(this);
        const int school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('دبستان') RETURNING Center_Id"));
        // Center and year match the school and the xYear_Ref 9 written for every event below.
        LoginContext().CenterId = school;
        LoginContext().YearId = 9;
        const int sh = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'ش') RETURNING Shakhe_Id"), {school});
        const int re = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'ر') RETURNING Reshte_Id"), {sh});
        const int pa = insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'اول') RETURNING Paye_Id"), {re});
        const int cl = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'الف') RETURNING Class_Id"), {pa});
        QList<int> ids;
        // Code 1000001 is over a million, so the card text and the GIF names show whether whole
        // codes are kept.
        for (const auto &[code, family] : {std::pair{1000001, "اكبري"}, std::pair{2, "بهرامي"}, std::pair{3, "جمالي"}})
            ids << insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_Ref, Center_Ref)"
                                           " VALUES (0, ?, 'علي', ?, ?, ?) RETURNING Student_Id"),
                            {code, QString::fromUtf8(family), cl, school});
        QVERIFY(TestSupport::exec("INSERT INTO Ans_Enzebat (Code, xDesc, Score, NumEghmaz, Type) VALUES "
                                  "('T', 'تاخير', 1, 2, 0), ('M', 'همكاري', 3, NULL, 1)"));
        // Inserts one event at midnight of the given October day for the item with that code,
        // checking that an id comes back.
        auto add = [&](int student, const char *code, int day) {
            QVERIFY(insertId(QStringLiteral("INSERT INTO Ans_StdEnzebat (Student_Ref, Enz_Ref, xDate, xYear_Ref) "
                                            "SELECT ?, Enz_Id, ?, 9 FROM Ans_Enzebat WHERE Code = ? RETURNING StdEnzebat_Id"),
                             {student, QDate(2025, 10, day).startOfDay(), QString::fromLatin1(code)}) > 0);
        };
        // Three lates for the first student; with tolerable count 2, all three count: 3 × 1 = -3.
        add(ids[0], "T", 1);
        add(ids[0], "T", 2);
        add(ids[0], "T", 3);
        // One helpful event worth 3 for the second student; the third student gets none.
        add(ids[1], "M", 2);
    }
    void cleanupTestCase() { TReport::setProgramDir(QString()); }

    // A date change with the range on changes the events and the totals together.
    void rangeMovesEventsAndTotals()
    {
        // locate makes the student current; qrEnzebat and the total boxes follow the current row.
        std::unique_ptr<TFrmAnsEnzebatKarname> w(new TFrmAnsEnzebatKarname);
        showWindow(w.get());
        QVERIFY(w->listQuery()->locate(QStringLiteral("Family"), QStringLiteral("اكبري")));
        QCOMPARE(w->qrEnzebat->rowCount(), 3);
        QCOMPARE(w->EdtManfi->text(), QStringLiteral("-3"));
        // 20 - 3 = 17.
        QCOMPARE(w->EdtMoadel->text(), QStringLiteral("17"));
        // The dates are set first; checking lbDate then applies the range to the events and the
        // totals.
        w->EdtDateAz->setDateValue(QDate(2025, 10, 1).startOfDay());
        w->EdtDateTa->setDateValue(QDate(2025, 10, 2).startOfDay());
        w->lbDate->setChecked(true);
        // Range 1–2 October keeps the events of the 1st and the 2nd and drops the 3rd.
        QCOMPARE(w->qrEnzebat->rowCount(), 2);
        QCOMPARE(w->EdtManfi->text(), QStringLiteral("0"));     // two within the tolerable count
        QCOMPARE(w->EdtMoadel->text(), QStringLiteral("20"));
        QVERIFY(w->listQuery()->locate(QStringLiteral("Family"), QStringLiteral("بهرامي")));
        // Bahrami's single helpful event shows as 3 encouragement.
        QCOMPARE(w->EdtTashvigh->text(), QStringLiteral("3"));
        shoot(w.get(), QStringLiteral("enzebatkarname"));
    }

    void printedCards()
    {
        std::unique_ptr<TFrmAnsEnzebatKarname> w(new TFrmAnsEnzebatKarname);
        showWindow(w.get());
        QVERIFY(w->listQuery()->locate(QStringLiteral("Family"), QStringLiteral("اكبري")));
        // Student ids are read from the located rows, then passed to the card builder.
        const int a = w->listQuery()->value(QStringLiteral("Student_Id")).toInt();
        QVERIFY(w->listQuery()->locate(QStringLiteral("Family"), QStringLiteral("بهرامي")));
        const int b = w->listQuery()->value(QStringLiteral("Student_Id")).toInt();
        TReport report;
        QVERIFY(w->PrepareDisciplineCard({a, b}, report));
        QVERIFY2(report.prepare(), qPrintable(report.lastError()));
        // One page per student.
        QCOMPARE(report.pageCount(), 2);
        const QString html = report.preparedHtml();
        // Each event row prints its item title once: three lates and one helpful event.
        QCOMPARE(html.count(QStringLiteral("تاخير")), 3);
        QCOMPARE(html.count(QStringLiteral("همكاري")), 1);
        // The balanced mark of the first student, 17, appears in bold.
        QVERIFY(html.contains(QStringLiteral("<b>17</b>")));
        QVERIFY(html.contains(QStringLiteral("1000001")));
        QVERIFY(html.contains(QStringLiteral("كارنامه انضباط الكترونيكي")));
        MessageDlgScript::Scope scope;
        // With no marked student, the click shows only the one warning checked below.
        w->BtnPrintClick(false);   // nothing marked
        QCOMPARE(scope.texts(), QStringList{QStringLiteral("دانش آموز انتخاب نشده است")});
    }

    // Three marked, one without events: two pictures, named by whole codes.
    void gifPerStudentWithEvents()
    {
        QTemporaryDir out;
        std::unique_ptr<TFrmAnsEnzebatKarname> w(new TFrmAnsEnzebatKarname);
        showWindow(w.get());
        // No folder and a cancelled picker: nothing is written.
        TFrmAnsEnzebatKarname::FolderPicker = [] { return QString(); };
        mark(w.get(), {QStringLiteral("اكبري"), QStringLiteral("بهرامي"), QStringLiteral("جمالي")});
        {
            MessageDlgScript::Scope scope;
            // With no folder chosen, ExportGif writes nothing and returns 0.
            QCOMPARE(w->ExportGif(), 0);
        }
        TFrmAnsEnzebatKarname::FolderPicker = [&] { return out.path(); };
        // PickFolder stores the returned path in EdtPath.
        w->PickFolder();
        // A cancelled picker later keeps the folder.
        TFrmAnsEnzebatKarname::FolderPicker = [] { return QString(); };
        w->PickFolder();
        QCOMPARE(QDir::fromNativeSeparators(w->EdtPath->text()), out.path());
        mark(w.get(), {QStringLiteral("اكبري"), QStringLiteral("بهرامي"), QStringLiteral("جمالي")});
        MessageDlgScript::Scope scope;
        // Three students are marked and Jamali has no events, so two files are written and the
        // count is 2.
        QCOMPARE(w->ExportGif(), 2);
        // Restores the default picker so that the static does not keep this test's lambda.
        TFrmAnsEnzebatKarname::FolderPicker = {};
        QCOMPARE(scope.texts().last(), QStringLiteral("عمليات انتقال با موفقيت اتمام يافت"));
        QStringList files = QDir(out.path()).entryList(QDir::Files);
        files.sort();
        // Files are named by the whole student code, so 1000001 is not shortened.
        QCOMPARE(files, (QStringList{QStringLiteral("1000001.gif"), QStringLiteral("2.gif")}));
        QFile gif(out.filePath(QStringLiteral("2.gif")));
        QVERIFY(gif.open(QIODevice::ReadOnly));
        // A GIF file begins with the bytes "GIF".
        QCOMPARE(gif.read(3), QByteArray("GIF"));
    }
};

QTEST_MAIN(TstDisciplineKarname)
#include "tst_disciplinekarname.moc"
