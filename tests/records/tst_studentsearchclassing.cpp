/*
 * Drives the student search window, the class assignment window and the member details window
 * against a database seeded once in initTestCase, and checks the rows shown, the database state
 * and the message boxes raised. Each slot opens its window and scripts message box answers through
 * MessageDlgScript::Scope. It then acts through the window's edit boxes or click handlers and
 * compares the outcome with direct SQL. The ids map ties each seeded family name to its Student_Id
 * so later slots can find rows. transfer and dischargeAndUndo put back the class and discharge
 * state they change, so the slots that follow see the seeded data again.
 */
#include "AnsLevelCombo.h"
#include "FrmAnsAnsSearch.h"
#include "FrmAnsClassing.h"
#include "FrmAnsClassingExtra.h"
#include "FrmList.h"
#include "KvpEditBox.h"
#include "MarkGridModel.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "RecordsFixture.h"
#include "ShellOpen.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace RecordsFixture;

// The student search, the class assignment window and the member details
// window on a real database. Two schools: "البرز" (the login's) with grade
// "سوم" > classes "الف" and "ب", and "دماوند" with grade "سوم ب" > "ج".
// Students' codes 12, 120, 312, 1234 and 100000 tell a prefix from a code
// that only holds 12; family names carry both forms of yeh and keh, a quote,
// a backslash, % and _. One student is discharged, one staff member shares
// the school.
class TstStudentSearchClassing : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // tmp becomes TMPDIR for the exports; program becomes the program folder, where details places
    // the photo files.
    QTemporaryDir tmp, program;
    // Filled by initTestCase: school is the login's center, other the second center, alef and be
    // the classes of the login school's grade, and jim the class of the other school's grade.
    int school = 0, other = 0, alef = 0, be = 0, jim = 0;
    // Family name to Student_Id, filled only by student(), so the staff member inserted directly
    // is not in it.
    QHash<QString, int> ids;

    // Expected as the last message text after a successful transfer or discharge.
    const QString done = QStringLiteral("عمليات با موفقيت انجام شد");

    // Sorts the names so the result does not depend on the window's row order. QString sorting
    // compares UTF-16 units, which is why search_data lists "زيرXخط" before "زير_خط" ('X' comes
    // before '_').
    static QStringList families(TDataSet *ds)
    {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->value(r, QStringLiteral("Family")).toString();
        out.sort();
        return out;
    }
    // Marks every row whose Family matches exactly, using qrStudent row numbers as grid rows; a
    // name not shown marks nothing.
    static void mark(TAnsStudentGridForm *w, const QString &family)
    {
        for (int r = 0; r < w->qrStudent->rowCount(); ++r)
            if (w->qrStudent->value(r, QStringLiteral("Family")).toString() == family)
                w->gridModel()->setMarked(r, true);
    }
    // Inserts a student (PersonType 0). An empty birth or out string becomes NULL, and a non-empty
    // out string makes the student discharged. The card number is code + 5000 as text, so code 12
    // gets "5012", which the card number search row looks for.
    int student(const QString &family, double code, int cls, int center, const QString &birth = QString(),
                const QString &out = QString())
    {
        const int id = insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, FatherName, Class_Ref,"
                                               " Center_Ref, BirthDate, OutPutDate, KartNumber, Password)"
                                               " VALUES (0, ?, 'دانش', ?, 'پدر', ?, ?, ?::timestamp, ?::timestamp, ?, '9999')"
                                               " RETURNING Student_Id"),
                                {code, family, cls, center, birth.isEmpty() ? QVariant() : QVariant(birth),
                                 out.isEmpty() ? QVariant() : QVariant(out), QString::number(qlonglong(code) + 5000)});
        // A repeated family would overwrite the earlier id; every seeded family differs.
        ids.insert(family, id);
        return id;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(tmp.isValid() && program.isValid());
        // On Unix QDir::tempPath reads TMPDIR, so files the windows write to the temporary folder
        // land in tmp and are removed with it.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        ProgramFolder::setPath(program.path());
        startStation(this);
        school = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('البرز') RETURNING Center_Id"));
        other = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('دماوند') RETURNING Center_Id"));
        // The search window limits itself to this center, which searchWindow checks against
        // Center_Ref = school.
        LoginContext().CenterId = school;
        // Builds a Shakhe > Reshte > Paye chain under a center and returns the Paye_Id that the
        // classes hang on.
        auto grade = [](int center, const QString &name) {
            const int sh = insertId(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {center});
            const int re = insertId(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {sh});
            return insertId(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, ?) RETURNING Paye_Id"), {re, name});
        };
        const int sevom = grade(school, QStringLiteral("سوم"));
        alef = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'الف') RETURNING Class_Id"), {sevom});
        be = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'ب') RETURNING Class_Id"), {sevom});
        // "ج" belongs to the other school's grade "سوم ب", the only grade that classingFilters'
        // grade search is expected to find.
        jim = insertId(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'ج') RETURNING Class_Id"),
                       {grade(other, QStringLiteral("سوم ب"))});
        // This birth date reads 1385/02/10 in the Jalali calendar, the form typed in search_data
        // and checked in searchWindow.
        student(QStringLiteral("كريمي"), 12, alef, school, QStringLiteral("2006-04-30"));
        student(QStringLiteral("کریمی"), 120, be, school);
        student(QStringLiteral("O'Brien"), 312, alef, school);
        student(QStringLiteral("back\\slash"), 1234, alef, school);
        student(QStringLiteral("صد%درصد"), 100000, be, school);
        student(QStringLiteral("زير_خط"), 77, be, school);
        student(QStringLiteral("زيرXخط"), 78, be, school);
        // Code 3120 holds 12 but does not start with it, and the row belongs to the other school,
        // so the search window never shows it.
        student(QStringLiteral("دماوندي"), 3120, jim, other);
        // Discharged and coded 121: it starts with 12 but stays out of every active-only list.
        student(QStringLiteral("ترخيصي"), 121, alef, school, QString(), QStringLiteral("2024-01-01"));
        // Staff member (PersonType 1) with code 125, left out of ids; details looks it up by code,
        // and the student lists leave it out.
        insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Family, Center_Ref) VALUES (1, 125, 'همكار', ?) RETURNING Student_Id"), {school});
    }

    void cleanup()
    {
        closeAllQueries();
        // IF EXISTS because only dischargeAndUndo creates this trigger; a slot that fails before
        // dropping it still leaves a clean table.
        TestSupport::exec(QStringLiteral("DROP TRIGGER IF EXISTS tst_fail ON Ans_Student"));
    }

    void search_data()
    {
        // box is the objectName passed to findChild, typed is the text entered, and expected is
        // the sorted family list.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // The seven active students of the login's school. The discharged student, the other
        // school's student and the staff member are all left out.
        const QStringList all = {QStringLiteral("O'Brien"), QStringLiteral("back\\slash"), QStringLiteral("زيرXخط"),
                                 QStringLiteral("زير_خط"), QStringLiteral("صد%درصد"), QStringLiteral("كريمي"),
                                 QStringLiteral("کریمی")};
        QTest::newRow("nothing typed: the school's active students") << "SrchCode" << "" << all;
        // Codes 12, 120 and 1234 start with 12. Code 312 only holds it, 121 is discharged and 3120
        // is in the other school.
        QTest::newRow("12 as a prefix of the code, not inside it") << "SrchCode" << "12"
            << QStringList{QStringLiteral("back\\slash"), QStringLiteral("كريمي"), QStringLiteral("کریمی")};
        QTest::newRow("a code with zeros") << "SrchCode" << "100000" << QStringList{QStringLiteral("صد%درصد")};
        // A quote must yield no rows and, as search() checks, no message box.
        QTest::newRow("a quote in the code box") << "SrchCode" << "'" << QStringList{};
        QTest::newRow("Arabic keh and yeh find both") << "SrchFamily" << "كري"
            << QStringList{QStringLiteral("كريمي"), QStringLiteral("کریمی")};
        QTest::newRow("Persian keh and yeh find both") << "SrchFamily" << "کری"
            << QStringList{QStringLiteral("كريمي"), QStringLiteral("کریمی")};
        // "ريمي" sits inside "كريمي" but not at its start, so family search matches a prefix only.
        QTest::newRow("a prefix only") << "SrchFamily" << "ريمي" << QStringList{};
        QTest::newRow("a quote") << "SrchFamily" << "O'" << QStringList{QStringLiteral("O'Brien")};
        QTest::newRow("a backslash") << "SrchFamily" << "back\\" << QStringList{QStringLiteral("back\\slash")};
        // If % were a LIKE wildcard here, "صد%" would still match, but so would other names; only
        // the literal row is expected.
        QTest::newRow("percent is literal") << "SrchFamily" << "صد%" << QStringList{QStringLiteral("صد%درصد")};
        // As a LIKE wildcard, _ would also match "زيرXخط"; only "زير_خط" is expected.
        QTest::newRow("underscore is literal") << "SrchFamily" << "زير_" << QStringList{QStringLiteral("زير_خط")};
        QTest::newRow("blanks add no term") << "SrchFamily" << "   " << all;
        // The four students seeded in class be.
        QTest::newRow("class") << "SrchClass" << "ب"
            << QStringList{QStringLiteral("زيرXخط"), QStringLiteral("زير_خط"), QStringLiteral("صد%درصد"), QStringLiteral("کریمی")};
        // 5012 is the card number student() derives from code 12 (12 + 5000).
        QTest::newRow("card number") << "SrchKart" << "5012" << QStringList{QStringLiteral("كريمي")};
        QTest::newRow("a valid birth date: that day") << "SrchBirth" << "1385/02/10" << QStringList{QStringLiteral("كريمي")};
        // An impossible or incomplete date must leave the list unfiltered rather than empty it.
        QTest::newRow("month 13 does not filter") << "SrchBirth" << "1385/13/10" << all;
        QTest::newRow("an incomplete date does not filter") << "SrchBirth" << "1385/02" << all;
    }
    void search()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QPointer<TFrmAnsAnsSearch> w = showWindow(new TFrmAnsAnsSearch);
        // Records every message box shown while typing; the check below requires none.
        MessageDlgScript::Scope answers;
        typeText(w->findChild<TKvpEditBox *>(box), typed);
        QVERIFY2(answers.texts().isEmpty(), qPrintable(answers.texts().join(u'\n')));
        QCOMPARE(families(w->qrStudent), expected);
        w->close();
        // Waits until the QPointer turns null, that is, until closing has deleted the window.
        QTRY_VERIFY(w.isNull());
    }

    // Opening writes one audit row; the grid shows codes as whole numbers
    // and dates as Jalali text; the exports are written and opened.
    void searchWindow()
    {
        // Counts audit rows before opening, so the "+ 1" check holds whatever earlier slots
        // logged.
        const int before = scalar(QStringLiteral("SELECT count(*) FROM Ans_Log WHERE xDescLog = 'جستجوي دانش آموزان'")).toInt();
        QPointer<TFrmAnsAnsSearch> w = showWindow(new TFrmAnsAnsSearch);
        shoot(w, QStringLiteral("FrmAnsAnsSearch"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Log WHERE xDescLog = 'جستجوي دانش آموزان'")).toInt(), before + 1);
        // Sorted by family name in the database's Persian order.
        QStringList shown;
        for (int r = 0; r < w->qrStudent->rowCount(); ++r)
            shown << w->qrStudent->value(r, QStringLiteral("Family")).toString();
        // The expected order comes from the database's own ORDER BY, so the check follows the
        // database collation rather than QString ordering.
        QCOMPARE(shown, column(QStringLiteral("SELECT Family FROM Ans_Student WHERE PersonType = 0 AND OutPutDate IS NULL"
                                              " AND Center_Ref = ? ORDER BY Family"), {school}));
        typeText(w->SrchCode, QStringLiteral("100000"));
        // Only one student matches 100000, so row 0 is that student and its code must read as the
        // whole number.
        QCOMPARE(w->gridModel()->index(0, 0).data().toString(), QStringLiteral("100000"));
        // Cleared first so "12" is not appended to "100000".
        w->SrchCode->clear();
        typeText(w->SrchCode, QStringLiteral("12"));
        // Finds the row with code 12; -1 leaves an invalid index, and the check below then fails.
        const int karimi = [&] {
            for (int r = 0; r < w->qrStudent->rowCount(); ++r)
                if (w->qrStudent->value(r, QStringLiteral("Code")).toInt() == 12)
                    return r;
            return -1;
        }();
        // Column 8 holds the birth date; endsWith allows text before the Jalali date.
        QVERIFY(w->gridModel()->index(karimi, 8).data().toString().endsWith(QStringLiteral("1385/02/10")));
        // Records the paths passed to ShellOpen while it is in scope.
        ShellOpen::Recorder opened;
        w->Html1->trigger();
        w->Excel1->trigger();
        // HTML first, then SYLK for the Excel action, each at the file name TFrmList gives for its
        // format.
        QCOMPARE(opened.paths(), QStringList({TFrmList::exportFileName(TFrmList::ExportHtml),
                                              TFrmList::exportFileName(TFrmList::ExportSylk)}));
        QFile html(opened.paths().first());
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(html.readAll());
        QVERIFY(page.contains(QStringLiteral("<table")));
        QVERIFY(page.contains(QStringLiteral("کد عضويت")));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void classingFilters()
    {
        QPointer<TFrmAnsClassing> w = showWindow(new TFrmAnsClassing);
        shoot(w, QStringLiteral("FrmAnsClassing"));
        // By default the list holds active students of every school, without staff.
        QVERIFY(!families(w->qrStudent).contains(QStringLiteral("ترخيصي")));
        QVERIFY(families(w->qrStudent).contains(QStringLiteral("دماوندي")));   // every school
        QVERIFY(!families(w->qrStudent).contains(QStringLiteral("همكار")));
        // rgSelect[1] lists only discharged students; rgSelect[2] lists all nine seeded students,
        // discharged included and staff still excluded.
        w->rgSelect[1]->click();
        QCOMPARE(families(w->qrStudent), QStringList{QStringLiteral("ترخيصي")});
        w->rgSelect[2]->click();
        QCOMPARE(w->qrStudent->rowCount(), 9);
        // Discharged rows are red, over the yellow of a mark.
        for (int r = 0; r < w->qrStudent->rowCount(); ++r) {
            const bool out = w->qrStudent->value(r, QStringLiteral("Family")).toString() == QStringLiteral("ترخيصي");
            w->gridModel()->setMarked(r, true);
            QCOMPARE(w->gridModel()->index(r, 1).data(Qt::BackgroundRole).value<QColor>(),
                     out ? QColor(Qt::red) : QColor(Qt::yellow));
        }
        shoot(w, QStringLiteral("FrmAnsClassing-all"));
        // Clears the marks so the filters below start unmarked.
        w->gridModel()->clearMarks();
        typeText(w->SrchPaye, QStringLiteral("سوم ب"));
        QCOMPARE(families(w->qrStudent), QStringList{QStringLiteral("دماوندي")});
        w->SrchPaye->clear();
        // rgSelect[2] is still chosen, so the discharged code 121 shows. Codes 312 and 3120 do not
        // start with 12.
        typeText(w->SrchCode, QStringLiteral("12"));
        QCOMPARE(families(w->qrStudent), QStringList({QStringLiteral("back\\slash"), QStringLiteral("ترخيصي"),
                                                      QStringLiteral("كريمي"), QStringLiteral("کریمی")}));
        w->close();
        QTRY_VERIFY(w.isNull());
        // Closing the window must also close the central center list.
        QVERIFY(!DMAnsMain->qrCenterList->isActive());
    }

    // The destination is the central class list's current row, untouched
    // combos included; both questions come, and Cancel at the second changes
    // nothing.
    void transfer()
    {
        QPointer<TFrmAnsClassing> w = showWindow(new TFrmAnsClassing);
        // Trimmed because the edit shows the class name without padding.
        const QString destination = DMAnsMain->qrClassList->value(QStringLiteral("ClassName")).toString().trimmed();
        const int destinationId = DMAnsMain->qrClassList->value(QStringLiteral("Class_Id")).toInt();
        QCOMPARE(w->edDestination->text(), destination);
        mark(w, QStringLiteral("زير_خط"));
        mark(w, QStringLiteral("صد%درصد"));
        {
            // Answers OK to the first question and Cancel to the second, so the student must stay
            // in class be.
            MessageDlgScript::Scope answers({mrOk, mrCancel});
            w->BtnEnteghalClick();
            QCOMPARE(answers.messages().size(), 2);
            // The second question quotes the destination class between " ** " markers.
            QVERIFY(answers.messages()[1].message.contains(QStringLiteral(" ** ") + destination + QStringLiteral(" ** ")));
            QCOMPARE(scalar(QStringLiteral("SELECT Class_Ref FROM Ans_Student WHERE Student_Id = ?"), {ids.value(QStringLiteral("زير_خط"))}).toInt(), be);
        }
        {
            // Two questions plus the final success message.
            MessageDlgScript::Scope answers({mrOk, mrOk, mrOk});
            w->BtnEnteghalClick();
            QCOMPARE(answers.texts().last(), done);
        }
        QCOMPARE(column(QStringLiteral("SELECT Class_Ref FROM Ans_Student WHERE Student_Id IN (?, ?)"),
                        {ids.value(QStringLiteral("زير_خط")), ids.value(QStringLiteral("صد%درصد"))}),
                 QStringList({QString::number(destinationId), QString::number(destinationId)}));
        // A successful transfer clears the marks.
        QCOMPARE(w->gridModel()->markedCount(), 0);

        // With no class to go to, nothing moves (the students would vanish).
        mark(w, QStringLiteral("زير_خط"));
        // Closing the central class list leaves no destination: only one message box comes and
        // Class_Ref stays set.
        DMAnsMain->qrClassList->close();
        {
            MessageDlgScript::Scope answers({mrOk, mrOk, mrOk});
            w->BtnEnteghalClick();
            QCOMPARE(answers.messages().size(), 1);
        }
        QVERIFY(!scalar(QStringLiteral("SELECT Class_Ref FROM Ans_Student WHERE Student_Id = ?"), {ids.value(QStringLiteral("زير_خط"))}).isNull());
        // Moves both students back to be for later slots; RETURNING 1 lets the update run through
        // scalar().
        scalar(QStringLiteral("UPDATE Ans_Student SET Class_Ref = ? WHERE Student_Id IN (?, ?) RETURNING 1"),
               {be, ids.value(QStringLiteral("زير_خط")), ids.value(QStringLiteral("صد%درصد"))});
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void dischargeAndUndo()
    {
        QPointer<TFrmAnsClassing> w = showWindow(new TFrmAnsClassing);
        const int a = ids.value(QStringLiteral("O'Brien")), b = ids.value(QStringLiteral("back\\slash"));
        // A failure on the second student changes neither; the marks stay
        // and the grid shows again.
        TestSupport::exec(QStringLiteral("CREATE OR REPLACE FUNCTION tst_fail() RETURNS trigger LANGUAGE plpgsql AS $$"
                                         " BEGIN IF NEW.Student_Id = %1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$")
                              .arg(b));
        TestSupport::exec(QStringLiteral("CREATE TRIGGER tst_fail BEFORE UPDATE ON Ans_Student FOR EACH ROW EXECUTE FUNCTION tst_fail()"));
        mark(w, QStringLiteral("O'Brien"));
        mark(w, QStringLiteral("back\\slash"));
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            // One question, then the error box carrying the trigger's text.
            w->BtnTarkhisClick();
            QCOMPARE(answers.messages().size(), 2);
            QVERIFY(answers.texts().last().contains(QStringLiteral("refused")));
        }
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE OutPutDate IS NOT NULL AND Student_Id IN (?, ?)"), {a, b}).toInt(), 0);
        QCOMPARE(w->gridModel()->markedCount(), 2);
        // After the failure the grid's controls must be enabled again.
        QVERIFY(!w->qrStudent->controlsDisabled());
        TestSupport::exec(QStringLiteral("DROP TRIGGER tst_fail ON Ans_Student"));

        // Server time minus a second gives a lower bound for OutPutDate that tolerates rounding.
        const QDateTime before = GetServerDate(QSqlDatabase::database()).addSecs(-1);
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BtnTarkhisClick();
            QCOMPARE(answers.texts().last(), done);
            QCOMPARE(answers.messages().last().title, QStringLiteral("توجه"));
        }
        QVERIFY(scalar(QStringLiteral("SELECT OutPutDate FROM Ans_Student WHERE Student_Id = ?"), {a}).toDateTime() >= before);
        // Discharged students leave the default active list.
        QVERIFY(!families(w->qrStudent).contains(QStringLiteral("O'Brien")));
        // The discharged list now holds O'Brien, back\slash and ترخيصي.
        w->rgSelect[1]->click();
        mark(w, QStringLiteral("O'Brien"));
        mark(w, QStringLiteral("back\\slash"));
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            // Both questions answered OK; only the database result is checked.
            w->BtnRetClick();
        }
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE OutPutDate IS NULL AND Student_Id IN (?, ?)"), {a, b}).toInt(), 2);
        // Returning both leaves only the seeded discharged student in this list.
        QCOMPARE(families(w->qrStudent), QStringList{QStringLiteral("ترخيصي")});
        // Nothing marked: nothing asked.
        {
            MessageDlgScript::Scope answers;
            // With no row marked, none of the three actions may raise a message box.
            w->BtnTarkhisClick();
            w->BtnRetClick();
            w->BtnEnteghalClick();
            QVERIFY(answers.messages().isEmpty());
        }
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // The details window finds the member by the code bound as a number and
    // takes a staff member's photo from pPrsImage.
    void details_data()
    {
        // code is passed as text, and photo is the expected file relative to the program folder,
        // empty when none is expected.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("photo");
        QTest::newRow("student with a photo") << "100000" << "صد%درصد" << "pImage/100000.jpg";
        // pImage/125.jpg also exists, but a staff member's photo must come from pPrsImage.
        QTest::newRow("staff photo from its own folder") << "125" << "" << "pPrsImage/125.jpg";
        QTest::newRow("student without a photo") << "12" << "" << "";
        QTest::newRow("unknown code") << "55555" << "" << "";
        // A quote makes the code no number, so nothing is found and the code box stays empty.
        QTest::newRow("not a number") << "1'2" << "" << "";
    }
    void details()
    {
        QFETCH(QString, code);
        QFETCH(QString, photo);
        // Rebuilt on every data row; mkpath and save simply overwrite what is already there.
        QDir(program.path()).mkpath(QStringLiteral("pImage"));
        QDir(program.path()).mkpath(QStringLiteral("pPrsImage"));
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        img.save(QDir(program.path()).filePath(QStringLiteral("pImage/100000.jpg")));
        img.save(QDir(program.path()).filePath(QStringLiteral("pPrsImage/125.jpg")));
        img.save(QDir(program.path()).filePath(QStringLiteral("pImage/125.jpg")));
        QString shownCode, shownPhoto;
        // Registered before ShowMemberDetails opens the dialog; the callback reads the shown code
        // and photo path, then sends Space to the dialog.
        whenShown<TFrmAnsClassingExtra>([&](TFrmAnsClassingExtra *d) {
            shoot(d, QStringLiteral("FrmAnsClassingExtra"));
            shownCode = d->box(QStringLiteral("Code"))->text();
            shownPhoto = d->photoFile();
            QTest::keyClick(d, Qt::Key_Space);
        });
        // An invalid id leaves the lookup to the code alone.
        ShowMemberDetails(code, QVariant());
        // Unknown and non-numeric codes show an empty code box; others show the code itself.
        QCOMPARE(shownCode, code.toInt() == 55555 || code.contains(u'\'') ? QString() : code);
        QCOMPARE(shownPhoto, photo.isEmpty() ? QString() : QDir(program.path()).filePath(photo));
    }

    // A staff member with a student's code: the id given by the caller decides who is shown.
    void detailsByIdWhenCodesAreShared()
    {
        // A staff member given code 12, the same as the student "كريمي".
        const int staff = insertId(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Family, FatherName, Center_Ref)"
                                                  " VALUES (1, 12, 'همكار', 'پدر همكار', ?) RETURNING Student_Id"),
                                   {school});
        auto fatherShown = [](const QVariant &id) {
            QString father;
            whenShown<TFrmAnsClassingExtra>([&](TFrmAnsClassingExtra *d) {
                father = d->box(QStringLiteral("FatherName"))->text();
                QTest::keyClick(d, Qt::Key_Space);
            });
            // The same code each time; only the id passed decides which row is shown.
            ShowMemberDetails(12, id);
            return father;
        };
        QCOMPARE(fatherShown(ids.value(QStringLiteral("كريمي"))), QStringLiteral("پدر"));
        QCOMPARE(fatherShown(staff), QStringLiteral("پدر همكار"));
        // Removes the extra staff row so code 12 is unique again.
        TestSupport::exec(QStringLiteral("DELETE FROM Ans_Student WHERE Student_Id = %1").arg(staff));
    }
};

QTEST_MAIN(TstStudentSearchClassing)
#include "tst_studentsearchclassing.moc"
