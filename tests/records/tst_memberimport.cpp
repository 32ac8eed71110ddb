/*
 * Tests bringing members in from sheets: TMemberImport is run directly on SheetTable tables built
 * in the tests, and the TFrmAnsGetFileListStdName window is driven with workbook files.
 * initTestCase creates the database, both data modules, the window registry and one school chain
 * ending in a single class, plus one job name. init deletes every member before each test.
 * student() gives a run set up for students going into that class, and member() stores an existing
 * member with known old values so a test can see what an update changes.
 */
#include <QtTest>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "FrmAnsGetFileListStdName.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MemberImport.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "RecordsWindows.h"
#include "SheetFixture.h"
#include "SheetReader.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;

// Members brought in from sheets on a real database. One school with one
// class; each test starts from no members. Sheets are built in the test as
// tables (the reader has its own tests); the window is driven with the shared
// member workbook in both file formats.
class TstMemberImport : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Program folder for the run and the place where the tests write their workbooks.
    QTemporaryDir dir;
    // Both data modules are created with the test object as parent, and the window and import rely
    // on them.
    TDMMain *dmMain = nullptr;
    TDMAnsMain *dm = nullptr;
    // Ids from initTestCase. Tests that switch LoginContext().CenterId set it back to center.
    int center = 0, classA = 0;

    static QString S(const char *text) { return QString::fromUtf8(text); }
    // The success message the window shows after an import.
    const QString done = S("عمليات با موفقيت خاتمه يافت.");

    // A sheet of the given data rows under twelve titles.
    static SheetTable sheet(const QList<QList<QVariant>> &rows)
    {
        // Titles "1" to "12". Each data row is then resized to twelve cells, so short rows get
        // null cells at the end and longer rows are cut.
        SheetTable t;
        for (int c = 1; c <= 12; ++c)
            t.titles << QString::number(c);
        t.rows = rows;
        for (auto &r : t.rows)
            r.resize(12);
        return t;
    }
    // A student run into classA of the school. Each field from FatherName up to FieldCount - 1 is
    // mapped to sheet column (field value + 1) and ticked only when allTicked is true. The tests
    // tick the columns they need with setColumn.
    TMemberImport student(bool allTicked = false)
    {
        TMemberImport run(QSqlDatabase::database());
        run.personType = 0;
        run.classId = classA;
        run.centerId = center;
        for (int f = TMemberImport::FatherName; f < TMemberImport::FieldCount; ++f)
            run.setColumn(TMemberImport::Field(f), f + 1, allTicked);
        return run;
    }
    // Stores a member with fixed old values and no class, and returns its Student_Id. An empty
    // card number is stored as a typed null. If the insert fails, a warning is logged and the
    // invalid value read back gives 0.
    int member(double code, int personType, const QString &name, const QString &kart = QString())
    {
        QSqlQuery q;
        q.prepare(S("INSERT INTO Ans_Student (Code, PersonType, Name, Family, FatherName, Mobile, Address, KartNumber,"
                    " ShiftName_Ref, Password, Center_Ref, Class_Ref) VALUES (?, ?, ?, 'قديمي', 'پدر قديم',"
                    " '09120000000', 'نشاني قديم', ?, 'صبح', '4321', ?, NULL) RETURNING Student_Id"));
        q.addBindValue(code);
        q.addBindValue(personType);
        q.addBindValue(name);
        q.addBindValue(kart.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(kart));
        q.addBindValue(center);
        if (!q.exec() || !q.next())
            qWarning() << q.lastError().text();
        return q.value(0).toInt();
    }
    // The Jalali text of a stored date with the right-to-left mark removed, so it compares equal
    // to plain strings like "1385/02/15".
    static QString jalali(const QVariant &v) { return DateToJalaliStr(v.toDateTime()).remove(RightToLeftMark); }

private Q_SLOTS:
    // The program folder is set before the data modules are created. The job name دبير is added
    // for the staff run in noClassWritesNothing.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(dir.isValid());
        ProgramFolder::setPath(dir.path());
        dmMain = new TDMMain(this);
        dm = new TDMAnsMain(this);
        registerRecordsWindows();
        center = scalar(S("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه') RETURNING Center_Id")).toInt();
        const int shakhe = scalar(S("INSERT INTO Ans_Shakhe (ShakheName, Center_Ref) VALUES ('ش', %1) RETURNING Shakhe_Id").arg(center)).toInt();
        const int reshte = scalar(S("INSERT INTO Ans_Reshte (ReshteName, Shakhe_Ref) VALUES ('ر', %1) RETURNING Reshte_Id").arg(shakhe)).toInt();
        const int paye = scalar(S("INSERT INTO Ans_Paye (PayeName, Reshte_Ref) VALUES ('پ', %1) RETURNING Paye_Id").arg(reshte)).toInt();
        classA = scalar(S("INSERT INTO Ans_Class (ClassName, Paye_Ref) VALUES ('اول الف', %1) RETURNING Class_Id").arg(paye)).toInt();
        QVERIFY(classA > 0);
        QVERIFY(exec(S("INSERT INTO Str_Job (JobName) VALUES ('دبير')")));
        LoginContext().CenterId = center;
        LoginContext().UserId = BuiltInAdminId;
    }
    // Every test starts with no members, so all counts in the tests start from what they insert.
    void init() { QVERIFY(exec(S("DELETE FROM Ans_Student"))); }

    void registeredForBothMemberLists()
    {
        // Creating the window by its class name must give a TFrmAnsGetFileListStdName.
        std::unique_ptr<QWidget> w(CreateFormByClass(S("TFrmAnsGetFileListStdName"), nullptr));
        QVERIFY(qobject_cast<TFrmAnsGetFileListStdName *>(w.get()));
    }

    // The shared workbook through the window, every column ticked: Persian
    // text kept letter for letter, codes and card numbers as typed, the three
    // ways a birth date arrives.
    void windowImportsWorkbook_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("xlsx") << S("xlsx");
        QTest::newRow("xls") << S("xls");
    }
    // The xls fixture is read from the source tree. For xlsx, the same workbook is written to dir
    // first, so both formats must give the same three members.
    void windowImportsWorkbook()
    {
        QFETCH(QString, format);
        QString path = TestSupport::sourceDir() + S("/tests/platform/fixtures/members.xls");
        if (format == QLatin1String("xlsx")) {
            path = dir.filePath(S("members.xlsx"));
            QVERIFY(SheetFixture::writeXlsx(path, SheetFixture::memberWorkbook()));
        }
        TFrmAnsGetFileListStdName w;
        w.show();
        QVERIFY(w.OpenWorkbook(path));
        // The workbook has two sheets. Label13 and Label17 are expected to read 3 and 12, and the
        // first grid column title carries its column number.
        QCOMPARE(w.ComboBox1->count(), 2);
        QCOMPARE(w.Label13->text(), S("3"));
        QCOMPARE(w.Label17->text(), S("12"));
        QCOMPARE(w.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), S("كد عضويت(1)"));
        for (int f = 3; f < 12; ++f)
            w.fieldTick[f]->setChecked(true);
        // The class combo defaults to classA, the school's only class.
        QCOMPARE(w.cbClass->currentData().toInt(), classA);
        {
            MessageDlgScript::Scope answers;
            w.BitBtn1Click();
            QCOMPARE(answers.texts(), QStringList{done});
        }
        QSqlQuery q;
        // Sorted by Code, so the rows come back as 1001, then the second member, then the 12-digit
        // code 123456789012.
        QVERIFY(q.exec(S("SELECT Code, Name, Family, FatherName, Ident, MelliCode, BirthDate, Mobile, Address,"
                         " KartNumber, Student_Id, Password, Class_Ref, Center_Ref, PersonType"
                         " FROM Ans_Student ORDER BY Code")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 1001.0);
        QCOMPARE(q.value(1).toString(), S("علي"));
        QCOMPARE(q.value(3).toString(), S("حسن"));
        QCOMPARE(q.value(4).toString().trimmed(), S("123"));
        QCOMPARE(q.value(5).toString().trimmed(), S("0012345678"));
        QCOMPARE(jalali(q.value(6)), S("1385/02/15"));
        QCOMPARE(q.value(7).toString(), S("09121234567"));
        QCOMPARE(q.value(8).toString(), S("تهران، خيابان آزادي"));
        QCOMPARE(q.value(9).toString(), S("00123"));   // a card keeps its leading zeros
        // With no password column, the password is the default derived from the code "1001".
        QCOMPARE(q.value(11).toString(), TDMAnsMain::DefaultTelPassword(S("1001")));
        QCOMPARE(q.value(12).toInt(), classA);
        QCOMPARE(q.value(13).toInt(), center);
        QCOMPARE(q.value(14).toInt(), 0);
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), S("مریم"));
        QCOMPARE(q.value(2).toString(), S("کریمی"));
        QCOMPARE(jalali(q.value(6)), S("1386/07/03"));
        QCOMPARE(q.value(9).toString(), q.value(10).toString());   // no card: its own id
        QVERIFY(q.next());
        QCOMPARE(qint64(q.value(0).toDouble()), Q_INT64_C(123456789012));
        QCOMPARE(q.value(1).toString(), S("سارا"));
        // This member's birth date arrives as a Gregorian date and is stored as 2007-03-21.
        QCOMPARE(q.value(6).toDateTime().date(), QDate(2007, 3, 21));
        QCOMPARE(q.value(9).toString(), S("55"));
        QVERIFY(!q.next());
        QVERIFY(w.Memo1->toPlainText().contains(S("تعداد ركورد درج شده : 3")));
        // Screenshots are saved only when TELVARINO_SHOTS names a folder: the import page for this
        // format, then the log page.
        if (qEnvironmentVariableIsSet("TELVARINO_SHOTS")) {
            const QString shots = qEnvironmentVariable("TELVARINO_SHOTS");
            w.grab().save(shots + S("/memberimport_%1.png").arg(format));
            w.PageControl1->setCurrentIndex(1);
            w.grab().save(shots + S("/memberimport_log.png"));
        }
        w.close();
    }

    // A file that cannot be read leaves no sheet on the window.
    void windowRefusesDamagedFile()
    {
        // Writes only the first 3000 bytes of the xls fixture, so the file can no longer be read.
        QFile in(TestSupport::sourceDir() + S("/tests/platform/fixtures/members.xls"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString path = dir.filePath(S("cut.xls"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(in.readAll().left(3000));
        out.close();
        TFrmAnsGetFileListStdName w;
        w.show();
        MessageDlgScript::Scope answers;
        QVERIFY(!w.OpenWorkbook(path));
        QCOMPARE(answers.texts(), QStringList{SheetWorkbook::problemMessage(SheetWorkbook::Damaged)});
        QCOMPARE(w.ComboBox1->count(), 0);
        QCOMPARE(w.DBGrid1->model()->rowCount(), 0);
        // Importing with no sheet loaded gives the empty-list message. last() is used because the
        // damage message came first in the same scope.
        w.BitBtn1Click();
        QCOMPARE(answers.texts().last(), S("اطلاعاتي در ليست موجود نيست !"));
        w.close();
    }

    // An update writes the ticked columns (and kind, class, school, SMS flag)
    // and leaves the rest, the name and the password as stored; it finds only
    // a member of the chosen kind.
    void updateSetsTickedColumnsOnly()
    {
        // A student with code 1001 and a staff member with code 2002 already exist. The run ticks
        // only FatherName and asks for updates.
        const int old = member(1001, 0, S("قبلي"), S("77"));
        const int staff = member(2002, 1, S("کارمند"), S("88"));
        TMemberImport run = student();
        run.setColumn(TMemberImport::FatherName, 4, true);
        run.updateExisting = true;
        const SheetTable t = sheet({{S("1001"), S("نو"), S("نو"), S("پدر نو")},
                                    {S("2002"), S("دانش"), S("آموز"), S("پدر")}});
        // 1001 is updated. 2002 is inserted as a new student because the update only looks for
        // members of the run's kind, which gives 1 updated and 1 inserted.
        QCOMPARE(run.execute(t), TMemberImport::Done);
        QCOMPARE(run.updated(), 1);
        QCOMPARE(run.inserted(), 1);
        QSqlQuery q;
        QVERIFY(q.exec(S("SELECT Name, Family, FatherName, Mobile, Address, KartNumber, ShiftName_Ref, Password,"
                         " Class_Ref FROM Ans_Student WHERE Student_Id = %1").arg(old)) && q.next());
        // The name and family stay as stored even though the sheet gives new ones, because those
        // fields are not updated. Mobile, address, card, shift and password also stay, while the
        // class is set to classA.
        QCOMPARE(q.value(0).toString(), S("قبلي"));
        QCOMPARE(q.value(1).toString(), S("قديمي"));
        QCOMPARE(q.value(2).toString(), S("پدر نو"));
        QCOMPARE(q.value(3).toString(), S("09120000000"));
        QCOMPARE(q.value(4).toString(), S("نشاني قديم"));
        QCOMPARE(q.value(5).toString(), S("77"));
        QCOMPARE(q.value(6).toString(), S("صبح"));
        QCOMPARE(q.value(7).toString().trimmed(), S("4321"));
        QCOMPARE(q.value(8).toInt(), classA);
        // The staff member with code 2002 stays staff and unchanged; a student gets the code.
        QCOMPARE(scalar(S("SELECT PersonType || ' ' || FatherName FROM Ans_Student WHERE Student_Id = %1").arg(staff)).toString(),
                 S("1 پدر قديم"));
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student WHERE Code = 2002 AND PersonType = 0")).toInt(), 1);
    }

    // Rows the run skips are logged; a code twice in one sheet is inserted
    // once and then updated, or skipped, as asked.
    void skippedRowsAndRepeatedCodes_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("father");
        QTest::newRow("update asked") << true << S("دوم");
        QTest::newRow("no update") << false << S("اول");
    }
    // Code 500 appears twice: the first row inserts it, and the second either updates the father's
    // name to دوم or is skipped, leaving اول.
    void skippedRowsAndRepeatedCodes()
    {
        QFETCH(bool, update);
        QFETCH(QString, father);
        TMemberImport run = student();
        run.setColumn(TMemberImport::FatherName, 4, true);
        run.updateExisting = update;
        // Row 501 has a blank name and no family and is skipped. The last row has no code, is
        // logged and is still stored with code 0.
        const SheetTable t = sheet({{S("500"), S("الف"), S("ب"), S("اول")},
                                    {S("500"), S("الف"), S("ب"), S("دوم")},
                                    {S("501"), S(" "), QVariant(), S("x")},
                                    {QVariant(), S("بي"), S("کد"), S("y")}});
        QCOMPARE(run.execute(t), TMemberImport::Done);
        QCOMPARE(scalar(S("SELECT FatherName FROM Ans_Student WHERE Code = 500")).toString(), father);
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), 2);   // 500 and the one without code
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student WHERE Code = 0")).toInt(), 1);
        const QString log = run.log().join(QLatin1Char('\n'));
        QVERIFY(log.contains(S("نام و نام خانوادگي مشخص نيست : 501")));
        QVERIFY(log.contains(S("كد عضويت مشخص نيست : بي کد")));
    }

    // Any bad row stops the run before anything is written; the log names
    // every one by its sheet row (titles are row 1).
    void badRowsWriteNothing()
    {
        // A staff member already holds card 4455, so a sheet row using it collides with another
        // member.
        member(9000, 1, S("دارنده"), S("4455"));
        TMemberImport run = student();
        run.setColumn(TMemberImport::BirthDate, 7, true);
        run.setColumn(TMemberImport::KartNumber, 12, true);
        QList<QList<QVariant>> rows;
        // Six rows with codes 100 to 105 and cards 10 to 15. rows[i] is sheet row i + 2, since row
        // 1 holds the titles, so rows[1] (card 11) is sheet row 3.
        for (int i = 0; i < 6; ++i)
            rows.append({QString::number(100 + i), S("نام"), S("خانواده"), {}, {}, {}, S("1380/01/01"), {}, {}, {}, {},
                         QString::number(10 + i)});
        rows[1][6] = S("1380/13/40");          // sheet row 3
        rows[3][11] = S("4455");               // sheet row 5: another member's card
        rows[5][11] = S("11");                 // sheet row 7: the card of sheet row 3
        QCOMPARE(run.execute(sheet(rows)), TMemberImport::BadRows);
        // The three bad rows are sheet rows 3, 5 and 7. Only the staff member from above is left
        // in the table.
        QCOMPARE(run.badRowCount(), 3);
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), 1);
        const QString log = run.log().join(QLatin1Char('\n'));
        QVERIFY2(log.contains(S("رديف 3 : تاريخ تولد «1380/13/40» خوانا نيست.")), qPrintable(log));
        QVERIFY(log.contains(S("رديف 5 : شماره کارت «4455» از آن عضو ديگري است.")));
        QVERIFY(log.contains(S("رديف 7 : شماره کارت «11» در رديف 3 هم آمده است.")));

        // Through the window the office is told how many rows are bad.
        TFrmAnsGetFileListStdName w;
        const QString path = dir.filePath(S("bad.xlsx"));
        // A second sheet whose row for code 2 has the birth text "سال نو", which cannot be read.
        // Ticking fieldTick[6] makes it the one bad row reported.
        QList<QList<QVariant>> cells{{S("كد"), S("نام"), S("فاميل"), S("پدر"), S("ش"), S("م"), S("تولد")}};
        cells.append({1, S("الف"), S("ب"), {}, {}, {}, S("1380/01/01")});
        cells.append({2, S("ج"), S("د"), {}, {}, {}, S("سال نو")});
        QVERIFY(SheetFixture::writeXlsx(path, {{S("s"), cells}}));
        w.show();
        QVERIFY(w.OpenWorkbook(path));
        w.fieldTick[6]->setChecked(true);
        MessageDlgScript::Scope answers;
        w.BitBtn1Click();
        QCOMPARE(answers.texts(), QStringList{S("1 رديف از فايل اشکال دارد و اطلاعاتي منتقل نشد.\n"
                                                "رديف ها در صفحه ديباگ آمده اند.")});
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), 1);
        w.close();
    }

    // Students with no class to go into are refused before anything is
    // written, as new rows and as updates; staff need no class.
    void noClassWritesNothing()
    {
        // Student 7 already sits in classA. A student run with no class and updates turned on must
        // be refused as a whole, leaving both the insert of 8 and the update of 7 undone.
        const int old = member(7, 0, S("قديمي"));
        QVERIFY(exec(S("UPDATE Ans_Student SET Class_Ref = %1 WHERE Student_Id = %2").arg(classA).arg(old)));
        const SheetTable t = sheet({{S("7"), S("الف"), S("ب")}, {S("8"), S("ج"), S("د")}});
        TMemberImport run = student();
        run.classId = 0;
        run.updateExisting = true;
        QCOMPARE(run.execute(t), TMemberImport::NoClass);
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), 1);
        QCOMPARE(scalar(S("SELECT Class_Ref FROM Ans_Student WHERE Student_Id = %1").arg(old)).toInt(), classA);
        // The same sheet as staff with no class succeeds. Updates only find members of the run's
        // kind, so codes 7 and 8 are both stored as new staff, giving 2.
        TMemberImport staff = student();
        staff.personType = 1;
        staff.classId = 0;
        staff.jobName = S("دبير");
        QCOMPARE(staff.execute(t), TMemberImport::Done);
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student WHERE PersonType = 1")).toInt(), 2);

        // A school without classes: the window says what is missing and
        // never "عمليات با موفقيت خاتمه يافت.".
        QVERIFY(exec(S("DELETE FROM Ans_Student")));
        // A school with no classes, so the window's class combo is empty. CenterId is set back to
        // center at the end.
        const int bare = scalar(S("INSERT INTO Ans_Center (CenterName) VALUES ('بي كلاس') RETURNING Center_Id")).toInt();
        LoginContext().CenterId = bare;
        const QString path = dir.filePath(S("noclass.xlsx"));
        QVERIFY(SheetFixture::writeXlsx(path, {{S("s"), {{S("كد"), S("نام"), S("فاميل")}, {1, S("الف"), S("ب")}}}}));
        {
            TFrmAnsGetFileListStdName w;
            w.show();
            QVERIFY(w.OpenWorkbook(path));
            QCOMPARE(w.cbClass->count(), 0);
            MessageDlgScript::Scope answers;
            w.BitBtn1Click();
            QCOMPARE(answers.texts().size(), 1);
            QVERIFY2(answers.texts().first().contains(S("كلاس دانش آموزان انتخاب نشده است")), qPrintable(answers.texts().first()));
            QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), 0);
            w.close();
        }
        LoginContext().CenterId = center;
    }

    // A database error rolls back the rows before it and names its row.
    void databaseErrorRollsBack()
    {
        // The second row's 60-letter name makes the database refuse the insert. failedRow counts
        // the titles as row 1, so it gives 3, and the first row is rolled back too.
        TMemberImport run = student();
        const SheetTable t = sheet({{S("1"), S("الف"), S("ب")},
                                    {S("2"), QString(60, QChar(0x0627)), S("د")}});
        QCOMPARE(run.execute(t), TMemberImport::DatabaseError);
        QCOMPARE(run.failedRow(), 3);
        QVERIFY(!run.databaseError().isEmpty());
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), 0);
    }

    void columnBeyondSheetWritesNothing()
    {
        TMemberImport run = student();
        // Column 13 lies beyond the twelve columns of the sheet, so the run refuses before writing
        // anything.
        run.setColumn(TMemberImport::Address, 13, true);
        QCOMPARE(run.execute(sheet({{S("1"), S("الف"), S("ب")}})), TMemberImport::BadColumns);
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), 0);
    }

    // Without a card column, new members get the next card numbers in turn
    // from the highest of the active members.
    void cardNumbersCountedUp()
    {
        // The highest numeric card is 40, and "کارت" is not a number and is passed over, so the
        // two new members get 41 and 42 in code order.
        member(1, 1, S("الف"), S("40"));
        member(2, 1, S("ب"), S("کارت"));   // not a number: passed over
        TMemberImport run = student();
        QCOMPARE(run.execute(sheet({{S("10"), S("ج"), S("د")}, {S("11"), S("ه"), S("و")}})), TMemberImport::Done);
        QCOMPARE(TestSupport::scalar(S("SELECT string_agg(KartNumber, ',' ORDER BY Code) FROM Ans_Student"
                                       " WHERE Code >= 10")).toString(), S("41,42"));
    }

    void readBirthDate_data()
    {
        QTest::addColumn<QString>("text");
        // "" expects the zero date (IsZeroDate but not null), and "-" expects a null QDateTime for
        // text that cannot be read.
        QTest::addColumn<QString>("expected");   // Jalali text, "" for the zero date, "-" for no date
        QTest::newRow("year first") << S("1385/02/15") << S("1385/02/15");
        QTest::newRow("year first, short parts") << S("1385/2/5") << S("1385/02/05");
        QTest::newRow("day first as in the old help line") << S("15/02/1385") << S("1385/02/15");
        QTest::newRow("two-digit year") << S("85/02/15") << S("1385/02/15");
        QTest::newRow("dashes") << S("1385-02-15") << S("1385/02/15");
        QTest::newRow("empty") << S("  ") << S("");
        QTest::newRow("month 13") << S("1385/13/01") << S("-");
        QTest::newRow("30 Esfand of a common year") << S("1402/12/30") << S("-");
        QTest::newRow("words") << S("اول فروردين") << S("-");
        QTest::newRow("three-digit last part") << S("1385/02/150") << S("-");
    }
    void readBirthDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Called as a static function, with no run or database involved.
        const QDateTime d = TMemberImport::readBirthDate(text);
        if (expected == QLatin1String("-"))
            QVERIFY(d.isNull());
        else if (expected.isEmpty())
            QVERIFY(IsZeroDate(d) && !d.isNull());
        else
            QCOMPARE(DateToJalaliStr(d).remove(RightToLeftMark), expected);
    }
};

// Builds the test's main function, which runs every slot of TstMemberImport in order.
QTEST_MAIN(TstMemberImport)
#include "tst_memberimport.moc"
