/*
 * Drives the exam-seat window through sequential, random and manual numbering, clearing seats and
 * printing, against a test database, and checks the seats stored in Ans_Student.IDIO after each
 * action. initTestCase builds one school with two classes, two exams, the report templates and one
 * photo. init resets every seat to NULL apart from the two fixed ones before each test. Each test
 * opens the window through openWindow, which narrows the list to the first class, ticks rows
 * through mark, and then compares seats() with fixedSeats() plus the seats it expects.
 * MessageDlgScript::Scope collects the dialog texts shown during a step so the test can check
 * them.
 */
#include "DataSetModel.h"
#include "FrmAnsRepKartJalase.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "NumericEdit.h"
#include "RecordsFixture.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportSupport.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::keepPdf;
using TestSupport::pdfImageCount;
using TestSupport::pdfPages;
using TestSupport::pdfText;

using namespace RecordsFixture;

// The ten numbers drawn from 1..30 with seed 7, the same with any library.
static const QList<qlonglong> seed7 = {16, 18, 1, 15, 8, 28, 30, 24, 13, 27};

// Exam seats on the card window. School "البرز", class "الف" of grade
// "اول": students A to J (family names "الف1" .. written below), with member
// codes 1..10 given so that code 9 ("حسني") and code 10 ("احمدي") compare
// differently as text and as numbers; "ثابت", also in the class, holds seat
// 102 and is never marked. A second class "ب" holds "بيروني" with seat 5: he
// is outside the list once the list is searched down to class "الف". Exams
// "ميان ترم" and "پايان ترم"; a photo for code 1.
class TstSeatNumbering : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Temporary folder given to TReport::setProgramDir; it holds the copied pRep templates, the
    // pImage photo and every exported PDF.
    QTemporaryDir programDir;
    // Center_Id of the one school, also written into the login context so the window's lists
    // belong to it.
    int school = 0;
    // Filled in insertion order, so index i holds member code i+1; marking this list marks the
    // students in code order.
    QStringList families;   // the ten students of class "الف" that get numbered

    // Heap-allocates and shows the window, then types the class name into SrchClass, which drops
    // the other class's student from the list; the caller closes the window.
    TFrmAnsRepKartJalase *openWindow()
    {
        auto *w = new TFrmAnsRepKartJalase;
        MessageDlgScript::Scope scope;
        showWindow(w);
        w->SrchClass->setText(QStringLiteral("الف"));
        // Any dialog raised while the window opens counts as a failure, and the collected texts
        // are reported; the window is still returned.
        if (!scope.texts().isEmpty())
            QTest::qFail(qPrintable(scope.texts().join(u'\n')), __FILE__, __LINE__);
        return w;
    }
    // A list holding only "*" clicks select-all instead. Otherwise each family is marked on every
    // row whose trimmed Family equals it, in the order given, which sequential numbering follows;
    // a family not in the list marks nothing.
    static void mark(TFrmAnsRepKartJalase *w, const QStringList &marked)
    {
        if (marked == QStringList{QStringLiteral("*")}) {
            w->cbSelectAll->click();
            return;
        }
        TDataSet *ds = w->listQuery();
        for (const QString &family : marked)
            for (int r = 0; r < ds->rowCount(); ++r)
                if (ds->value(r, QStringLiteral("Family")).toString().trimmed() == family)
                    w->gridModel()->setMarked(r, true);
    }
    // Reads the seats from the database rather than from the grid, keyed by trimmed family; NULL
    // and zero both count as no seat, so neither appears in the map.
    static QMap<QString, int> seats()
    {
        QMap<QString, int> out;
        QSqlQuery q(QStringLiteral("SELECT Family, IDIO FROM Ans_Student WHERE IDIO IS NOT NULL AND IDIO <> 0"));
        while (q.next())
            out.insert(q.value(0).toString().trimmed(), q.value(1).toInt());
        return out;
    }
    // Clears every seat, then restores the two the fixture always holds: 102 in the first class
    // and 5 in the second. init runs this before every test.
    static void resetSeats()
    {
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET IDIO = NULL")));
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET IDIO = 102 WHERE Family = 'ثابت'")));
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET IDIO = 5 WHERE Family = 'بيروني'")));
    }
    // The seats resetSeats leaves; every expected map is built on top of these.
    static QMap<QString, int> fixedSeats()
    {
        return {{QStringLiteral("ثابت"), 102}, {QStringLiteral("بيروني"), 5}};
    }

private Q_SLOTS:
    // Order matters here: the database and folder come first, then the templates are copied from
    // the program's own pRep folder, then the report hooks and station start before any rows are
    // inserted. IsAdmin is set so the edit buttons start enabled.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(programDir.isValid());
        TReport::setProgramDir(programDir.path());
        QVERIFY(QDir().mkpath(programDir.filePath(QStringLiteral("pRep"))));
        QVERIFY(QDir().mkpath(programDir.filePath(QStringLiteral("pImage"))));
        for (const QString &name : {QStringLiteral("KartJalase"), QStringLiteral("ListSandali"),
                                    QStringLiteral("ShomareSandali")})
            QVERIFY(QFile::copy(TestSupport::programDir() + QStringLiteral("/pRep/") + name + QStringLiteral(".html"),
                                programDir.filePath(QStringLiteral("pRep/") + name + QStringLiteral(".html"))));
        // One 60x80 image saved as pImage/1.jpg, named after member code 1, so a printed card set
        // holds exactly one image.
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(programDir.filePath(QStringLiteral("pImage/1.jpg"))));
        InstallReportHooks();
        startStation(this);
        LoginContext().IsAdmin = 1;

        school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('البرز') RETURNING Center_Id"));
        // The login context's center is the new school.
        LoginContext().CenterId = school;
        const int sh = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {school});
        const int re = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {sh});
        const int pa = insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'اول') RETURNING Paye_Id"), {re});
        const int alef = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'الف') RETURNING Class_Id"), {pa});
        const int be = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'ب') RETURNING Class_Id"), {pa});
        families = {QStringLiteral("باقري"), QStringLiteral("تهراني"), QStringLiteral("جعفري"), QStringLiteral("رضايي"),
                    QStringLiteral("زارعي"), QStringLiteral("سعيدي"), QStringLiteral("شريفي"), QStringLiteral("صادقي"),
                    QStringLiteral("حسني"), QStringLiteral("احمدي")};
        // Codes run 1..10 in the order of families. As text "10" sorts before "9"; as numbers it
        // sorts after, and the by-code case depends on that difference.
        for (int i = 0; i < families.size(); ++i)
            insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, FatherName, Class_Ref, Center_Ref)"
                                    " VALUES (0, ?, 'علي', ?, 'رضا', ?, ?) RETURNING Student_Id"),
                     {QString::number(i + 1), families.at(i), alef, school});
        // Code 11 in the first class, with no father name; resetSeats gives this student seat 102.
        insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_Ref, Center_Ref)"
                                " VALUES (0, '11', 'حسن', 'ثابت', ?, ?) RETURNING Student_Id"), {alef, school});
        // Code 12 in the second class; resetSeats gives this student seat 5.
        insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_Ref, Center_Ref)"
                                " VALUES (0, '12', 'حسين', 'بيروني', ?, ?) RETURNING Student_Id"), {be, school});
        // Two exams with Row 1 and 2; printedCards picks the second one in the combo.
        insertId(QStringLiteral("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonCode, AzmoonName) VALUES (?, 1, '1', 'ميان ترم') RETURNING Azmoon_Id"), {school});
        insertId(QStringLiteral("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonCode, AzmoonName) VALUES (?, 2, '2', 'پايان ترم') RETURNING Azmoon_Id"), {school});
    }

    // Each test starts from the two fixed seats only.
    void init() { resetSeats(); }

    // The draw is ours, not the standard library's: one seed gives these
    // numbers on every platform.
    void drawIsFixedBySeed()
    {
        // Going by these cases, the arguments are (from, to, count, seed): the same arguments give
        // the same list, and a different seed gives a different one.
        QCOMPARE(DrawSeatNumbers(1, 30, 10, 7), DrawSeatNumbers(1, 30, 10, 7));
        QCOMPARE(DrawSeatNumbers(1, 30, 10, 7), seed7);
        QVERIFY(DrawSeatNumbers(1, 30, 10, 7) != DrawSeatNumbers(1, 30, 10, 8));
        // A count equal to the size of the range 5..9 yields each number once, so after sorting
        // the list is exactly 5..9.
        QList<qlonglong> all = DrawSeatNumbers(5, 9, 5, 123);
        std::sort(all.begin(), all.end());
        QCOMPARE(all, (QList<qlonglong>{5, 6, 7, 8, 9}));
        // The range 5..8 holds only four numbers, so a request for five gives an empty list.
        QVERIFY(DrawSeatNumbers(5, 8, 5, 1).isEmpty());
        // When to is below from, the result is empty.
        QVERIFY(DrawSeatNumbers(9, 5, 1, 1).isEmpty());
        // A wide range costs nothing more than the seats drawn.
        QCOMPARE(DrawSeatNumbers(1, 2000000000, 3, 1).size(), 3);
    }

    // One row per press of BtnAssign: the method, the sequential start, the random from/to,
    // whether to order by code, the families to mark, the family=seat pairs expected on top of the
    // fixed seats, and a fragment of the single message expected.
    void numbering_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("byCode");
        QTest::addColumn<QStringList>("marked");   // in the order marked; "*" ticks select-all
        QTest::addColumn<QStringList>("expected"); // family=seat; empty: nothing written
        QTest::addColumn<QString>("message");      // part of the message shown; empty: none

        // Stored as int because that is the column's type; numbering casts it back to TNumbering.
        const int seq = TFrmAnsRepKartJalase::ntSequential, rnd = TFrmAnsRepKartJalase::ntRandom;
        // Sequential numbering from 201 follows the marking order, not the grid's: the third,
        // first and second students get 201, 202 and 203.
        QTest::newRow("from 201 over three, in the order marked")
            << seq << "201" << "1" << "1" << false
            << QStringList{QStringLiteral("جعفري"), QStringLiteral("باقري"), QStringLiteral("تهراني")}
            << QStringList{QStringLiteral("جعفري=201"), QStringLiteral("باقري=202"), QStringLiteral("تهراني=203")}
            << QString();
        // Select-all marks all eleven students in the class, including the holder of 102, whose
        // seat becomes 4; the seats follow the grid's family order.
        QTest::newRow("select-all follows the grid: family order")
            << seq << "1" << "1" << "1" << false << QStringList{QStringLiteral("*")}
            << QStringList{QStringLiteral("احمدي=1"), QStringLiteral("باقري=2"), QStringLiteral("تهراني=3"),
                           QStringLiteral("ثابت=4"), QStringLiteral("جعفري=5"), QStringLiteral("حسني=6"),
                           QStringLiteral("رضايي=7"), QStringLiteral("زارعي=8"), QStringLiteral("سعيدي=9"),
                           QStringLiteral("شريفي=10"), QStringLiteral("صادقي=11")}
            << QString();
        // Ordered by code, code 9 gets seat 9 and code 10 gets seat 10, and the holder of 102
        // (code 11) comes last. Text order would have put 10 and 11 before 2.
        QTest::newRow("select-all by code: 9 before 10")
            << seq << "1" << "1" << "1" << true << QStringList{QStringLiteral("*")}
            << QStringList{QStringLiteral("باقري=1"), QStringLiteral("تهراني=2"), QStringLiteral("جعفري=3"),
                           QStringLiteral("رضايي=4"), QStringLiteral("زارعي=5"), QStringLiteral("سعيدي=6"),
                           QStringLiteral("شريفي=7"), QStringLiteral("صادقي=8"), QStringLiteral("حسني=9"),
                           QStringLiteral("احمدي=10"), QStringLiteral("ثابت=11")}
            << QString();
        // Seats 101 and 102 for two students: 102 belongs to an unmarked student still in the
        // list, so nothing is written and the one message names that student.
        QTest::newRow("clash with a seat held outside the selection")
            << seq << "101" << "1" << "1" << false
            << QStringList{QStringLiteral("باقري"), QStringLiteral("تهراني")} << QStringList()
            << QStringLiteral("ثابت");
        // Seat 5 belongs to the student of the second class, who is outside the searched list, so
        // it is given again without a message and both students end up holding 5.
        QTest::newRow("a seat held in another class is no clash")
            << seq << "5" << "1" << "1" << false << QStringList{QStringLiteral("باقري")}
            << QStringList{QStringLiteral("باقري=5")} << QString();
        // An empty start is not an integer, so nothing is written.
        QTest::newRow("start not a number") << seq << "" << "1" << "1" << false
                                            << QStringList{QStringLiteral("باقري")} << QStringList()
                                            << QStringLiteral("عدد صحيح");
        // The range 1..2 holds two numbers for three marked students.
        QTest::newRow("range holds too few numbers")
            << rnd << "1" << "1" << "2" << false
            << QStringList{QStringLiteral("باقري"), QStringLiteral("تهراني"), QStringLiteral("جعفري")} << QStringList()
            << QStringLiteral("كافي");
        // From 9 to 5: the range runs backwards.
        QTest::newRow("to below from") << rnd << "1" << "9" << "5" << false << QStringList{QStringLiteral("باقري")}
                                       << QStringList() << QStringLiteral("كمتر");
        // A word in the range box fails the integer check, as does the fraction in the next row.
        QTest::newRow("range not a number") << rnd << "1" << QStringLiteral("ده") << "30" << false
                                            << QStringList{QStringLiteral("باقري")} << QStringList()
                                            << QStringLiteral("عدد صحيح");
        QTest::newRow("range with a fraction") << rnd << "1" << "1" << "2.5" << false
                                               << QStringList{QStringLiteral("باقري")} << QStringList()
                                               << QStringLiteral("عدد صحيح");
    }
    // Sets the window up from the row, presses BtnAssign inside a dialog scope, and then compares
    // the whole seat map, so a stray write to any student shows up.
    void numbering()
    {
        QFETCH(int, method);
        QFETCH(QString, start);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, byCode);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);

        QPointer<TFrmAnsRepKartJalase> w = openWindow();
        // Switches the numbering mode before any box is filled.
        w->setNumbering(TFrmAnsRepKartJalase::TNumbering(method));
        if (byCode)
            w->rbOrderCode->click();
        w->EdtAuto_Az->clear();
        w->EdtAuto_Az->setText(start);
        w->EdtRandom_Az->setText(from);
        w->EdtRandom_Ta->setText(to);
        mark(w, marked);
        // Opened after marking, so only the messages from the assignment are collected.
        MessageDlgScript::Scope scope;
        QTest::mouseClick(w->BtnAssign, Qt::LeftButton);

        // Each pair splits at '=' into family and seat; a pair for a family that holds a fixed
        // seat overrides it, as with the holder of 102 under select-all.
        QMap<QString, int> want = fixedSeats();
        for (const QString &pair : expected)
            want.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1).toInt());
        QCOMPARE(seats(), want);
        // On success there is no message and the marks are used up; on failure exactly one message
        // appears and it contains the fragment.
        if (message.isEmpty()) {
            QCOMPARE(scope.texts(), QStringList());
            // The grid shows the new seats and nothing stays marked.
            QCOMPARE(w->MarkedRows().size(), 0);
            QVERIFY(!w->cbSelectAll->isChecked());
        } else {
            QCOMPARE(scope.texts().size(), 1);
            QVERIFY2(scope.texts().first().contains(message), qPrintable(scope.texts().first()));
        }
        w->close();
    }

    // Random numbering with a fixed seed must hand out seed7 in marking order, give the same seats
    // when run again, and, with a range of exactly five numbers for five students, use each number
    // once.
    void randomSeatsAreDistinctAndFollowTheSeed()
    {
        QPointer<TFrmAnsRepKartJalase> w = openWindow();
        w->setNumbering(TFrmAnsRepKartJalase::ntRandom);
        // Switching to random fills 'to' with the list's size: the eleven students of the first
        // class.
        QCOMPARE(w->EdtRandom_Ta->text(), QStringLiteral("11"));   // the list's size by default
        w->EdtRandom_Az->setText(QStringLiteral("1"));
        w->EdtRandom_Ta->setText(QStringLiteral("30"));
        // Seed 7 with 1..30 over ten is the draw drawIsFixedBySeed pins down.
        w->RandomSeed = 7;
        mark(w, families);
        QVERIFY(w->AssignSeats());
        QMap<QString, int> first = seats();
        QList<qlonglong> got;
        for (const QString &family : families)
            got << first.value(family);
        // The k-th marked student gets the k-th number drawn.
        QCOMPARE(got, seed7);

        // Again with the same seed: the same seats.
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET IDIO = NULL WHERE Family <> 'ثابت' AND Family <> 'بيروني'")));
        // Requeries the list after the seats were changed directly in the database; the students
        // are then marked again and 'to' is set to 30 again before the second run.
        w->SrchFamilyChange();
        mark(w, families);
        w->EdtRandom_Ta->setText(QStringLiteral("30"));
        QVERIFY(w->AssignSeats());
        // The same seed gives the same map as the first run.
        QCOMPARE(seats(), first);

        // 5..9 over five: each number once.
        resetSeats();
        w->SrchFamilyChange();
        w->EdtRandom_Az->setText(QStringLiteral("5"));
        w->EdtRandom_Ta->setText(QStringLiteral("9"));
        // Seed 0 takes the clock, so only the set of seats is checked, not which student got
        // which.
        w->RandomSeed = 0;   // the clock's
        // Restores the class filter so the first five families are still in the list.
        w->SrchClass->setText(QStringLiteral("الف"));
        mark(w, families.mid(0, 5));
        QVERIFY(w->AssignSeats());
        QList<int> five;
        for (const QString &family : families.mid(0, 5))
            five << seats().value(family);
        std::sort(five.begin(), five.end());
        // The five numbers 5..9 for five students: each is used exactly once.
        QCOMPARE(five, (QList<int>{5, 6, 7, 8, 9}));
        w->close();
    }

    // A trigger makes the database refuse any change to the second student's seat, so a sequential
    // run over three marked students fails partway. AssignSeats must return false, show one error,
    // and leave every seat as it was, including the first student's 40, so no partial write
    // survives.
    void failedRunLeavesEverySeat()
    {
        // IS DISTINCT FROM lets an update that leaves the seat as it was pass, including NULL to
        // NULL, so only a real change to that one student's seat raises.
        QVERIFY(TestSupport::exec(QStringLiteral(
            "CREATE FUNCTION tst_refuse_seat() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
            " IF NEW.Family = 'تهراني' AND NEW.IDIO IS DISTINCT FROM OLD.IDIO THEN RAISE EXCEPTION 'seat refused'; END IF;"
            " RETURN NEW; END $$")));
        QVERIFY(TestSupport::exec(QStringLiteral(
            "CREATE TRIGGER tst_refuse_seat BEFORE UPDATE ON Ans_Student FOR EACH ROW EXECUTE FUNCTION tst_refuse_seat()")));
        // The first marked student is given 40 beforehand, so a write made before the refusal
        // would show up as a change.
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET IDIO = 40 WHERE Family = 'باقري'")));
        const QMap<QString, int> before = seats();

        QPointer<TFrmAnsRepKartJalase> w = openWindow();
        mark(w, {QStringLiteral("باقري"), QStringLiteral("تهراني"), QStringLiteral("جعفري")});
        w->EdtAuto_Az->setText(QStringLiteral("1"));
        {
            MessageDlgScript::Scope scope;
            QVERIFY(!w->AssignSeats());
            QCOMPARE(scope.texts().size(), 1);
            QVERIFY(scope.texts().first().startsWith(QStringLiteral("خطا در انتساب شماره صندلي")));
        }
        QCOMPARE(seats(), before);
        w->close();
        // Dropped so the later tests can write seats freely.
        QVERIFY(TestSupport::exec(QStringLiteral("DROP TRIGGER tst_refuse_seat ON Ans_Student")));
        QVERIFY(TestSupport::exec(QStringLiteral("DROP FUNCTION tst_refuse_seat()")));
    }

    // The answer given to the confirmation, and whether the seats should end up cleared.
    void clearingAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("yes") << int(mrOk) << true;
        QTest::newRow("no") << int(mrCancel) << false;
    }
    // Clears two marked students, one of them the holder of 102. The confirmation always appears;
    // only OK removes both seats, and the seat 5 in the other class stays either way.
    void clearingAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET IDIO = 7 WHERE Family = 'باقري'")));
        QPointer<TFrmAnsRepKartJalase> w = openWindow();
        mark(w, {QStringLiteral("باقري"), QStringLiteral("ثابت")});
        // The scope answers the question with the row's answer.
        MessageDlgScript::Scope scope({answer});
        QTest::mouseClick(w->BtnClear, Qt::LeftButton);
        QCOMPARE(scope.texts(), QStringList{QStringLiteral("آيا از حذف شماره صندلي اطمينان داريد ؟")});
        QMap<QString, int> want = fixedSeats();
        want.insert(QStringLiteral("باقري"), 7);
        if (cleared) {
            want.remove(QStringLiteral("باقري"));
            want.remove(QStringLiteral("ثابت"));
        }
        QCOMPARE(seats(), want);
        w->close();
    }

    // In manual mode EdtSeat writes the current row's seat on Enter and moves to the next row. A
    // seat held elsewhere in the list, or text that is not a number, is refused with a message and
    // nothing is written; an empty box removes the seat. The grid's IDIO cell follows the same
    // rules and can be edited only in manual mode.
    void manualSeats()
    {
        QPointer<TFrmAnsRepKartJalase> w = openWindow();
        w->setNumbering(TFrmAnsRepKartJalase::ntManual);
        QVERIFY(w->PnlManual->isVisible());
        TDataSet *list = w->listQuery();
        // Makes the first student the current row, the one EdtSeat edits.
        QVERIFY(list->locate(QStringLiteral("Family"), QStringLiteral("باقري")));
        MessageDlgScript::Scope scope;
        retype(w->EdtSeat, QStringLiteral("7"));
        QTest::keyClick(w->EdtSeat, Qt::Key_Return);
        QCOMPARE(seats().value(QStringLiteral("باقري")), 7);
        // Enter moved on to the next student.
        QCOMPARE(list->value(QStringLiteral("Family")).toString().trimmed(), QStringLiteral("تهراني"));

        // A seat already held in the list is refused; the old value stays.
        retype(w->EdtSeat, QStringLiteral("102"));
        QTest::keyClick(w->EdtSeat, Qt::Key_Return);
        // One message, naming the student who holds 102.
        QCOMPARE(scope.texts().size(), 1);
        QVERIFY(scope.texts().last().contains(QStringLiteral("ثابت")));
        QVERIFY(!seats().contains(QStringLiteral("تهراني")));
        // After the refusal the box shows the stored value, which is no seat.
        QCOMPARE(w->EdtSeat->text(), QString());
        // Text that is not a number is refused with a second message.
        retype(w->EdtSeat, QStringLiteral("x1"));
        QTest::keyClick(w->EdtSeat, Qt::Key_Return);
        QCOMPARE(scope.texts().size(), 2);
        QVERIFY(!seats().contains(QStringLiteral("تهراني")));

        // Empty is no seat, and no clash with other empty seats.
        QVERIFY(list->locate(QStringLiteral("Family"), QStringLiteral("باقري")));
        // Going back shows the stored 7. Emptying it writes no seat and raises no clash with the
        // many students who also have none.
        QCOMPARE(w->EdtSeat->text(), QStringLiteral("7"));
        retype(w->EdtSeat, QString());
        QTest::keyClick(w->EdtSeat, Qt::Key_Return);
        QCOMPARE(scope.texts().size(), 2);
        QVERIFY(!seats().contains(QStringLiteral("باقري")));

        // The grid's seat cell takes a seat the same way, clash check included.
        const int column = w->gridModel()->columnOfField(QStringLiteral("IDIO"));
        // Moves to the family's row, opens the cell editor, checks that the focused widget is a
        // QLineEdit inside the grid, replaces its text and commits with Enter.
        auto typeInCell = [&](const QString &family, const QString &seat) {
            QVERIFY(list->locate(QStringLiteral("Family"), family));
            const QModelIndex cell = w->gridModel()->index(list->currentRow(), column);
            w->DBGStd->setCurrentIndex(cell);
            w->DBGStd->edit(cell);
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(editor && w->DBGStd->isAncestorOf(editor));
            editor->selectAll();
            typeText(editor, seat);
            QTest::keyClick(editor, Qt::Key_Return);
        };
        typeInCell(QStringLiteral("جعفري"), QStringLiteral("12"));
        // QTRY polls until the commit, which may pass through the event loop, reaches the
        // database.
        QTRY_COMPARE(seats().value(QStringLiteral("جعفري")), 12);
        // The list's current row shows the new seat as well.
        QCOMPARE(w->listQuery()->value(QStringLiteral("IDIO")).toInt(), 12);
        // Seat 12 is now taken, so this raises a third message and writes nothing.
        typeInCell(QStringLiteral("رضايي"), QStringLiteral("12"));
        QTRY_COMPARE(scope.texts().size(), 3);
        QVERIFY(!seats().contains(QStringLiteral("رضايي")));
        // Out of manual numbering the cell is read only.
        w->setNumbering(TFrmAnsRepKartJalase::ntSequential);
        // After leaving manual mode, the seat cell of the first row carries no editable flag.
        QVERIFY(!(w->gridModel()->flags(w->gridModel()->index(0, column)) & Qt::ItemIsEditable));
        w->close();
    }

    // Three students with seats 31, 32 and 30 are printed as cards, as a seat list sorted by seat,
    // and as seat labels. Each print needs marks and uses them up, so every report is preceded by
    // marking.
    void printedCards()
    {
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET IDIO = 31 WHERE Family = 'باقري'")));
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET IDIO = 32 WHERE Family = 'جعفري'")));
        QVERIFY(TestSupport::exec(QStringLiteral("UPDATE Ans_Student SET IDIO = 30 WHERE Family = 'تهراني'")));
        QPointer<TFrmAnsRepKartJalase> w = openWindow();
        // Both exams are offered; index 1 is the second, whose name must appear on the cards.
        QCOMPARE(w->CmbAzmoonKart->count(), 2);
        w->CmbAzmoonKart->setCurrentIndex(1);
        // With nothing marked, PrepareReport fails before any report object exists.
        QVERIFY(!w->PrepareReport(QStringLiteral("KartJalase"), w->CmbAzmoonKart));   // nothing marked
        QVERIFY(!w->frxReport);

        const QStringList three = {QStringLiteral("جعفري"), QStringLiteral("باقري"), QStringLiteral("تهراني")};
        mark(w, three);
        QVERIFY(w->PrepareReport(QStringLiteral("KartJalase"), w->CmbAzmoonKart));
        const QString pdf = programDir.filePath(QStringLiteral("KartJalase.pdf"));
        QVERIFY(w->frxReport->exportPdf(pdf));
        keepPdf(pdf);
        // Three pages, one for each marked student.
        QCOMPARE(pdfPages(pdf), 3);    // a card per student
        const QString text = pdfText(pdf);
        // The text holds each family, each seat and the school name.
        for (const QString &s : three + QStringList{QStringLiteral("31"), QStringLiteral("32"), QStringLiteral("30"),
                                                    QStringLiteral("البرز")})
            QVERIFY2(text.contains(s), qPrintable(s));
        QVERIFY(text.contains(QStringLiteral("پايان")));
        // Only code 1 has a photo; no emblem beside the program.
        QCOMPARE(pdfImageCount(pdf), 1);
        // Marks are used up by the print.
        QCOMPARE(w->MarkedRows().size(), 0);
        // The cards laid out on one thread and on four read the same.
        QStringList byThreads;
        // The same report laid out with one thread and then four must give identical pages, and
        // text equal to the first export; the setting is then reset to 0.
        for (int threads : {1, 4}) {
            TReport::setLayoutThreads(threads);
            QVERIFY2(w->frxReport->prepare(), qPrintable(w->frxReport->lastError()));
            byThreads << programDir.filePath(QStringLiteral("KartJalase-%1.pdf").arg(threads));
            QVERIFY(w->frxReport->exportPdf(byThreads.last()));
        }
        TReport::setLayoutThreads(0);
        const QString differ = TestSupport::pdfPagesDiffer(byThreads.at(0), byThreads.at(1));
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
        QCOMPARE(pdfText(byThreads.at(0)), text);

        // The seat list, by seat, with its heading.
        mark(w, three);
        w->rbSortSeat->click();
        mark(w, three);
        w->EdtListSandaliTitle->setText(QStringLiteral("سالن شماره دو"));
        QVERIFY(w->PrepareReport(QStringLiteral("ListSandali"), w->CmbAzmoonKart));
        const QString list = programDir.filePath(QStringLiteral("ListSandali.pdf"));
        QVERIFY(w->frxReport->exportPdf(list));
        keepPdf(list);
        QCOMPARE(pdfPages(list), 1);
        const QString listText = pdfText(list);
        QVERIFY(listText.contains(QStringLiteral("سالن شماره دو")));
        // In the seat list, 30 comes before 31 and 31 before 32.
        QVERIFY(listText.indexOf(QStringLiteral("30")) < listText.indexOf(QStringLiteral("31")));
        QVERIFY(listText.indexOf(QStringLiteral("31")) < listText.indexOf(QStringLiteral("32")));

        mark(w, three);
        // The labels take their exam from CmbAzmoonSeat; there is one page per student.
        QVERIFY(w->PrepareReport(QStringLiteral("ShomareSandali"), w->CmbAzmoonSeat));
        const QString labels = programDir.filePath(QStringLiteral("ShomareSandali.pdf"));
        QVERIFY(w->frxReport->exportPdf(labels));
        keepPdf(labels);
        QCOMPARE(pdfPages(labels), 3);
        // Screenshots of both tabs of the window.
        shoot(w, QStringLiteral("FrmAnsRepKartJalase"));
        w->PageControl1->setCurrentIndex(1);
        shoot(w, QStringLiteral("FrmAnsRepKartJalase_print"));
        w->close();
    }

    // Non-admins get a disabled edit button but can still print. IsAdmin is set back to 1 for the
    // tests that follow.
    void editButtonsForAdministratorsOnly()
    {
        LoginContext().IsAdmin = 0;
        QPointer<TFrmAnsRepKartJalase> w = openWindow();
        QVERIFY(!w->BtnKartEdit->isEnabled());
        QVERIFY(w->BtnKartPrint->isEnabled());
        w->close();
        LoginContext().IsAdmin = 1;
        w = openWindow();
        QVERIFY(w->BtnKartEdit->isEnabled());
        w->close();
    }
};

QTEST_MAIN(TstSeatNumbering)
#include "tst_seatnumbering.moc"
