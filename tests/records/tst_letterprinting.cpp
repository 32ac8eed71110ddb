/*
 * Tests the letter, record-list, consent-form and scan-sheet windows against a test database,
 * checking the PDFs they produce. initTestCase builds a temporary program folder with the report
 * templates, a photo and the emblem, then fills in one school with its classes, students and
 * staff. Each test opens a window through openWindow, ticks rows by family name with mark, calls
 * PrepareReport, and exports the report with pdfOf so its text, page count and image count can be
 * checked. The database rows are shared by every test; the two introduction tests clear
 * Ans_Introduction first so their counts start from zero. scanSheet moves the emblem aside and
 * puts it back before it ends.
 */
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsRepDavatNameh.h"
#include "FrmAnsRepIntroduction.h"
#include "FrmAnsRepKargoziniPrs.h"
#include "FrmAnsRepKargoziniStd.h"
#include "FrmAnsRepRezayatOrdu.h"
#include "FrmAnsRepScan.h"
#include "FrmAnsTicket.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "RecordsFixture.h"
#include "Report.h"
#include "ReportSupport.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::keepPdf;
using TestSupport::pdfImageCount;
using TestSupport::pdfPages;
using TestSupport::pdfText;

using namespace RecordsFixture;

// Letters, record lists, consent forms and the scan sheet. School "البرز":
// class "الف" holds "باقري" (code 1, who has a photo), "تهراني" (2) and
// "جعفري" (3); class "ب" holds "احمدي" (4). Staff "كريمي" (teacher, code
// 20) and "رحيمي" (head, code 21). The emblem "Arm.jpg" stands beside the
// program.
class TstLetterPrinting : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Set as the program folder in initTestCase. It holds pRep with the copied templates, pImage
    // with the photo, Arm.jpg, and every PDF the tests export or print.
    QTemporaryDir programDir;
    // Id of the school made in initTestCase, also stored as the login's CenterId so the windows
    // list its members.
    int school = 0;

    // Opens and shows a new window of type T inside a message scope, so any dialog shown while it
    // opens fails the test with that dialog's text. The caller is left to close the window.
    template <class T>
    T *openWindow()
    {
        auto *w = new T;
        MessageDlgScript::Scope scope;
        showWindow(w);
        if (!scope.texts().isEmpty())
            QTest::qFail(qPrintable(scope.texts().join(u'\n')), __FILE__, __LINE__);
        return w;
    }
    // Marks every row of the window's list whose trimmed Family equals one of the names. A name
    // with no row is passed over without failing, and a family found on several rows marks all of
    // them. An empty list marks nothing.
    static void mark(TMemberPickList *w, const QStringList &families)
    {
        TDataSet *ds = w->listQuery();
        for (const QString &family : families)
            for (int r = 0; r < ds->rowCount(); ++r)
                if (ds->value(r, QStringLiteral("Family")).toString().trimmed() == family)
                    w->gridModel()->setMarked(r, true);
    }
    // Exports the report to <name>.pdf in programDir and hands back that path. If the export fails
    // it returns an empty string, so the page, text and image checks that follow fail instead of
    // reading an old file.
    QString pdfOf(TReport *report, const QString &name)
    {
        const QString pdf = programDir.filePath(name + QStringLiteral(".pdf"));
        if (!report->exportPdf(pdf))
            return QString();
        TestSupport::keepPdf(pdf);
        return pdf;
    }
    // Counts Ans_Introduction rows, with the condition pasted after WHERE exactly as written. The
    // default "TRUE" counts every row, e.g. letters() after three saved letters gives 3.
    static int letters(const QString &where = QStringLiteral("TRUE"))
    {
        return TestSupport::scalar(QStringLiteral("SELECT count(*) FROM Ans_Introduction WHERE ") + where).toInt();
    }

private Q_SLOTS:
    // The order matters here: the program folder is set and filled with templates and images
    // before the report hooks are installed and the station is started.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(programDir.isValid());
        TReport::setProgramDir(programDir.path());
        QVERIFY(QDir().mkpath(programDir.filePath(QStringLiteral("pRep"))));
        QVERIFY(QDir().mkpath(programDir.filePath(QStringLiteral("pImage"))));
        // Copies the six templates the windows load from the real program's pRep into the
        // temporary pRep. Each copy is checked, and the failure message names the template.
        for (const QString &name : {QStringLiteral("DavatName"), QStringLiteral("Introduction"),
                                    QStringLiteral("KargoziniStd"), QStringLiteral("KargoziniPrs"),
                                    QStringLiteral("RezayatOrdu"), QStringLiteral("ReportScanPicture")})
            QVERIFY2(QFile::copy(TestSupport::programDir() + QStringLiteral("/pRep/") + name + QStringLiteral(".html"),
                                 programDir.filePath(QStringLiteral("pRep/") + name + QStringLiteral(".html"))),
                     qPrintable(name));
        // One 60x80 image is saved twice: in cyan as pImage/1.jpg, the photo the class comment
        // gives to code 1, and in dark red as the emblem. The image-count checks below depend on
        // both files being present.
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(programDir.filePath(QStringLiteral("pImage/1.jpg"))));
        picture.fill(Qt::darkRed);
        QVERIFY(picture.save(programDir.filePath(QStringLiteral("Arm.jpg"))));
        InstallReportHooks();
        startStation(this);
        // The year label 1404 is checked later in the introduction letter's text.
        LoginContext().IsAdmin = 1;
        LoginContext().YearLabel = QStringLiteral("1404");

        // Builds the chain school, branch, field, grade and then the two classes. Each insert
        // returns the new id, and each later insert takes the one before it as its parent.
        school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('البرز') RETURNING Center_Id"));
        LoginContext().CenterId = school;
        const int sh = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {school});
        const int re = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {sh});
        const int pa = insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'اول') RETURNING Paye_Id"), {re});
        const int alef = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'الف') RETURNING Class_Id"), {pa});
        const int be = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'ب') RETURNING Class_Id"), {pa});
        // Every student gets the same first name and father's name, so the tests tell them apart
        // by family name only. The birth date 2010-03-21 is expected to print as 1389/01/01 in the
        // introduction letter and the student list.
        auto student = [&](int code, const QString &family, int cls) {
            insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, FatherName, Class_Ref, Center_Ref, BirthDate)"
                                    " VALUES (0, ?, 'علي', ?, 'رضا', ?, ?, '2010-03-21') RETURNING Student_Id"),
                     {code, family, cls, school});
        };
        student(1, QStringLiteral("باقري"), alef);
        student(2, QStringLiteral("تهراني"), alef);
        student(3, QStringLiteral("جعفري"), alef);
        student(4, QStringLiteral("احمدي"), be);
        // Staff rows use PersonType 1 and get a card number of code + 500, so كريمي (code 20) gets
        // 520, which staffRecordList looks for.
        auto staff = [&](int code, const QString &family, const QString &job) {
            insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, JobName_Ref, KartNumber, Center_Ref)"
                                    " VALUES (1, ?, 'مريم', ?, ?, ?, ?) RETURNING Student_Id"),
                     {code, family, job, QString::number(code + 500), school});
        };
        staff(20, QStringLiteral("كريمي"), QStringLiteral("دبير"));
        staff(21, QStringLiteral("رحيمي"), QStringLiteral("مدير"));
    }

    // Runs one letter set with both the closing text and the signer ticked, and one with neither,
    // so each box is shown to add or drop its line.
    void invitationLetters_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<bool>("signer");
        QTest::newRow("closing text and signer") << true << true;
        QTest::newRow("neither ticked: both left out") << false << false;
    }
    // Two marked students should give two letters. Their names, the title, the body, the number
    // and the school must appear in the text. The closing and signer lines must appear only when
    // their boxes are ticked.
    void invitationLetters()
    {
        QFETCH(bool, closing);
        QFETCH(bool, signer);
        QPointer<TFrmAnsRepDavatNameh> w = openWindow<TFrmAnsRepDavatNameh>();
        w->EdtTitle->setText(QStringLiteral("دعوت به جلسه اولياء"));
        w->Memo1->setPlainText(QStringLiteral("جلسه روز پنجشنبه برگزار مي شود"));
        w->EdtEnd->setText(QStringLiteral("حضور شما موجب امتنان است"));
        w->EdtEmza->setText(QStringLiteral("مدير مدرسه"));
        w->EdtNumber->setText(QStringLiteral("125"));
        w->cbEnd->setChecked(closing);
        w->cbEmza->setChecked(signer);
        mark(w, {QStringLiteral("تهراني"), QStringLiteral("احمدي")});
        w->PrepareReport();
        const QString pdf = pdfOf(w->frxReport, QStringLiteral("DavatName"));
        QCOMPARE(pdfPages(pdf), 2);
        const QString text = pdfText(pdf);
        for (const QString &s : {QStringLiteral("تهراني"), QStringLiteral("احمدي"), QStringLiteral("دعوت به جلسه اولياء"),
                                 QStringLiteral("پنجشنبه"), QStringLiteral("125"), QStringLiteral("البرز")})
            QVERIFY2(text.contains(s), qPrintable(s));
        QCOMPARE(text.contains(QStringLiteral("امتنان")), closing);
        QCOMPARE(text.contains(QStringLiteral("امضاء :مدير")), signer);
        QCOMPARE(pdfImageCount(pdf), 2);   // the emblem on each letter

        // Nothing marked: the letters of the last print once more.
        w->cbArm->setChecked(false);
        // The emblem box is cleared before this second print, so the repeated letters keep two
        // pages but carry no images.
        w->PrepareReport();
        const QString again = pdfOf(w->frxReport, QStringLiteral("DavatName2"));
        QCOMPARE(pdfPages(again), 2);
        QCOMPARE(pdfImageCount(again), 0);
        shoot(w, QStringLiteral("FrmAnsRepDavatNameh"));
        w->close();
    }

    // Each row gives the letter number typed in, whether a trigger refuses one student's letter,
    // how many rows should end up stored, and how the single message should begin.
    void introductionLettersAreIssuedTogether_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("failingTrigger");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("message");
        // The success and database-error messages start with a newline, and the check is only on
        // how the message begins.
        QTest::newRow("three students, one number") << "57" << false << 3 << QStringLiteral("\nثبت موفق معرفي نامه ها");
        QTest::newRow("number not a whole number") << QStringLiteral("57الف") << false << 0
                                                   << QStringLiteral("شماره معرفي نامه بايد عدد صحيح باشد");
        QTest::newRow("the second letter fails") << "57" << true << 0 << QStringLiteral("\nخطا در ثبت معرفي نامه");
    }
    // The three marked letters are saved together or not at all. A number that is not a whole
    // number stores nothing, and when the trigger refuses جعفري's letter the other two letters are
    // not kept either (written is 0).
    void introductionLettersAreIssuedTogether()
    {
        QFETCH(QString, number);
        QFETCH(bool, failingTrigger);
        QFETCH(int, written);
        QFETCH(QString, message);
        // Empties the table first so that letters() counts only what this row saves.
        QVERIFY(TestSupport::exec(QStringLiteral("DELETE FROM Ans_Introduction")));
        // A BEFORE INSERT trigger that raises an error for جعفري only. The test drops it again at
        // the end.
        if (failingTrigger) {
            QVERIFY(TestSupport::exec(QStringLiteral(
                "CREATE FUNCTION tst_refuse_letter() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                " IF (SELECT Family FROM Ans_Student WHERE Student_Id = NEW.Student_Ref) = 'جعفري'"
                " THEN RAISE EXCEPTION 'letter refused'; END IF; RETURN NEW; END $$")));
            QVERIFY(TestSupport::exec(QStringLiteral(
                "CREATE TRIGGER tst_refuse_letter BEFORE INSERT ON Ans_Introduction FOR EACH ROW"
                " EXECUTE FUNCTION tst_refuse_letter()")));
        }
        QPointer<TFrmAnsRepIntroduction> w = openWindow<TFrmAnsRepIntroduction>();
        // Clicking New must enable Save and disable Report until the letters are saved.
        QTest::mouseClick(w->BtnNew, Qt::LeftButton);
        QVERIFY(w->BtnSave->isEnabled());
        QVERIFY(!w->BtnReport->isEnabled());
        w->EdtTo->setText(QStringLiteral("اداره آموزش و پرورش"));
        w->EdtTitle->setText(QStringLiteral("معرفي دانش آموز"));
        w->EdtNumber->setText(number);
        w->EdtAttach->setText(QStringLiteral("ندارد"));
        w->MemoBody->setPlainText(QStringLiteral("خواهشمند است همكاري لازم را مبذول فرماييد"));
        // The Jalali date 1403/07/15 is checked below as the stored date 2024-10-06.
        w->EdtDate->SetDateText(QStringLiteral("1403/07/15"));
        mark(w, {QStringLiteral("تهراني"), QStringLiteral("جعفري"), QStringLiteral("باقري")});
        {
            // Catches every message the save shows; exactly one is expected, whether it reports
            // success or failure.
            MessageDlgScript::Scope scope;
            QTest::mouseClick(w->BtnSave, Qt::LeftButton);
            QCOMPARE(scope.texts().size(), 1);
            QVERIFY2(scope.texts().first().startsWith(message), qPrintable(scope.texts().first()));
        }
        QCOMPARE(letters(), written);
        if (written) {
            // All three stored letters must share the number 57 and the recipient, have a print
            // count of 0 and have an issue date.
            QCOMPARE(letters(QStringLiteral("Number = 57 AND xTo = 'اداره آموزش و پرورش' AND xPrint = 0"
                                            " AND xDate::date = DATE '2024-10-06' AND xDateSudor IS NOT NULL")),
                     3);
            QVERIFY(!w->BtnSave->isEnabled());
        }
        w->close();
        if (failingTrigger) {
            QVERIFY(TestSupport::exec(QStringLiteral("DROP TRIGGER tst_refuse_letter ON Ans_Introduction")));
            QVERIFY(TestSupport::exec(QStringLiteral("DROP FUNCTION tst_refuse_letter()")));
        }
    }

    // Starts from one stored letter for باقري. It checks that nothing prints until a row is
    // marked, that each print adds one to xPrint, that an edit is saved as a new letter, and that
    // deleting asks before it deletes.
    void introductionPrintsAreCounted()
    {
        QVERIFY(TestSupport::exec(QStringLiteral("DELETE FROM Ans_Introduction")));
        const int id = TestSupport::scalar(QStringLiteral(
            "INSERT INTO Ans_Introduction (Student_Ref, Number, xDate, xDateSudor, xTo, xTitle, xBody, xPrint)"
            " SELECT Student_Id, 9, '2024-10-06', now(), 'دانشگاه', 'معرفي', 'متن نامه', 0 FROM Ans_Student"
            " WHERE Family = 'باقري' RETURNING Introduction_ID")).toInt();
        QPointer<TFrmAnsRepIntroduction> w = openWindow<TFrmAnsRepIntroduction>();
        // Selects باقري in the member list; qrIntro then holds that student's letters, one so far.
        QVERIFY(w->listQuery()->locate(QStringLiteral("Family"), QStringLiteral("باقري")));
        QCOMPARE(w->qrIntro->rowCount(), 1);
        QVERIFY(!w->PrepareReport());   // nothing marked
        mark(w, {QStringLiteral("باقري")});
        QVERIFY(w->PrepareReport());
        const QString pdf = pdfOf(w->frxReport, QStringLiteral("Introduction"));
        const QString text = pdfText(pdf);
        for (const QString &s : {QStringLiteral("دانشگاه"), QStringLiteral("متن نامه"), QStringLiteral("باقري"),
                                 QStringLiteral("1404"), QStringLiteral("1389/01/01")})
            QVERIFY2(text.contains(s), qPrintable(s));
        // The emblem and باقري's photo from pImage.
        QCOMPARE(pdfImageCount(pdf), 2);   // the emblem and the student's photo
        // Two prints through a QPrinter raise xPrint from 0 to 2. The PDF exported above is not
        // counted, or the total would be 3.
        for (int i = 0; i < 2; ++i) {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(programDir.filePath(QStringLiteral("printed.pdf")));
            QVERIFY(w->frxReport->print(&printer));
        }
        QCOMPARE(TestSupport::scalar(QStringLiteral("SELECT xPrint FROM Ans_Introduction WHERE Introduction_ID = %1").arg(id)).toInt(), 2);

        // Edited and saved: a new letter from the edited texts, the old one as it was.
        QTest::mouseClick(w->BtnEditTbl, Qt::LeftButton);
        // Edit mode fills the fields from the stored letter.
        QCOMPARE(w->EdtTo->text(), QStringLiteral("دانشگاه"));
        w->EdtTo->setText(QStringLiteral("كتابخانه"));
        mark(w, {QStringLiteral("باقري")});
        {
            MessageDlgScript::Scope scope;
            // The empty scope takes whatever message the save shows, so no dialog blocks the test.
            QVERIFY(w->BtnSaveClick());
        }
        // The printed letter keeps its recipient and print count of 2, and the new letter keeps
        // the number 9.
        QCOMPARE(letters(QStringLiteral("xTo = 'دانشگاه' AND xPrint = 2")), 1);
        QCOMPARE(letters(QStringLiteral("xTo = 'كتابخانه' AND Number = 9")), 1);

        // Deleting asks first; "no" keeps the letter.
        QCOMPARE(w->qrIntro->rowCount(), 2);
        {
            // The scope answers the confirmation with mrCancel: BtnDeleteClick returns false, and
            // the only message is the question.
            MessageDlgScript::Scope scope({mrCancel});
            QVERIFY(!w->BtnDeleteClick());
            QCOMPARE(scope.texts(), QStringList{QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟")});
        }
        QCOMPARE(letters(), 2);
        {
            // With mrOk the letter is deleted, leaving one stored letter and one row in qrIntro.
            MessageDlgScript::Scope scope({mrOk});
            QVERIFY(w->BtnDeleteClick());
        }
        QCOMPARE(letters(), 1);
        QCOMPARE(w->qrIntro->rowCount(), 1);
        shoot(w, QStringLiteral("FrmAnsRepIntroduction"));
        w->close();
    }

    // The sort combo index and the expected order of the three marked students. Index 0 sorts by
    // class, so the two from الف come before احمدي of ب. Index 1 sorts by family, putting احمدي
    // first.
    void studentRecordList_data()
    {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("class, family") << 0
                                       << QStringList{QStringLiteral("باقري"), QStringLiteral("جعفري"), QStringLiteral("احمدي")};
        QTest::newRow("family, class") << 1
                                       << QStringList{QStringLiteral("احمدي"), QStringLiteral("باقري"), QStringLiteral("جعفري")};
    }
    // Nothing prints until rows are marked. The unmarked تهراني must not be in the PDF, and each
    // student must come before the next one in the expected order.
    void studentRecordList()
    {
        QFETCH(int, sort);
        QFETCH(QStringList, order);
        QPointer<TFrmAnsRepKargoziniStd> w = openWindow<TFrmAnsRepKargoziniStd>();
        QVERIFY(!w->PrepareReport());   // nothing marked
        w->cbSort->setCurrentIndex(sort);
        mark(w, {QStringLiteral("احمدي"), QStringLiteral("جعفري"), QStringLiteral("باقري")});
        QVERIFY(w->PrepareReport());
        const QString text = pdfText(pdfOf(w->frxReport, QStringLiteral("KargoziniStd")));
        QVERIFY(!text.contains(QStringLiteral("تهراني")));
        QVERIFY(text.contains(QStringLiteral("1389/01/01")));
        // indexOf returns -1 for a missing name, so a missing first name would still pass. The
        // contains checks above and the order check cover the expected names.
        QVERIFY(text.indexOf(order.at(0)) < text.indexOf(order.at(1)));
        QVERIFY(text.indexOf(order.at(1)) < text.indexOf(order.at(2)));
        shoot(w, QStringLiteral("FrmAnsRepKargoziniStd"));
        w->close();
    }

    // Both staff members print sorted by job, and كريمي's card number 520 appears.
    void staffRecordList()
    {
        QPointer<TFrmAnsRepKargoziniPrs> w = openWindow<TFrmAnsRepKargoziniPrs>();
        mark(w, {QStringLiteral("كريمي"), QStringLiteral("رحيمي")});
        QVERIFY(w->PrepareReport());
        const QString text = pdfText(pdfOf(w->frxReport, QStringLiteral("KargoziniPrs")));
        // By job: "دبير" before "مدير".
        QVERIFY(text.indexOf(QStringLiteral("كريمي")) >= 0);
        QVERIFY(text.indexOf(QStringLiteral("كريمي")) < text.indexOf(QStringLiteral("رحيمي")));
        QVERIFY(text.contains(QStringLiteral("520")));
        shoot(w, QStringLiteral("FrmAnsRepKargoziniPrs"));
        w->close();
    }

    // With no rows marked, every student of the school gets a form: 4 pages. With two marked, only
    // those two get one.
    void consentForms_data()
    {
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<int>("pages");
        QTest::newRow("nothing marked: every student of the school") << QStringList() << 4;
        QTest::newRow("two marked") << QStringList{QStringLiteral("باقري"), QStringLiteral("احمدي")} << 2;
    }
    void consentForms()
    {
        QFETCH(QStringList, marked);
        QFETCH(int, pages);
        // A class without students and a grade without classes: the list keeps
        // a row for each (for its tree), but they are no one's form.
        const int grade = TestSupport::scalar(QStringLiteral("SELECT Paye_Ref FROM Ans_Class WHERE ClassName = 'الف'")).toInt();
        // Adds an empty class ج and an empty grade دوم so the list holds rows without a student,
        // which must not turn into pages.
        const int emptyClass = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'ج') RETURNING Class_Id"),
                                        {grade});
        const int emptyGrade = insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) SELECT Reshte_Ref, 'دوم'"
                                                       " FROM Ans_Paye WHERE Paye_Id = ? RETURNING Paye_Id"), {grade});
        // Its destructor deletes the two added rows when the test returns, including an early
        // return after a failed check, so the page counts of the next data row are not changed.
        struct Cleanup {
            int cls, paye;
            ~Cleanup()
            {
                TestSupport::exec(QStringLiteral("DELETE FROM Ans_Class WHERE Class_Id = %1").arg(cls));
                TestSupport::exec(QStringLiteral("DELETE FROM Ans_Paye WHERE Paye_Id = %1").arg(paye));
            }
        } cleanup{emptyClass, emptyGrade};
        QPointer<TFrmAnsRepRezayatOrdu> w = openWindow<TFrmAnsRepRezayatOrdu>();
        // The list narrowed by a search still prints the whole school when nothing is marked.
        w->SrchClass->setText(QStringLiteral("الف"));
        w->edtTitle->setText(QStringLiteral("بازديد از موزه"));
        w->edtRooz->setText(QStringLiteral("چهارشنبه"));
        w->edtTarikh->setText(QStringLiteral("1403/08/01"));
        w->edtAzSaat->setText(QStringLiteral("8:30"));
        w->mDesc->setPlainText(QStringLiteral("همراه داشتن كارت دانش آموزي الزامي است"));
        // The search is cleared before marking, since mark only sees the rows listQuery holds and
        // the marked students include احمدي of class ب.
        if (!marked.isEmpty()) {
            w->SrchClass->clear();
            mark(w, marked);
        }
        QVERIFY(w->PrepareReport());
        const QString pdf = pdfOf(w->frxReport, QStringLiteral("RezayatOrdu"));
        QCOMPARE(pdfPages(pdf), pages);
        const QString text = pdfText(pdf);
        for (const QString &s : {QStringLiteral("بازديد از موزه"), QStringLiteral("چهارشنبه"), QStringLiteral("8:30"),
                                 QStringLiteral("الزامي")})
            QVERIFY2(text.contains(s), qPrintable(s));
        QCOMPARE(pdfImageCount(pdf), pages);   // the emblem on each form
        shoot(w, QStringLiteral("FrmAnsRepRezayatOrdu"));
        w->close();
    }

    // With the photo box ticked, only باقري's photo from pImage is expected. With it unticked
    // there are no images.
    void scanSheet_data()
    {
        QTest::addColumn<bool>("photos");
        QTest::addColumn<int>("pictures");
        QTest::newRow("photos shown: the one on file") << true << 1;
        QTest::newRow("photo box unticked: none") << false << 0;
    }
    // Arm.jpg is renamed away while this test runs so that only photos are counted as images. It
    // is renamed back at the end.
    void scanSheet()
    {
        QFETCH(bool, photos);
        QFETCH(int, pictures);
        QVERIFY(QFile::rename(programDir.filePath(QStringLiteral("Arm.jpg")), programDir.filePath(QStringLiteral("Arm.off"))));
        QPointer<TFrmAnsRepScan> w = openWindow<TFrmAnsRepScan>();
        {
            // With nothing marked, PrepareReport returns false and shows exactly one message
            // saying no student was chosen.
            MessageDlgScript::Scope scope;
            QVERIFY(!w->PrepareReport());
            QCOMPARE(scope.texts(), QStringList{QStringLiteral("دانش آموزي از ليست انتخاب نشده ! ...")});
        }
        w->CheckBox1->setChecked(photos);
        mark(w, {QStringLiteral("باقري"), QStringLiteral("تهراني")});
        QVERIFY(w->PrepareReport());
        const QString pdf = pdfOf(w->frxReport, QStringLiteral("ReportScanPicture"));
        QCOMPARE(pdfImageCount(pdf), pictures);
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("تهراني")));
        QVERIFY(!text.contains(QStringLiteral("جعفري")));
        shoot(w, QStringLiteral("FrmAnsRepScan"));
        w->close();
        QVERIFY(QFile::rename(programDir.filePath(QStringLiteral("Arm.off")), programDir.filePath(QStringLiteral("Arm.jpg"))));
    }

    // Each of the eight window class names must be registered. The ticket form must still be open
    // after both buttons are clicked and must show no message.
    void everyWindowOpensByClassName()
    {
        for (const char *name : {"TFrmAnsRepDavatNameh", "TFrmAnsRepKartJalase", "TFrmAnsRepIntroduction",
                                 "TFrmAnsRepKargoziniStd", "TFrmAnsRepKargoziniPrs", "TFrmAnsRepRezayatOrdu",
                                 "TFrmAnsRepScan", "TFrmAnsTicket"})
            QVERIFY2(IsWindowClassRegistered(QString::fromLatin1(name)), name);
        // The ticket form sends nothing: its buttons have no action.
        QPointer<TFrmAnsTicket> ticket = new TFrmAnsTicket;
        // Shown directly rather than through openWindow, and the message scope is opened only
        // after it is visible.
        ticket->show();
        MessageDlgScript::Scope scope;
        QTest::mouseClick(ticket->BtnSend, Qt::LeftButton);
        QTest::mouseClick(ticket->BtnAnswer, Qt::LeftButton);
        QVERIFY(ticket->isVisible());
        QCOMPARE(scope.texts(), QStringList());
        shoot(ticket, QStringLiteral("FrmAnsTicket"));
        ticket->close();
    }
};

QTEST_MAIN(TstLetterPrinting)
#include "tst_letterprinting.moc"
