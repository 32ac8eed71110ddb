// The workbook imports (scores, check-list items, the lesson catalogue) and
// the score-entry sheet, on a real database. Fixture: two schools; the login
// school has a class with students 1001 (Rezaei), 1002 (Ahmadi), a
// discharged 1003 and a staff member 2001; the other school has its own
// student 1001 and its own exam E9. Lessons L100 and L200; two levels and an
// item of L100 with organisation codes for descriptive scores. Every sheet is
// written here with libxlsxwriter.
#include "DateEdit.h"
#include "FrmAnsGetFileScore.h"
#include "FrmAnsRepExcellScore.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ScoreSheetExport.h"
#include "SheetFixture.h"
#include "SheetImport.h"
#include "SheetReader.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The exact text the window is expected to show when a chosen column lies beyond the sheet;
// windowRefusesColumns compares it whole, so a change to the window's wording has to be made here
// as well.
const QString BadColumnsMessage = QString::fromUtf8("شماره ستون ها با ستون هاي شيت نمي خواند و اطلاعاتي منتقل نشد.\n"
                                                    "شرح آن در صفحه ديباگ آمده است.");

// Runs one prepared statement with positional binds and returns the first column of its first row;
// the fixture's inserts and deletes use RETURNING so that they also hand back a row to read.
QVariant scalar(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    // A failing statement is only warned about, not fatal: the caller gets an invalid QVariant,
    // whose toInt() is 0, so a failed fixture insert surfaces later as an id of 0.
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return {};
    }
    // A statement that succeeds but yields no row, such as a DELETE on an empty table, also
    // returns an invalid QVariant rather than an error.
    return q.next() ? q.value(0) : QVariant();
}

using Row = QList<QVariant>;
}

// All slots share one database created in initTestCase; init clears only Ans_Score before each
// slot, so lessons, items and login settings a slot adds stay for the slots after it unless that
// slot removes them.
class TstSheetImport : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Holds every workbook the tests write; sheetOf always writes sheet.xlsx, so each call
    // replaces the sheet of the call before.
    QTemporaryDir tmp;
    // Ids filled in by initTestCase and read by the later slots; they remain 0 until it has run.
    int school = 0, other = 0, year = 0, classId = 0, rezaei = 0, ahmadi = 0, examE1 = 0, examE2 = 0;

    // A one-sheet workbook of the titles and rows, read back as the import reads it.
    SheetTable sheetOf(const QList<Row> &rows, const Row &titles = {})
    {
        // With no titles given, the title row is code, score, lesson, ceiling, exam, which matches
        // setUp putting the ceiling at column 4 and the exam at 5, so import column numbers count
        // from 1 while SheetTable::text counts from 0.
        QList<Row> all{titles.isEmpty() ? Row{QStringLiteral("code"), QStringLiteral("score"), QStringLiteral("lesson"),
                                              QStringLiteral("ceiling"), QStringLiteral("exam")}
                                        : titles};
        // Data rows follow the title row, so the first data row is sheet row 2, which is the
        // number the refusal log lines begin with.
        all << rows;
        const QString path = tmp.filePath(QStringLiteral("sheet.xlsx"));
        // qFatal ends the whole run rather than failing one slot, since without a readable fixture
        // no check can be made.
        if (!SheetFixture::writeXlsx(path, {{QStringLiteral("Sheet1"), all}}))
            qFatal("cannot write the fixture");
        SheetWorkbook book;
        if (!book.open(path))
            qFatal("cannot read the fixture");
        // The table is returned by value, so it outlives the workbook object that read it.
        return book.sheet(0);
    }

    // Points an import at the login school and year with a fixed user, date and default exam E1;
    // when the flags turn the ceiling or exam column off, the import's own defaults apply, which
    // refusedRowAndRerun expects to give a ceiling of 20 and exam E1.
    void setUp(TScoreImport &run, bool withCeiling = true, bool withExam = true)
    {
        run.centerId = school;
        run.yearId = year;
        run.userId = 100100;
        // The stored DateNum of any row without a date column is expected to be this day,
        // 2024-10-01.
        run.defaultDate = QDate(2024, 10, 1);
        run.defaultExamId = examE1;
        run.setColumn(TScoreImport::Ceiling, 4, withCeiling);
        run.setColumn(TScoreImport::Exam, 5, withExam);
    }

    // Counts every stored score of every school and kind, which works because init empties the
    // table before each slot.
    int scoreCount() { return scalar(QStringLiteral("SELECT count(*) FROM Ans_Score")).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(tmp.isValid());
        // The data module is not kept in a variable; the Qt parent owns it and deletes it with the
        // test object.
        new TDMMain(this);
        school = scalar(QStringLiteral("INSERT INTO Ans_Center (CenterName, Dab) VALUES ('البرز', 1) RETURNING Center_Id")).toInt();
        other = scalar(QStringLiteral("INSERT INTO Ans_Center (CenterName, Dab) VALUES ('دماوند', 1) RETURNING Center_Id")).toInt();
        // Only the login school gets a year; the other school exists just to supply clashing
        // codes.
        year = scalar(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (?, '1403', 1) RETURNING xYear_Id"), {school}).toInt();
        // Inserts a fresh Shakhe, Reshte, Paye and Class chain for one center and returns the
        // class id, so the two schools share none of these rows.
        auto classOf = [](int center, const QString &name) {
            const int sh = scalar(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (?, 'نظري') RETURNING Shakhe_Id"), {center}).toInt();
            const int re = scalar(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (?, 'رياضي') RETURNING Reshte_Id"), {sh}).toInt();
            const int pa = scalar(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (?, 'اول') RETURNING Paye_Id"), {re}).toInt();
            return scalar(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, ?) RETURNING Class_Id"), {pa, name}).toInt();
        };
        classId = classOf(school, QStringLiteral("الف"));
        const int otherClass = classOf(other, QStringLiteral("ب"));
        // Inserts one person and returns its id; a class of 0 or less is bound as a typed NULL int
        // and a missing discharge date as a typed NULL QDateTime, so each bind keeps its column's
        // type.
        auto member = [](int type, double code, const QString &family, int cls, int center, const QVariant &out = {}) {
            return scalar(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, FatherName, Class_ref, Center_Ref, OutPutDate) "
                                         "VALUES (?, ?, 'علي', ?, 'حسن', ?, ?, ?) RETURNING Student_Id"),
                          {type, code, family, cls > 0 ? QVariant(cls) : QVariant(QMetaType::fromType<int>()), center,
                           out.isValid() ? out : QVariant(QMetaType::fromType<QDateTime>())}).toInt();
        };
        rezaei = member(0, 1001, QStringLiteral("رضايي"), classId, school);
        ahmadi = member(0, 1002, QStringLiteral("احمدي"), classId, school);
        // 1003 gets an OutPutDate, which makes this the discharged student that both the import
        // and the entry sheet must leave out.
        member(0, 1003, QStringLiteral("بهرامي"), classId, school, QDateTime(QDate(2024, 1, 1), QTime()));
        // PersonType 1 with no class: the staff member whose code the score import refuses.
        member(1, 2001, QStringLiteral("دبير"), 0, school);
        // Reuses code 1001 in the other school, so any lookup by code has to be limited to the
        // login school.
        member(0, 1001, QStringLiteral("ديگري"), otherClass, other);
        examE1 = scalar(QStringLiteral("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonCode, AzmoonName) VALUES (?, 1, 'E1', 'مستمر') RETURNING Azmoon_Id"), {school}).toInt();
        examE2 = scalar(QStringLiteral("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonCode, AzmoonName) VALUES (?, 2, 'E2', 'پاياني') RETURNING Azmoon_Id"), {school}).toInt();
        // E9 exists only in the other school; its id is never needed, only the fact that the login
        // school cannot use it.
        scalar(QStringLiteral("INSERT INTO Ans_Azmoon (Center_Ref, Row, AzmoonCode, AzmoonName) VALUES (?, 1, 'E9', 'ديگر') RETURNING Azmoon_Id"), {other});
        // LessonCode 7 and 8 are the local codes that the lesson column of checkListImport's sheet
        // refers to.
        scalar(QStringLiteral("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, LessonCode, Zarib, SmsName, Dab) VALUES "
                              "('L100', 'رياضي', '7', 2, 'rya', 1), ('L200', 'فيزيك', '8', 3, 'fiz', 1) RETURNING 1"));
        // ScoreCode_Sazman S1 and S2 are the organisation codes descriptiveScores puts in its
        // level column; S7 exists nowhere.
        scalar(QStringLiteral("INSERT INTO Ans_ScoreType (ScoreName, ScoreCode, ScoreValueAz, ScoreValueTa, ScoreCode_Sazman) VALUES "
                              "('خيلي خوب', 'ST1', 15, 20, 'S1'), ('قابل قبول', 'ST2', 10, 15, 'S2') RETURNING 1"));
        // The single item L100 starts with: local code C_L100_1 under organisation code K1.
        scalar(QStringLiteral("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListCode, CheckListName, CheckListCode_Sazman) "
                              "VALUES ('L100', 'C_L100_1', 'جمع', 'K1') RETURNING 1"));
    }

    // Only scores are cleared; the slots that change the catalogue undo their own rows at their
    // end.
    void init() { scalar(QStringLiteral("DELETE FROM Ans_Score RETURNING 1")); }

    // One sheet row through the numeric import: what is stored, or why not.
    void scoreRow_data()
    {
        // A row in the default column order of sheetOf: code, score, lesson, ceiling, exam.
        QTest::addColumn<Row>("row");
        QTest::addColumn<QVariant>("stored");   // the Num stored, or invalid when refused
        QTest::addColumn<QString>("reason");     // a part of the log line
        const QString L = QStringLiteral("L100"), E = QStringLiteral("E2");
        // A score given as text is cut, not rounded: 12.349 becomes 12.34, as windowTransfer also
        // expects 9.999 to become 9.99.
        QTest::newRow("cut from the text: 12.349 is 12.34") << Row{1001, QStringLiteral("12.349"), L, 20, E} << QVariant(12.34) << QString();
        QTest::newRow("12.2 stays 12.2") << Row{1001, 12.2, L, 20, E} << QVariant(12.2) << QString();
        // Persian digits and the Persian decimal separator are expected to read as the code 1001
        // and the score 17.5.
        QTest::newRow("Persian digits and separator") << Row{QStringLiteral("۱۰۰۱"), QStringLiteral("۱۷٫۵"), L, 20, E} << QVariant(17.5) << QString();
        // -1 is the one negative score taken; the -5 and -1.5 rows below are refused with the same
        // range reason.
        QTest::newRow("absent is -1") << Row{1001, -1, L, 20, E} << QVariant(-1.0) << QString();
        // A score equal to its ceiling is taken, while 20.01 against a ceiling of 20 is refused.
        QTest::newRow("the ceiling itself") << Row{1002, 10, L, 10, E} << QVariant(10.0) << QString();
        QTest::newRow("-5 refused") << Row{1001, -5, L, 20, E} << QVariant() << QStringLiteral("خارج از محدوده");
        QTest::newRow("-1.5 refused") << Row{1001, -1.5, L, 20, E} << QVariant() << QStringLiteral("خارج از محدوده");
        QTest::newRow("20.01 above the ceiling") << Row{1001, 20.01, L, 20, E} << QVariant() << QStringLiteral("خارج از محدوده");
        // A ceiling of 0 and a ceiling that is no number give the same reason.
        QTest::newRow("ceiling 0") << Row{1001, 0, L, 0, E} << QVariant() << QStringLiteral("سقف نمره");
        QTest::newRow("ceiling not a number") << Row{1001, 5, L, QStringLiteral("x"), E} << QVariant() << QStringLiteral("سقف نمره");
        QTest::newRow("score not a number") << Row{1001, QStringLiteral("غ"), L, 20, E} << QVariant() << QStringLiteral("نمره عدد نيست");
        QTest::newRow("empty score") << Row{1001, QVariant(), L, 20, E} << QVariant() << QStringLiteral("نمره وارد نشده");
        // A code that is text is refused with the code itself quoted in the log line.
        QTest::newRow("code that is text") << Row{QStringLiteral("كد"), 12, L, 20, E} << QVariant() << QStringLiteral("خطا در انتقال : كد");
        // A staff member and a discharged student are refused with the same reason, as if the code
        // did not exist.
        QTest::newRow("staff member") << Row{2001, 12, L, 20, E} << QVariant() << QStringLiteral("عدم وجود كد عضويت");
        QTest::newRow("discharged student") << Row{1003, 12, L, 20, E} << QVariant() << QStringLiteral("عدم وجود كد عضويت");
        // E9 exists in the database, but only for the other school, so it is refused here.
        QTest::newRow("another school's exam") << Row{1001, 12, L, 20, QStringLiteral("E9")} << QVariant() << QStringLiteral("كد آزمون");
        QTest::newRow("lesson not in the catalogue") << Row{1001, 12, QStringLiteral("L999"), 20, E} << QVariant() << QStringLiteral("كد درس");
    }
    void scoreRow()
    {
        QFETCH(Row, row);
        QFETCH(QVariant, stored);
        QFETCH(QString, reason);
        TScoreImport run(QSqlDatabase::database());
        setUp(run);
        // execute is expected to return Done even when its only row is refused; refusals are
        // counted and logged, they do not fail the run.
        QCOMPARE(run.execute(sheetOf({row})), TSheetImportRun::Done);
        if (!stored.isValid()) {
            QCOMPARE(scoreCount(), 0);
            QCOMPARE(run.refusedCount(), 1);
            // The log's first line must name sheet row 2, the single data row.
            QVERIFY2(run.log().first().startsWith(QStringLiteral("رديف 2 : ")), qPrintable(run.log().first()));
            QVERIFY2(run.log().first().contains(reason), qPrintable(run.log().first()));
            return;
        }
        // The lesson code is compared after rtrim, so trailing blanks in the stored code do not
        // matter.
        QSqlQuery q(QStringLiteral("SELECT Num, AzNum, Azmoon_Ref, Class_Ref, xYear_Ref, rtrim(LessonCodeAmoozesh_Ref), Student_Ref FROM Ans_Score"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), stored.toDouble());
        // The sheet's exam column (E2) wins over the default exam E1 that setUp set.
        QCOMPARE(q.value(2).toInt(), examE2);
        QCOMPARE(q.value(3).toInt(), classId);
        QCOMPARE(q.value(4).toInt(), year);
        QCOMPARE(q.value(5).toString(), QStringLiteral("L100"));
        // 1001 is also the other school's student: the login school's one gets it.
        QVERIFY(q.value(6).toInt() == rezaei || q.value(6).toInt() == ahmadi);
        QVERIFY(!q.next());
    }

    // A refused row is skipped, the rows around it stay; a rerun adds nothing.
    void refusedRowAndRerun()
    {
        // Three-column rows with the ceiling and exam columns turned off; the middle row's -5 is
        // refused and is logged as sheet row 3.
        const SheetTable sheet = sheetOf({{1001, 15, QStringLiteral("L100")},
                                          {1001, -5, QStringLiteral("L100")},
                                          {1002, 18.75, QStringLiteral("L200")}});
        TScoreImport first(QSqlDatabase::database());
        setUp(first, false, false);
        QCOMPARE(first.execute(sheet), TSheetImportRun::Done);
        QCOMPARE(first.storedCount(), 2);
        QCOMPARE(first.refusedCount(), 1);
        QVERIFY(first.log().first().startsWith(QStringLiteral("رديف 3 : ")));
        // Both stored rows carry the defaults: exam E1, ceiling 20 and the default date.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Score WHERE Azmoon_Ref = ? AND AzNum = 20 AND DateNum = '2024-10-01'"), {examE1}).toInt(), 2);

        // A second run of the same sheet must add nothing: the two rows already stored count as
        // unchanged, and the table still holds 2 rows.
        TScoreImport again(QSqlDatabase::database());
        setUp(again, false, false);
        QCOMPARE(again.execute(sheet), TSheetImportRun::Done);
        QCOMPARE(again.storedCount(), 0);
        QCOMPARE(again.unchangedCount(), 2);
        QCOMPARE(scoreCount(), 2);
    }

    // A column beyond the sheet stops the run before anything is read.
    void columnBeyondTheSheet()
    {
        TScoreImport run(QSqlDatabase::database());
        setUp(run, false, false);
        // Column 9 on a three-column sheet makes execute return BadColumns, with a first log line
        // naming column 9 and nothing stored.
        run.setColumn(TScoreImport::Date, 9, true);
        QCOMPARE(run.execute(sheetOf({{1001, 15, QStringLiteral("L100")}})), TSheetImportRun::BadColumns);
        QVERIFY(run.log().first().contains(QStringLiteral("ستون 9")));
        QCOMPARE(scoreCount(), 0);
    }

    // Levels of check-list items, by the organisation's codes.
    void descriptiveScores()
    {
        TScoreImport run(QSqlDatabase::database());
        setUp(run, false, false);
        // Descriptive mode reads an organisation level code and an item code in place of a numeric
        // score and a lesson; the titles put them in the second and third columns.
        run.descriptive = true;
        const Row titles{QStringLiteral("code"), QStringLiteral("level"), QStringLiteral("item")};
        // The first row is stored, S7 is an unknown level, and K9 is an unknown item; the log
        // lines follow the row order.
        QCOMPARE(run.execute(sheetOf({{1001, QStringLiteral("S1"), QStringLiteral("K1")},
                                      {1002, QStringLiteral("S7"), QStringLiteral("K1")},
                                      {1002, QStringLiteral("S2"), QStringLiteral("K9")}}, titles)),
                 TSheetImportRun::Done);
        QCOMPARE(run.storedCount(), 1);
        QCOMPARE(run.refusedCount(), 2);
        QVERIFY(run.log().at(0).contains(QStringLiteral("كد سطح")));
        QVERIFY(run.log().at(1).contains(QStringLiteral("كد زير درس")));
        // The descriptive row stores the level's name, the item's lesson L100 and a NULL Num.
        QSqlQuery q(QStringLiteral("SELECT ScoreName, rtrim(LessonCodeAmoozesh_Ref), Num FROM Ans_Score WHERE CheckList_Ref IS NOT NULL"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("خيلي خوب"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("L100"));
        QVERIFY(q.value(2).isNull());
    }

    // A file that is not a workbook is refused on opening, with a message.
    void damagedFile()
    {
        const QString path = tmp.filePath(QStringLiteral("damaged.xlsx"));
        // The content begins with the zip signature bytes but holds nothing else of a workbook.
        QVERIFY(TestSupport::writeFile(path, "PK\3\4 not really a workbook"));
        // answers collects every message the window shows while it lives; messages() is checked
        // after each action.
        MessageDlgScript::Scope answers;
        auto *w = new TFrmAnsGetFileScore;
        // A failed open is expected to show exactly one message and leave the sheet list empty.
        QVERIFY(!w->OpenWorkbook(path));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(w->ComboBox1->count(), 0);
        // The transfer then has nothing to read.
        w->BitBtn1Click();
        QCOMPARE(answers.messages().last().message, QStringLiteral("اطلاعاتي در ليست موجود نيست !"));
        // The window has no parent, so it is deleted by hand.
        delete w;
    }

    // The window's transfer: a column beyond the sheet is said, and nothing moves.
    void windowRefusesColumns()
    {
        const QString path = tmp.filePath(QStringLiteral("narrow.xlsx"));
        // A two-column sheet, narrower than the window's columns, so the transfer shows
        // BadColumnsMessage and stores nothing.
        QVERIFY(SheetFixture::writeXlsx(path, {{QStringLiteral("Sheet1"), {{QStringLiteral("code"), QStringLiteral("score")}, {1001, 12}}}}));
        MessageDlgScript::Scope answers;
        auto *w = new TFrmAnsGetFileScore;
        QVERIFY(w->OpenWorkbook(path));
        w->BitBtn1Click();
        QCOMPARE(answers.messages().last().message, BadColumnsMessage);
        QCOMPARE(scoreCount(), 0);
        delete w;
    }

    // The window's transfer with its defaults: the exam chosen in the box, the
    // date of the date box, the ceiling box; a ceiling box that is no number
    // above 0 is refused before anything runs.
    void windowTransfer()
    {
        // The window takes its school, year and user from LoginContext; these values stay set for
        // every slot after this one.
        LoginContext().CenterId = school;
        LoginContext().YearId = year;
        LoginContext().UserId = 100100;
        const QString path = tmp.filePath(QStringLiteral("window.xlsx"));
        QVERIFY(SheetFixture::writeXlsx(path, {{QStringLiteral("Sheet1"), {{QStringLiteral("code"), QStringLiteral("score"), QStringLiteral("lesson")},
                                                                           {1001, 8, QStringLiteral("L100")},
                                                                           {1002, 9.999, QStringLiteral("L100")}}}}));
        MessageDlgScript::Scope answers;
        auto *w = new TFrmAnsGetFileScore;
        w->show();
        QVERIFY(w->OpenWorkbook(path));
        // The exam box's item data are Azmoon ids, so findData(examE2) selects E2.
        w->cbAzmoon->setCurrentIndex(w->cbAzmoon->findData(examE2));
        // The date box takes a Persian calendar date; 1403/07/10 is expected to be stored as
        // 2024-10-01.
        w->edtDate->setText(QStringLiteral("1403/07/10"));
        // A ceiling of 0 is refused with a message before the import runs, so nothing is stored;
        // the second transfer uses 10.
        w->EdtSaghf->setText(QStringLiteral("0"));
        w->BitBtn1Click();
        QCOMPARE(answers.messages().last().message, QStringLiteral("سقف نمره بايد عددي بزرگتر از صفر باشد."));
        QCOMPARE(scoreCount(), 0);
        w->EdtSaghf->setText(QStringLiteral("10"));
        w->BitBtn1Click();
        QCOMPARE(answers.messages().last().message, QStringLiteral("عمليات با موفقيت خاتمه يافت."));
        // Both rows carry the exam chosen in the box, the ceiling of 10 from the box, the date
        // box's day and the login user.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Score WHERE Azmoon_Ref = ? AND AzNum = 10 "
                                       "AND DateNum = '2024-10-01' AND User_Ref = 100100"), {examE2}).toInt(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT Num FROM Ans_Score WHERE Student_Ref = ?"), {ahmadi}).toDouble(), 9.99);
        // Memo1 shows the run's log, including the count of successful transfers.
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("تعداد انتقال موفق : 2")));
        w->close();
    }

    // The entry sheet: the class's active students by family, whole-number
    // codes, and once filled in it comes back through the import.
    void entrySheetRoundTrip()
    {
        QList<QStringList> rows;
        QString error;
        // The lesson code is passed with a trailing blank; the sheet is still expected to show
        // L200 with no blank.
        QVERIFY2(ScoreSheetExport::readRows(classId, QStringLiteral("L200 "), examE2, rows, &error), qPrintable(error));
        const QString path = tmp.filePath(QStringLiteral("entry.xlsx"));
        QVERIFY2(ScoreSheetExport::writeSheet(path, ScoreSheetExport::titles(), rows, &error), qPrintable(error));

        SheetWorkbook book;
        QVERIFY(book.open(path));
        QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("Sheet1")});
        const SheetTable &sheet = book.sheet(0);
        QCOMPARE(sheet.titles, ScoreSheetExport::titles());
        // Only the two active students are listed, in family order: Ahmadi (1002) before Rezaei
        // (1001).
        QCOMPARE(sheet.rowCount(), 2);   // the discharged student is not on it
        QCOMPARE(sheet.text(0, 5), QStringLiteral("احمدي"));
        // Codes are bound as doubles in the fixture but must appear as whole numbers, 1002 and not
        // 1002.0.
        QCOMPARE(sheet.text(0, 3), QStringLiteral("1002"));
        QCOMPARE(sheet.text(1, 3), QStringLiteral("1001"));
        // The first three columns carry the lesson, the exam code and the exam's name.
        QCOMPARE(sheet.text(0, 0), QStringLiteral("L200"));
        QCOMPARE(sheet.text(0, 1), QStringLiteral("E2"));
        QCOMPARE(sheet.text(0, 2), QStringLiteral("پاياني"));

        // The teacher fills in the ceiling and the score.
        QList<Row> filled{Row(sheet.titles.cbegin(), sheet.titles.cend())};
        // Ahmadi, on sheet row 0, gets 9.5 and Rezaei gets -1, the absent mark.
        const QStringList scores{QStringLiteral("9.5"), QStringLiteral("-1")};
        // Copies the seven exported columns as text and then appends a ceiling of 10 and the
        // score, which become import columns 8 and 9; the title row above copies the export's
        // titles.
        for (int r = 0; r < sheet.rowCount(); ++r) {
            Row row;
            for (int c = 0; c < 7; ++c)
                row << sheet.text(r, c);
            row << QStringLiteral("10") << scores[r];
            filled << row;
        }
        // Replaces entry.xlsx with the filled sheet and reopens it with the same workbook object.
        QVERIFY(SheetFixture::writeXlsx(path, {{QStringLiteral("Sheet1"), filled}}));
        QVERIFY(book.open(path));
        TScoreImport run(QSqlDatabase::database());
        setUp(run);
        // These numbers count from 1: lesson at 1 is text column 0 and code at 4 is text column 3.
        run.setColumn(TScoreImport::Lesson, 1);
        run.setColumn(TScoreImport::Exam, 2, true);
        run.setColumn(TScoreImport::Code, 4);
        run.setColumn(TScoreImport::Ceiling, 8, true);
        run.setColumn(TScoreImport::Score, 9);
        // With every row valid, nothing is refused.
        QCOMPARE(run.execute(book.sheet(0)), TSheetImportRun::Done);
        QCOMPARE(run.refusedCount(), 0);
        // Ahmadi's row is stored under L200 and exam E2 with the ceiling of 10.
        QCOMPARE(scalar(QStringLiteral("SELECT Num FROM Ans_Score WHERE Student_Ref = ? AND AzNum = 10 AND Azmoon_Ref = ? "
                                       "AND LessonCodeAmoozesh_Ref = 'L200'"), {ahmadi, examE2}).toDouble(), 9.5);
        // Only one score per student exists, since init emptied the table and the sheet holds one
        // row each.
        QCOMPARE(scalar(QStringLiteral("SELECT Num FROM Ans_Score WHERE Student_Ref = ?"), {rezaei}).toDouble(), -1.0);
    }

    // A name typed without ".xlsx" gets it in the save dialog, so the dialog
    // asks before an existing sheet of that name is replaced.
    void entrySheetDialogAddsTheExtension()
    {
        // The same name sheetOf writes, now overwritten with plain text that is no workbook.
        const QString existing = tmp.filePath(QStringLiteral("sheet.xlsx"));
        QVERIFY(TestSupport::writeFile(existing, "old sheet"));
        TFrmAnsRepExcellScore w;
        QStringList asked;
        // choose queues the handling of the dialog and then calls AskFileName, which runs the
        // modal save dialog; the handler runs once that dialog's event loop has started, so
        // activeModalWidget is the file dialog.
        auto choose = [&](bool replace) {
            QTimer::singleShot(0, [&, replace] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                // The default suffix is what turns a typed sheet into sheet.xlsx.
                QCOMPARE(dialog->defaultSuffix(), QStringLiteral("xlsx"));
                dialog->setDirectory(tmp.path());
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                // Typed without an extension; with the suffix the name becomes the existing
                // sheet.xlsx, so accepting has to raise the replace question.
                name->setText(QStringLiteral("sheet"));
                // Queued before accept is called, so it runs inside the replace question's own
                // event loop; on No the file dialog stays open and is then rejected, making
                // AskFileName return an empty string.
                QTimer::singleShot(0, [&, dialog, replace] {
                    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    asked << (box ? box->text() : QString());
                    if (box)
                        box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                    if (!replace)
                        QTimer::singleShot(0, dialog, &QDialog::reject);
                });
                // accept is virtual, so QFileDialog's accept still runs through the QDialog
                // pointer and checks the typed name.
                static_cast<QDialog *>(dialog)->accept();   // the file dialog's own accept: checks the name
            });
            return w.AskFileName();
        };
        // Refusing to replace gives an empty name after one question that names sheet.xlsx.
        QCOMPARE(choose(false), QString());
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(QStringLiteral("sheet.xlsx")), qPrintable(asked.first()));
        // Agreeing returns the full path and asks a second time.
        QCOMPARE(choose(true), existing);
        QCOMPARE(asked.size(), 2);
        QFile old(existing);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old sheet"));   // asking wrote nothing
    }

    // A sheet that cannot be written leaves what was there and says why.
    void entrySheetFailureKeepsTheFile()
    {
        QString error;
        // A folder that does not exist makes writeSheet return false with a non-empty error.
        QVERIFY(!ScoreSheetExport::writeSheet(tmp.filePath(QStringLiteral("no/such/folder/entry.xlsx")),
                                              ScoreSheetExport::titles(), {}, &error));
        QVERIFY(!error.isEmpty());
        // Writing over an existing sheet replaces it whole.
        const QString path = tmp.filePath(QStringLiteral("old.xlsx"));
        // Writes one row and then no rows over the same file; only the header-only sheet must
        // remain.
        QVERIFY(ScoreSheetExport::writeSheet(path, ScoreSheetExport::titles(), {{QStringLiteral("a")}}, &error));
        QVERIFY(ScoreSheetExport::writeSheet(path, ScoreSheetExport::titles(), {}, &error));
        SheetWorkbook book;
        QVERIFY(book.open(path));
        QCOMPARE(book.sheet(0).rowCount(), 0);
        // No hidden files matching ".~*" may be left in the folder after the writes.
        QCOMPARE(QDir(tmp.path()).entryList({QStringLiteral(".~*")}, QDir::Hidden | QDir::Files), QStringList());
    }

    // Check-list items: local codes take the highest number + 1, a rerun adds
    // nothing, an unknown lesson only counts.
    void checkListImport()
    {
        // Gives L100 the local codes C_L100_1 and C_L100_3, so the next code must be C_L100_4, one
        // past the highest, not the gap 2.
        scalar(QStringLiteral("INSERT INTO Ans_CheckList (LessonCodeAmoozesh_Ref, CheckListCode, CheckListName, CheckListCode_Sazman) "
                              "VALUES ('L100', 'C_L100_3', 'تفريق', 'K3') RETURNING 1"));
        const Row titles{QStringLiteral("item"), QStringLiteral("lesson"), QStringLiteral("title"), QStringLiteral("desc")};
        // K5 for lesson 7 (L100) is new, K6 for lesson 8 (L200) is the first item of that lesson,
        // K7's lesson 99 is unknown, and K1 already exists and counts as unchanged.
        const SheetTable sheet = sheetOf({{QStringLiteral("K5"), QStringLiteral("7"), QStringLiteral("ضرب"), QStringLiteral("شرح")},
                                          {QStringLiteral("K6"), QStringLiteral("8"), QStringLiteral("نيرو"), QString()},
                                          {QStringLiteral("K7"), QStringLiteral("99"), QStringLiteral("؟"), QString()},
                                          {QStringLiteral("K1"), QStringLiteral("7"), QStringLiteral("جمع"), QString()}},
                                         titles);
        TCheckListImport run(QSqlDatabase::database());
        // The description is read from column 4 only because it is ticked here.
        run.setColumn(TCheckListImport::Description, 4, true);
        QCOMPARE(run.execute(sheet), TSheetImportRun::Done);
        QCOMPARE(run.storedCount(), 2);
        QCOMPARE(run.unchangedCount(), 1);
        QCOMPARE(run.missingLessonCount(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT rtrim(CheckListCode) || '|' || CheckListDesc FROM Ans_CheckList WHERE CheckListCode_Sazman = 'K5'")).toString(),
                 QStringLiteral("C_L100_4|شرح"));
        QCOMPARE(scalar(QStringLiteral("SELECT rtrim(CheckListCode) FROM Ans_CheckList WHERE CheckListCode_Sazman = 'K6'")).toString(),
                 QStringLiteral("C_L200_1"));
        TCheckListImport again(QSqlDatabase::database());
        QCOMPARE(again.execute(sheet), TSheetImportRun::Done);
        QCOMPARE(again.storedCount(), 0);
        // The next-to-last log line reports the number of records inserted, 0 on the rerun.
        QCOMPARE(again.log().at(again.log().size() - 2), QStringLiteral("تعداد ركورد درج شده : 0"));
    }

    void localCodes_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("next");
        QTest::newRow("first item") << QStringLiteral("1234") << QStringList() << QStringLiteral("C_1234_1");
        // Trailing blanks on the lesson and on existing codes are ignored; C_1234_1 and C_1234_3
        // give C_1234_4.
        QTest::newRow("after a gap") << QStringLiteral("1234 ") << QStringList{QStringLiteral("C_1234_1 "), QStringLiteral("C_1234_3")}
                                     << QStringLiteral("C_1234_4");
        // Only codes with the same lesson between the underscores count, so C_1234_9 leaves lesson
        // 12 at C_12_1.
        QTest::newRow("other lessons' codes do not count") << QStringLiteral("12") << QStringList{QStringLiteral("C_1234_9")}
                                                          << QStringLiteral("C_12_1");
        // For level codes the ST prefix is matched in any case, so st4 counts, X9 is ignored, and
        // the result is ST5.
        QTest::newRow("level codes") << QString() << QStringList{QStringLiteral("ST1"), QStringLiteral("st4"), QStringLiteral("X9")}
                                     << QStringLiteral("ST5");
    }
    void localCodes()
    {
        QFETCH(QString, lesson);
        QFETCH(QStringList, existing);
        QFETCH(QString, next);
        // An empty lesson in the data selects the level-code function.
        QCOMPARE(lesson.isEmpty() ? SheetImportText::nextScoreTypeCode(existing)
                                  : SheetImportText::nextCheckListCode(lesson, existing),
                 next);
    }

    // The lesson catalogue: a known lesson gets only the ticked columns and
    // levels; a new one is added with its levels.
    void lessonListImport()
    {
        const Row titles{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("local"), QStringLiteral("zarib")};
        const SheetTable sheet = sheetOf({{QStringLiteral("L100"), QStringLiteral("رياضي 1"), QString(), 1.25},
                                          {QStringLiteral("L300"), QStringLiteral("شيمي"), QStringLiteral("9"), 2},
                                          {QString(), QStringLiteral("بي كد"), QString(), 1},
                                          {QStringLiteral("L400"), QStringLiteral("زيست"), QString(), QStringLiteral("x")}},
                                         titles);
        TLessonListImport run(QSqlDatabase::database());
        run.levels[3] = true;   // Hon
        // Only the coefficient column is ticked beyond code and name; L100's name is still
        // expected to be replaced, while its LessonCode and SmsName are kept.
        run.setColumn(TLessonListImport::Zarib, 4, true);
        QCOMPARE(run.execute(sheet), TSheetImportRun::Done);
        // L100 is the one updated row; the row with no code and L400's coefficient x are the two
        // refused.
        QCOMPARE(run.updatedCount(), 1);
        QCOMPARE(run.refusedCount(), 2);
        QSqlQuery q(QStringLiteral("SELECT LessonName, rtrim(LessonCode), Zarib, SmsName, Dab, Hon, Ebt FROM Ans_LessonList "
                                   "WHERE LessonCodeAmoozesh = 'L100'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("رياضي 1"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("7"));     // unticked: kept
        QCOMPARE(q.value(2).toDouble(), 1.25);
        QCOMPARE(q.value(3).toString(), QStringLiteral("rya"));   // unticked: kept
        // Dab stays 1 and Hon becomes 1 for the ticked level, while Ebt stays 0.
        QCOMPARE(q.value(4).toInt(), 1);                         // levels not ticked stay
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(q.value(6).toInt(), 0);
        // The new L300 gets coefficient 2 with only Hon set: Hon 1, Dab 0, Ebt 0 give 2|100.
        QCOMPARE(scalar(QStringLiteral("SELECT Zarib::text || '|' || Hon || Dab || Ebt FROM Ans_LessonList WHERE LessonCodeAmoozesh = 'L300'")).toString(),
                 QStringLiteral("2|100"));
        // A refused row adds nothing to the catalogue.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_LessonList WHERE LessonCodeAmoozesh = 'L400'")).toInt(), 0);
        // Restores L100 and removes L300 so that later slots see the fixture's catalogue.
        scalar(QStringLiteral("UPDATE Ans_LessonList SET LessonName = 'رياضي', Zarib = 2, Hon = 0 WHERE LessonCodeAmoozesh = 'L100' RETURNING 1"));
        scalar(QStringLiteral("DELETE FROM Ans_LessonList WHERE LessonCodeAmoozesh = 'L300' RETURNING 1"));
    }

    // A coefficient of 0 is a lesson left out of the averages, and is taken;
    // below 0 or no number at all is refused.
    void lessonCoefficient_data()
    {
        QTest::addColumn<QVariant>("zarib");
        QTest::addColumn<QString>("stored");   // empty: refused
        // 0 is accepted both as a number and as text.
        QTest::newRow("zero") << QVariant(0) << QStringLiteral("0");
        QTest::newRow("zero as text") << QVariant(QStringLiteral("0")) << QStringLiteral("0");
        QTest::newRow("half") << QVariant(0.5) << QStringLiteral("0.5");
        // A negative value and a value that is no number are both refused.
        QTest::newRow("negative") << QVariant(-1) << QString();
        QTest::newRow("not a number") << QVariant(QStringLiteral("x")) << QString();
    }
    void lessonCoefficient()
    {
        QFETCH(QVariant, zarib);
        QFETCH(QString, stored);
        const Row titles{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("local"), QStringLiteral("zarib")};
        TLessonListImport run(QSqlDatabase::database());
        // Each row here adds a new lesson with a level ticked; the coefficient column is read from
        // column 4.
        run.levels[2] = true;
        run.setColumn(TLessonListImport::Zarib, 4, true);
        QCOMPARE(run.execute(sheetOf({{QStringLiteral("L700"), QStringLiteral("ورزش"), QString(), zarib}}, titles)),
                 TSheetImportRun::Done);
        QCOMPARE(run.refusedCount(), stored.isEmpty() ? 1 : 0);
        // UNION ALL with LIMIT 1 returns the stored coefficient when L700 exists and an empty
        // string when it does not, so a refused row compares equal to the empty expected value.
        QCOMPARE(scalar(QStringLiteral("SELECT coalesce(Zarib::text, '') FROM Ans_LessonList WHERE LessonCodeAmoozesh = 'L700'"
                                       " UNION ALL SELECT '' LIMIT 1")).toString(),
                 stored);
        // Removes L700 so that the next data row can add it again.
        scalar(QStringLiteral("DELETE FROM Ans_LessonList WHERE LessonCodeAmoozesh = 'L700' RETURNING 1"));
    }

    // A value the database refuses (too long for its column) is a refused
    // row under its savepoint; the rows after it are kept.
    void databaseRefusalIsOneRow()
    {
        const Row titles{QStringLiteral("code"), QStringLiteral("name")};
        TLessonListImport run(QSqlDatabase::database());
        run.levels[2] = true;
        // The 17-character code is too long for its column, so the database refuses the first row
        // while L500 after it is still added.
        QCOMPARE(run.execute(sheetOf({{QStringLiteral("L1234567890123456"), QStringLiteral("بلند")},
                                      {QStringLiteral("L500"), QStringLiteral("ادبيات")}}, titles)),
                 TSheetImportRun::Done);
        QCOMPARE(run.refusedCount(), 1);
        // The database's refusal is logged against the sheet row it came from, row 2.
        QVERIFY(run.log().first().startsWith(QStringLiteral("رديف 2 : ")));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_LessonList WHERE LessonCodeAmoozesh = 'L500'")).toInt(), 1);
        scalar(QStringLiteral("DELETE FROM Ans_LessonList WHERE LessonCodeAmoozesh = 'L500' RETURNING 1"));
    }
};

// QTEST_MAIN supplies main; with the widgets module linked it builds a QApplication, which the
// window slots need.
QTEST_MAIN(TstSheetImport)
#include "tst_sheetimport.moc"
