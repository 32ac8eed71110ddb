/*
 * Runs the daily student report windows against a real test database, from writing and editing
 * reports through filtering, deleting, exporting pictures and preparing the printed page.
 * initTestCase builds the fixture once and sets the login context. init empties Ans_ReportStd
 * before every test and data row, while students and report types stay. Most tests drive the
 * window through the helpers: open it, start a new report, mark students, fill the editor and
 * save. A message dialog scope records the texts shown, and results are read back as '|'-joined
 * rows. The list window opens its edit window modally, so onEditWindow must be armed before the
 * double-click that opens it.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QImage>
#include <QRadioButton>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsReportStudent.h"
#include "FrmAnsReportStudentEdit.h"
#include "FrmAnsReportStudentReport.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "RecordsWindows.h"
#include "Report.h"
#include "ReportSupport.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;

// Daily reports written, edited, filtered, deleted and exported on a real
// database. Fixture: one school, one class of three students (families
// "ب", "الف", "ج"), two report types; the school year is 7.
class TstDailyReports : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // The temporary folder serves as program folder, report template folder and export target for
    // the whole run.
    QTemporaryDir dir;
    // Both data modules are created in initTestCase with the test object as parent, after the
    // database exists.
    TDMMain *dmMain = nullptr;
    TDMAnsMain *dm = nullptr;
    // Ids of the two report types inserted in initTestCase; typeB lets the edit tests show that a
    // save really changed the type.
    int typeA = 0, typeB = 0;
    QHash<QString, int> ids;   // family -> Student_Id

    // Converts UTF-8 literals, since the SQL, the fixture values and the expected dialog texts are
    // Persian.
    static QString S(const char *text) { return QString::fromUtf8(text); }
    // Text of the single dialog that write and the edit tests expect after a successful save.
    const QString saved = S("اطلاعات با موفقيت ذخيره شد.");

    // Kept in a unique_ptr so each test's window is destroyed at the end of that test; shown
    // because tests click its grid by position and grab it.
    std::unique_ptr<TFrmAnsReportStudent> openWindow()
    {
        auto w = std::make_unique<TFrmAnsReportStudent>();
        w->show();
        return w;
    }
    // Marks the students of the given families in this order.
    static void mark(TFrmAnsReportStudent *w, const QStringList &families)
    {
        // Matches students by the Family column rather than by row, so list order does not matter;
        // a family not in the list marks nothing, and repeated calls only add marks.
        TDataSet *list = w->listQuery();
        for (const QString &family : families)
            for (int r = 0; r < list->rowCount(); ++r)
                if (list->value(r, S("Family")).toString() == family)
                    w->gridModel()->setMarked(r, true);
    }
    // findData returns -1 for a type the combo does not list, and setCurrentIndex(-1) leaves no
    // type selected, which the "no type" row of saveChecks relies on.
    static void fill(TFrmAnsReportStudent *w, int type, const QString &title, const QString &body)
    {
        w->dblReportType->setCurrentIndex(w->dblReportType->findData(type));
        w->edt_Title->setText(title);
        w->m_Body->setPlainText(body);
    }
    // Writes one report for the families through the window.
    void write(TFrmAnsReportStudent *w, const QStringList &families, const QString &title)
    {
        // The body is derived from the title, so writing title "غيبت" stores body "متن غيبت", the
        // value the row checks look for.
        w->Btn_NewClick();
        mark(w, families);
        fill(w, typeA, title, S("متن ") + title);
        // Opened just before the save so that the save's messages are the only ones recorded, and
        // a successful save must show exactly one.
        MessageDlgScript::Scope answers;
        w->btn_SaveClick();
        QCOMPARE(answers.texts(), QStringList{saved});
    }
    // Each result row becomes its cells joined by '|', so a row 1, الف, 7 reads "1|الف|7" and a
    // boolean reads "true"; a failing query is logged and yields an empty list, which then fails
    // the comparison.
    static QStringList rows(const QString &sql)
    {
        QSqlQuery q;
        QStringList out;
        if (!q.exec(sql))
            qWarning() << q.lastError().text();
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Everything below needs the database, so a failure stops the whole test case with the
        // database's own error text.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        // Program folder and report folder both point to the temporary folder, so the template
        // copied into pRep below is the one the report finds.
        ProgramFolder::setPath(dir.path());
        TReport::setProgramDir(dir.path());
        InstallReportHooks();
        QDir(dir.path()).mkpath(S("pRep"));
        // The copy fails if the file already exists or the source is missing, and the test case
        // stops, since the export and print tests need this template.
        QVERIFY(QFile::copy(TestSupport::sourceDir() + S("/install/pRep/ReportDaily.html"),
                            dir.filePath(S("pRep/ReportDaily.html"))));
        dmMain = new TDMMain(this);
        dm = new TDMAnsMain(this);
        registerRecordsWindows();
        // Each insert takes the id returned by the one before, building the chain center, branch,
        // field, grade, class that the students belong to.
        const int center = scalar(S("INSERT INTO Ans_Center (CenterName) VALUES ('دبستان نمونه') RETURNING Center_Id")).toInt();
        const int shakhe = scalar(S("INSERT INTO Ans_Shakhe (ShakheName, Center_Ref) VALUES ('ش', %1) RETURNING Shakhe_Id").arg(center)).toInt();
        const int reshte = scalar(S("INSERT INTO Ans_Reshte (ReshteName, Shakhe_Ref) VALUES ('ر', %1) RETURNING Reshte_Id").arg(shakhe)).toInt();
        const int paye = scalar(S("INSERT INTO Ans_Paye (PayeName, Reshte_Ref) VALUES ('پ', %1) RETURNING Paye_Id").arg(reshte)).toInt();
        const int cls = scalar(S("INSERT INTO Ans_Class (ClassName, Paye_Ref) VALUES ('اول', %1) RETURNING Class_Id").arg(paye)).toInt();
        // The code is pre-incremented, so ب, الف and ج get codes 101, 102 and 103; inserting out
        // of alphabetical order lets the tests show that serials follow family names rather than
        // insertion order.
        int code = 100;
        for (const QString &family : {S("ب"), S("الف"), S("ج")})
            ids.insert(family, scalar(S("INSERT INTO Ans_Student (PersonType, Class_Ref, Center_Ref, Code, Name, Family)"
                                        " VALUES (0, %1, %2, %3, 'دانش آموز', '%4') RETURNING Student_Id")
                                          .arg(cls).arg(center).arg(++code).arg(family)).toInt());
        typeA = scalar(S("INSERT INTO Ans_ReportType (ReportType) VALUES ('انضباطي') RETURNING ReportType_Id")).toInt();
        typeB = scalar(S("INSERT INTO Ans_ReportType (ReportType) VALUES ('آموزشي') RETURNING ReportType_Id")).toInt();
        // Every window in the tests works as the built-in admin, in the created center and year 7;
        // tests that change YearId set it back.
        TLoginContext &ctx = LoginContext();
        ctx.UserId = BuiltInAdminId;
        ctx.IsAdmin = 1;
        ctx.CenterId = center;
        ctx.YearId = 7;
    }
    // Runs before each test and each data row; only reports are removed, so serials restart at 1
    // in every test.
    void init() { QVERIFY(exec(S("DELETE FROM Ans_ReportStd"))); }

    void registered()
    {
        // All three window classes must be found in the registry filled by registerRecordsWindows.
        for (const char *name : {"TFrmAnsReportStudent", "TFrmAnsReportStdTypeList", "TFrmAnsReportStdTypeDef"})
            QVERIFY2(IsWindowClassRegistered(S(name)), name);
    }

    // One report for students marked in any order: a row each, serials of
    // the year in family-name order; the next report goes on from there,
    // another year starts again at 1.
    void oneReportForManyStudents()
    {
        auto w = openWindow();
        // Marked as ج, الف, ب, yet the expected serials 1, 2 and 3 go to الف, ب, ج in that order.
        write(w.get(), {S("ج"), S("الف"), S("ب")}, S("غيبت"));
        QCOMPARE(rows(S("SELECT r.Serial, s.Family, r.xYear_Ref, r.ReportType_Ref = %1, r.ReportTitle, r.xBody, r.xUser,"
                        " r.xPrint, r.xExport FROM Ans_ReportStd r JOIN Ans_Student s ON s.Student_Id = r.Student_Ref"
                        " ORDER BY r.Serial").arg(typeA)),
                 (QStringList{S("1|الف|7|true|غيبت|متن غيبت|کاربر دورف|0|0"), S("2|ب|7|true|غيبت|متن غيبت|کاربر دورف|0|0"),
                              S("3|ج|7|true|غيبت|متن غيبت|کاربر دورف|0|0")}));
        // All three rows share one timestamp, so a report written for several students gets a
        // single date.
        QCOMPARE(scalar(S("SELECT count(DISTINCT xDate) FROM Ans_ReportStd")).toInt(), 1);
        // A successful save clears the marks and returns the window to browsing, ready for the
        // next report.
        QCOMPARE(w->gridModel()->markedCount(), 0);
        QCOMPARE(w->mode(), TFrmAnsReportStudent::Browsing);
        write(w.get(), {S("ب")}, S("تاخير"));
        QCOMPARE(scalar(S("SELECT Serial FROM Ans_ReportStd WHERE ReportTitle = 'تاخير'")).toInt(), 4);
        // Year 8 has no reports yet, so its first serial is 1 while year 7 has reached 4; the year
        // is reset before the check so later tests run in year 7.
        LoginContext().YearId = 8;
        write(w.get(), {S("ب")}, S("سال بعد"));
        LoginContext().YearId = 7;
        QCOMPARE(scalar(S("SELECT Serial FROM Ans_ReportStd WHERE xYear_Ref = 8")).toInt(), 1);
    }

    // A failure in the middle of writing leaves no report at all.
    void failedSaveWritesNone()
    {
        auto w = openWindow();
        const int gone = scalar(S("INSERT INTO Ans_ReportType (ReportType) VALUES ('موقت') RETURNING ReportType_Id")).toInt();
        w->FormShow();   // the combo now lists the type
        w->Btn_NewClick();
        mark(w.get(), {S("الف"), S("ب")});
        fill(w.get(), gone, S("عنوان"), S("متن"));
        QVERIFY(exec(S("DELETE FROM Ans_ReportType WHERE ReportType_Id = %1").arg(gone)));
        MessageDlgScript::Scope answers;
        w->btn_SaveClick();
        QCOMPARE(answers.texts(), QStringList{S("اشکال در ذخيره اطلاعات ...")});
        // Two students were marked, and neither got a row, so the save writes all students' rows
        // or none; the marks are cleared even though the save failed.
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_ReportStd")).toInt(), 0);
        QCOMPARE(w->gridModel()->markedCount(), 0);
    }

    // While one station is writing reports of a year, another waits for it
    // instead of taking the same serial.
    void secondStationWaitsForTheYear()
    {
        {
            // A cloned connection plays the second station; its open transaction has already taken
            // the year 7 insert and holds it until commit.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), S("second_station"));
            QVERIFY(other.open());
            QSqlQuery b(other);
            QVERIFY(other.transaction());
            QVERIFY(b.exec(S("SELECT Ans_ReportStd_InsertMany(7, ARRAY[%1], now()::timestamp, %2, 't', 'b', 'u', 0, '', '')")
                               .arg(ids.value(S("الف"))).arg(typeA)));
            QSqlQuery a;
            // With a 200 ms lock timeout the default connection's insert for the same year fails
            // instead of waiting forever, which shows it was blocked by the other station.
            QVERIFY(a.exec(S("SET lock_timeout = '200ms'")));
            QVERIFY(!a.exec(S("SELECT Ans_ReportStd_InsertMany(7, ARRAY[%1], now()::timestamp, %2, 't', 'b', 'u', 0, '', '')")
                                .arg(ids.value(S("ب"))).arg(typeA)));
            // Zero removes the timeout again; after the other station commits, the retry goes
            // through and takes serial 2, after the committed serial 1.
            QVERIFY(a.exec(S("SET lock_timeout = 0")));
            QVERIFY(other.commit());
            QVERIFY(a.exec(S("SELECT Ans_ReportStd_InsertMany(7, ARRAY[%1], now()::timestamp, %2, 't', 'b', 'u', 0, '', '')")
                               .arg(ids.value(S("ب"))).arg(typeA)));
            // The connection and its queries live in this block so they are gone before
            // removeDatabase, which Qt expects for a connection it removes.
            other.close();
        }
        QSqlDatabase::removeDatabase(S("second_station"));
        QCOMPARE(rows(S("SELECT Serial FROM Ans_ReportStd ORDER BY Serial")), (QStringList{S("1"), S("2")}));
    }

    // Each row breaks one rule and names the one message expected; type false fills -1 so that no
    // type is selected, and the blank title is two spaces, so a title of spaces alone counts as
    // empty.
    void saveChecks_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<bool>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        const QStringList one{S("الف")};
        QTest::newRow("nobody marked") << false << QStringList{} << true << S("ع") << S("م")
                                       << S("دانش آموزي از ليست انتخاب نشده!");
        QTest::newRow("editing with two marked") << true << QStringList{S("الف"), S("ب")} << true << S("ع") << S("م")
                                                 << S("در هنگام ويرايش اطلاعات فقط يک دانش آموز را مي توانيد انتخاب نماييد !...");
        QTest::newRow("no type") << false << one << false << S("ع") << S("م") << S("نوع گزارش را انتخاب نماييد");
        QTest::newRow("blank title") << false << one << true << S("  ") << S("م") << S("موضوع گزارش را وارد نماييد ...");
        QTest::newRow("no body") << false << one << true << S("ع") << S("") << S("متن گزارش را وارد نماييد ...");
    }
    void saveChecks()
    {
        QFETCH(bool, editing);
        QFETCH(QStringList, marked);
        QFETCH(bool, type);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, message);
        auto w = openWindow();
        // For the editing case a report for الف is written first, the date filter is unticked to
        // show the whole year, and exactly one report must be listed before the edit begins.
        if (editing) {
            write(w.get(), {S("الف")}, S("قبلي"));
            w->cbDate->setChecked(false);
            QVERIFY(w->listQuery()->locate(S("Family"), S("الف")));
            QCOMPARE(w->qrReportList->rowCount(), 1);
            w->btn_EditClick();
        } else {
            w->Btn_NewClick();
        }
        mark(w.get(), marked);
        fill(w.get(), type ? typeB : -1, title, body);
        const int before = scalar(S("SELECT count(*) FROM Ans_ReportStd")).toInt();
        MessageDlgScript::Scope answers;
        w->btn_SaveClick();
        QCOMPARE(answers.texts(), QStringList{message});
        // A refused save writes nothing and keeps the window out of browsing, so the user can
        // correct the input.
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_ReportStd")).toInt(), before);
        QVERIFY(w->mode() != TFrmAnsReportStudent::Browsing);
    }

    // An edit stamps the report, keeps its serial and what the window does
    // not show (printed, exported).
    void editStampsAndKeepsTheRest()
    {
        auto w = openWindow();
        write(w.get(), {S("الف")}, S("قبلي"));
        // The print and export counters are changed behind the window's back, so the expected row
        // "…|2|1" shows that the edit left them alone.
        QVERIFY(exec(S("UPDATE Ans_ReportStd SET xPrint = 2, xExport = 1")));
        w->cbDate->setChecked(false);
        QVERIFY(w->listQuery()->locate(S("Family"), S("الف")));
        w->btn_EditClick();
        QCOMPARE(w->mode(), TFrmAnsReportStudent::Editing);
        mark(w.get(), {S("الف")});
        fill(w.get(), typeB, S("تازه"), S("متن تازه"));
        MessageDlgScript::Scope answers;
        w->btn_SaveClick();
        QCOMPARE(answers.texts(), QStringList{saved});
        // Expected: serial still 1, the new title, body and type, xEdit 1 and an edit date set.
        QCOMPARE(rows(S("SELECT Serial, ReportTitle, xBody, ReportType_Ref = %1, xEdit, xEditDate IS NOT NULL, xPrint,"
                        " xExport FROM Ans_ReportStd").arg(typeB)),
                 QStringList{S("1|تازه|متن تازه|true|1|true|2|1")});
        QCOMPARE(w->edt_Title->text(), S("تازه"));
    }

    // An edit saves the report it began on, whatever the list shows by the
    // time of the save: another report's row clicked, a filter that reopened
    // the list on another report, another student chosen. Nothing can be
    // deleted meanwhile.
    void editKeepsTheReportItBeganOn_data()
    {
        QTest::addColumn<int>("meanwhile");
        QTest::newRow("another row clicked") << 0;
        QTest::newRow("a filter reopens the list") << 1;
        QTest::newRow("another student chosen") << 2;
    }
    void editKeepsTheReportItBeganOn()
    {
        QFETCH(int, meanwhile);
        auto w = openWindow();
        w->cbDate->setChecked(false);
        // ب is written first and gets serial 1, then الف gets "اول" (2) and "دوم" (3), which gives
        // the final order سوم, اول, دوم by serial.
        QVERIFY(w->listQuery()->locate(S("Family"), S("ب")));
        write(w.get(), {S("ب")}, S("سوم"));
        QVERIFY(w->listQuery()->locate(S("Family"), S("الف")));
        write(w.get(), {S("الف")}, S("اول"));
        write(w.get(), {S("الف")}, S("دوم"));
        QCOMPARE(w->qrReportList->rowCount(), 2);
        QVERIFY(w->qrReportList->locate(S("ReportTitle"), S("اول")));
        w->btn_EditClick();
        // Delete stays disabled for the whole edit and comes back once the save ends it.
        QVERIFY(!w->Btn_Delete->isEnabled());
        fill(w.get(), typeB, S("اول ويرايش شده"), S("متن تازه"));
        if (meanwhile == 0) {
            // The row of the other report is found first, then the current row moves back to
            // "اول", so the mouse click on column 2 of that row is what moves the list.
            const int other = w->qrReportList->locate(S("ReportTitle"), S("دوم")) ? w->qrReportList->currentRow() : -1;
            QVERIFY(w->qrReportList->locate(S("ReportTitle"), S("اول")));
            const QRect cell = w->wwDBGrid1->visualRect(w->reportModel->index(other, 2));
            QTest::mouseClick(w->wwDBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        } else if (meanwhile == 1) {
            // Typing the title filter reopens the list, and its current report becomes "دوم".
            w->srch_Title->setText(S("دوم"));
            QCOMPARE(w->qrReportList->value(S("ReportTitle")).toString(), S("دوم"));
        } else {
            QVERIFY(w->listQuery()->locate(S("Family"), S("ب")));
            // Lets the window handle the change of student before the editor is checked.
            QCoreApplication::processEvents();
        }
        // The edit's texts stayed in the editor.
        QCOMPARE(w->edt_Title->text(), S("اول ويرايش شده"));
        QVERIFY(!w->Btn_Delete->isEnabled());
        mark(w.get(), {S("الف")});
        MessageDlgScript::Scope answers;
        w->btn_SaveClick();
        QCOMPARE(answers.texts(), QStringList{saved});
        // Only the report the edit began on, serial 2, changed and got xEdit 1; the other two keep
        // their texts and 0.
        QCOMPARE(rows(S("SELECT ReportTitle, xBody, xEdit FROM Ans_ReportStd ORDER BY Serial")),
                 (QStringList{S("سوم|متن سوم|0"), S("اول ويرايش شده|متن تازه|1"), S("دوم|متن دوم|0")}));
        QVERIFY(w->Btn_Delete->isEnabled());
    }

    // A report deleted at another station while it was being edited is not
    // saved as if it had been.
    void editOfADeletedReportFails()
    {
        auto w = openWindow();
        w->cbDate->setChecked(false);
        QVERIFY(w->listQuery()->locate(S("Family"), S("الف")));
        write(w.get(), {S("الف")}, S("اول"));
        w->btn_EditClick();
        fill(w.get(), typeB, S("تازه"), S("متن تازه"));
        // Deleting every report stands for another station removing it; the failed save must also
        // not insert it again, so the count stays 0.
        QVERIFY(exec(S("DELETE FROM Ans_ReportStd")));
        mark(w.get(), {S("الف")});
        MessageDlgScript::Scope answers;
        w->btn_SaveClick();
        QCOMPARE(answers.texts(), QStringList{S("اشکال در ذخيره اطلاعات ...")});
        QCOMPARE(rows(S("SELECT count(*) FROM Ans_ReportStd")), QStringList{S("0")});
    }

    // The filters of the report grid, typed text searched literally.
    void filters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("dateTicked");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("today's only at first") << S("") << S("") << true << QStringList{S("امروز")};
        QTest::newRow("date unticked: the whole year") << S("") << S("") << false
                                                       << QStringList{S("امروز"), S("ديروز"), S("با 'نقل قول'")};
        QTest::newRow("part of the body") << S("srch_Body") << S("وسط") << false << QStringList{S("ديروز")};
        QTest::newRow("a quote typed") << S("srch_Title") << S("'نقل") << false << QStringList{S("با 'نقل قول'")};
        QTest::newRow("a percent sign is no wildcard") << S("srch_Body") << S("%") << false << QStringList{};
        QTest::newRow("serial") << S("srch_Serial") << S("3") << false << QStringList{S("با 'نقل قول'")};
    }
    void filters()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, dateTicked);
        QFETCH(QStringList, titles);
        // All four rows belong to ج, whose reports follow the student list's current row.
        const int id = ids.value(S("ج"));
        QVERIFY(exec(S("INSERT INTO Ans_ReportStd (Serial, Student_Ref, xYear_Ref, xDate, ReportType_Ref, ReportTitle, xBody)"
                       " VALUES (1, %1, 7, date_trunc('day', clock_timestamp()) + interval '10 hours', %2, 'امروز', 'متن'),"
                       " (2, %1, 7, date_trunc('day', clock_timestamp()) - interval '1 day', %2, 'ديروز', 'اول وسط آخر'),"
                       " (3, %1, 7, date_trunc('day', clock_timestamp()) - interval '40 days', %2, 'با ''نقل قول''', 'متن'),"
                       " (4, %1, 6, clock_timestamp(), %2, 'سال ديگر', 'متن')").arg(id).arg(typeA)));
        auto w = openWindow();
        QVERIFY(w->listQuery()->locate(S("Student_Id"), id));
        w->cbDate->setChecked(dateTicked);
        // The filter box is found by its object name, as given in the data row.
        if (!box.isEmpty())
            w->findChild<QLineEdit *>(box)->setText(typed);
        QStringList shown;
        for (int r = 0; r < w->qrReportList->rowCount(); ++r)
            shown << w->qrReportList->value(r, S("ReportTitle")).toString();
        QCOMPARE(shown, titles);
    }

    // New, then Cancel: moving in the student list shows each one's reports again.
    void cancelResumesFollowingTheList()
    {
        // The first window writes one report for ب and is destroyed at the end of this statement;
        // a second window is checked.
        write(openWindow().get(), {S("ب")}, S("ب را"));
        auto w = openWindow();
        w->Btn_NewClick();
        QVERIFY(w->listQuery()->locate(S("Family"), S("ب")));
        // While a new report is being written the report grid does not follow the student list,
        // even to a student who has reports.
        QCOMPARE(w->qrReportList->rowCount(), 0);   // still following nobody while writing
        w->btn_CancelClick();
        // Moving to الف and back to ب changes the current student twice, so the report grid
        // reloads for ب after the cancel.
        QVERIFY(w->listQuery()->locate(S("Family"), S("الف")));
        QVERIFY(w->listQuery()->locate(S("Family"), S("ب")));
        QCOMPARE(w->qrReportList->rowCount(), 1);
    }

    void deleteMarkedReports()
    {
        auto w = openWindow();
        write(w.get(), {S("الف")}, S("يک"));
        write(w.get(), {S("الف")}, S("دو"));
        write(w.get(), {S("الف")}, S("سه"));
        QVERIFY(w->listQuery()->locate(S("Family"), S("الف")));
        QCOMPARE(w->qrReportList->rowCount(), 3);
        // Rows 0 and 2 are the first and last of the three; only "دو" must remain, in the table
        // and in the grid.
        w->reportModel->setMarked(0, true);
        w->reportModel->setMarked(2, true);
        {
            // Answering Cancel deletes nothing; the marks are set again afterwards so the second
            // attempt does not depend on whether the cancel kept them.
            MessageDlgScript::Scope answers({mrCancel});
            w->Btn_DeleteClick();
        }
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_ReportStd")).toInt(), 3);
        w->reportModel->setMarked(0, true);
        w->reportModel->setMarked(2, true);
        MessageDlgScript::Scope answers({mrOk});
        w->Btn_DeleteClick();
        QCOMPARE(answers.texts(), QStringList{S("آيا حذف رکورد را تاييد مي کنيد ؟")});
        QCOMPARE(rows(S("SELECT ReportTitle FROM Ans_ReportStd")), QStringList{S("دو")});
        QCOMPARE(w->qrReportList->rowCount(), 1);
    }

    // Two students marked, one with reports: one picture, named after his
    // code, showing his report; the other gets none.
    void exportOnePicturePerStudent()
    {
        auto w = openWindow();
        write(w.get(), {S("الف")}, S("تشويق"));
        const QString out = dir.filePath(S("web"));
        QVERIFY(QDir().mkpath(out));
        // ج is marked but has no report, so only الف, code 102 in the fixture, gives a file:
        // 102.gif.
        mark(w.get(), {S("الف"), S("ج")});
        MessageDlgScript::Scope answers;
        w->nExportClick(out);
        QCOMPARE(answers.texts(), QStringList{S("عمليات انتقال با موفقيت اتمام يافت")});
        const QString code = scalar(S("SELECT Code FROM Ans_Student WHERE Student_Id = %1").arg(ids.value(S("الف")))).toString();
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{code + S(".gif")});
        QImage picture(QDir(out).filePath(code + S(".gif")));
        QVERIFY(!picture.isNull());
        QVERIFY(picture.width() > 200 && picture.height() > 100);
        // Cut to what is printed: the report and the footer, not the blank
        // rest of the A4 page between them (1754 pixels high at 150 dpi).
        QVERIFY2(picture.height() < 700, qPrintable(QString::number(picture.height())));
        // Every second pixel of every second row is sampled, about a quarter of the image; over
        // 100 dark samples shows that text was drawn.
        int dark = 0;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2)
                dark += qGray(picture.pixel(x, y)) < 128;
        QVERIFY(dark > 100);
        QCOMPARE(w->gridModel()->markedCount(), 0);
        if (qEnvironmentVariableIsSet("TELVARINO_SHOTS")) {
            QFile::copy(QDir(out).filePath(code + S(".gif")), qEnvironmentVariable("TELVARINO_SHOTS") + S("/dailyreport.gif"));
            w->grab().save(qEnvironmentVariable("TELVARINO_SHOTS") + S("/dailyreport_window.png"));
        }
    }

    // The picture of a student's pages at 1 pixel a millimetre: each page's
    // printed stretches one under the other, blanks over 4 mm cut to 4 mm,
    // shorter ones kept, a blank page left out, a 2 mm border around.
    void printedPictureCutsTheBlanks()
    {
        // Builds a 600 by 800 white page with the given rectangles filled black, edges included.
        auto page = [](QList<QRect> blocks) {
            QImage img(600, 800, QImage::Format_RGB32);
            img.fill(Qt::white);
            for (const QRect &r : blocks)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        img.setPixel(x, y, qRgb(0, 0, 0));
            return img;
        };
        const QRect footer(250, 760, 100, 10);
        const QImage first = page({QRect(100, 50, 200, 100), QRect(100, 152, 10, 1), footer});
        const QImage blank = page({});
        const QImage second = page({QRect(80, 30, 200, 30), footer});
        // At 25.4 dots per inch one pixel is one millimetre, which keeps the expected sizes in
        // millimetres.
        const QImage out = TFrmAnsReportStudent::PrintedPicture({first, blank, second}, 25.4);
        // Columns 80 .. 349 with 2 on each side; rows 50 .. 152 (the 2-row
        // blank kept), 760 .. 769, 30 .. 59, 760 .. 769, 4 between, 2 around.
        QCOMPARE(out.size(), QSize(270 + 4, 103 + 10 + 30 + 10 + 3 * 4 + 4));
        auto black = [&](int x, int y) { return qGray(out.pixel(x, y)) < 128; };
        // Column 2 + 20 is page column 100, the first block's left edge, 20 past the leftmost
        // printed column 80.
        QVERIFY(black(2 + 20, 2));            // the first block's top left
        QVERIFY(!black(2 + 20, 2 + 100));     // the kept blank
        // Row 2 + 102 is page row 152, the one-row line under the first block; rows 150 and 151
        // between them are the kept 2 mm blank.
        QVERIFY(black(2 + 20, 2 + 102));      // the line under it
        QVERIFY(!black(2 + 170, 2 + 103 + 2)); // the 4 mm gap
        QVERIFY(black(2 + 170, 2 + 103 + 4)); // the footer
        // After the first page's 103 rows, its 4 mm gap, its 10-row footer and another gap comes
        // the second page's block, whose left edge is column 80.
        QVERIFY(black(2, 2 + 103 + 4 + 10 + 4)); // the second page's block
        // A set of blank pages alone gives a one-pixel image.
        QCOMPARE(TFrmAnsReportStudent::PrintedPicture({blank}, 25.4).size(), QSize(1, 1));
    }

    // The printed page: the school, each marked student and his reports.
    void printedPage()
    {
        auto w = openWindow();
        QVERIFY(QDir().mkpath(dir.filePath(S("print"))));
        // One report for two students, marked in the order ب, الف.
        write(w.get(), {S("الف"), S("ب")}, S("گردش علمي"));
        mark(w.get(), {S("ب"), S("الف")});
        // The export prepares the report as printing does, without the preview.
        MessageDlgScript::Scope answers;
        w->nExportClick(dir.filePath(S("print")));
        TReport *report = w->report();
        QVERIFY(report);
        const QString pdf = dir.filePath(S("daily.pdf"));
        QVERIFY(report->prepare());
        QVERIFY(report->exportPdf(pdf));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        const QString html = report->preparedHtml();
        QVERIFY(html.contains(S("دبستان نمونه")));
        // The body appears once per student, which shows each student is printed with his own
        // report.
        QCOMPARE(html.count(S("متن گردش علمي")), 2);   // each student once, with his own report
        if (qEnvironmentVariableIsSet("TELVARINO_SHOTS"))
            QFile::copy(pdf, qEnvironmentVariable("TELVARINO_SHOTS") + S("/dailyreport.pdf"));
    }
    // --- the list of all reports and the edit window ---------------------------
private:
    void seedForList()
    {
        // Student ب gets the same remark text as report 2, so the "remark" filter row can show
        // that only the report's remark is searched.
        QVERIFY(exec(S("UPDATE Ans_Student SET Description = 'پيگيري شود' WHERE Student_Id = %1").arg(ids.value(S("ب")))));
        // Today's report for الف, two older reports of year 7 for ب, one of them needing follow-up
        // by the given person, and a year 6 report for ب, which must never show.
        QVERIFY(exec(S("INSERT INTO Ans_ReportStd (Serial, Student_Ref, xYear_Ref, xDate, ReportType_Ref, ReportTitle, xBody,"
                       " NiazBePeigiri, MasoolPeigiri, Description) VALUES"
                       " (1, %1, 7, date_trunc('day', clock_timestamp()) + interval '9 hours', %3, 'امروز', 'رفتار خوب', 0, '', ''),"
                       " (2, %2, 7, date_trunc('day', clock_timestamp()) - interval '3 days', %3, 'قبلا', 'ديرکرد در کلاس', 1,"
                       "  'معاون', 'پيگيري شود'),"
                       " (3, %2, 7, date_trunc('day', clock_timestamp()) - interval '5 days', %3, 'قديمي', 'متن', 0, '', ''),"
                       " (4, %2, 6, clock_timestamp(), %3, 'پارسال', 'رفتار', 1, '', '')")
                         .arg(ids.value(S("الف"))).arg(ids.value(S("ب"))).arg(typeA)));
    }
    static QStringList titles(TDataSet *ds)
    {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->value(r, S("ReportTitle")).toString();
        return out;
    }

private Q_SLOTS:
    // niaz is the index of the follow-up radio button clicked: 1 keeps only reports needing
    // follow-up, 0 only those needing none, and 2 shows both.
    void listFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("niaz");
        QTest::addColumn<bool>("dateTicked");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("at first: today's of this year") << S("") << S("") << 2 << true << QStringList{S("امروز")};
        QTest::newRow("all of this year") << S("") << S("") << 2 << false
                                          << QStringList{S("امروز"), S("قبلا"), S("قديمي")};
        // "رکرد" is only part of the word "ديرکرد", so the body is searched for any substring.
        QTest::newRow("part of a word of the body") << S("srch_Matn") << S("رکرد") << 2 << false << QStringList{S("قبلا")};
        QTest::newRow("remark is the report's, not the student's") << S("srch_Desc") << S("پيگيري") << 2 << false
                                                                   << QStringList{S("قبلا")};
        QTest::newRow("needs follow-up") << S("") << S("") << 1 << false << QStringList{S("قبلا")};
        QTest::newRow("needs none") << S("") << S("") << 0 << false << QStringList{S("امروز"), S("قديمي")};
        QTest::newRow("family name") << S("srch_Family") << S("الف") << 2 << false << QStringList{S("امروز")};
        QTest::newRow("follow-up person") << S("srch_Masool") << S("معاون") << 2 << false << QStringList{S("قبلا")};
        QTest::newRow("class") << S("srch_Class") << S("اول") << 2 << false
                               << QStringList{S("امروز"), S("قبلا"), S("قديمي")};
        // A lone quote matches no title and must leave the list empty rather than break the query.
        QTest::newRow("a quote typed") << S("srch_Mozoo") << S("'") << 2 << false << QStringList{};
    }
    void listFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(int, niaz);
        QFETCH(bool, dateTicked);
        QFETCH(QStringList, expected);
        seedForList();
        QPointer<TFrmAnsReportStudentReport> w = new TFrmAnsReportStudentReport;
        w->show();
        w->cbDate->setChecked(dateTicked);
        w->rg_Niaz[niaz]->click();
        if (!box.isEmpty())
            w->findChild<QLineEdit *>(box)->setText(typed);
        QCOMPARE(titles(w->qrReportList), expected);
        if (qEnvironmentVariableIsSet("TELVARINO_SHOTS") && !dateTicked && box.isEmpty() && niaz == 2)
            w->grab().save(qEnvironmentVariable("TELVARINO_SHOTS") + S("/reportlist.png"));
        w->close();
    }

private:
    // Runs the script on the edit window once the list has opened it.
    void onEditWindow(std::function<void(TFrmAnsReportStudentEdit *)> script)
    {
        // The list's double-click does not return until the modal edit window closes, so a 10 ms
        // timer watches for it as the active modal widget instead.
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [timer, script] {
            auto *edit = qobject_cast<TFrmAnsReportStudentEdit *>(QApplication::activeModalWidget());
            if (!edit || !edit->isVisible())
                return;
            // The timer stops and is deleted before the script runs, so the script runs once even
            // if it shows dialogs of its own.
            timer->stop();
            timer->deleteLater();
            script(edit);
            // A window the script left open is closed, with OK answered to any question, so the
            // double-click returns and the test goes on.
            if (edit->isVisible()) {
                MessageDlgScript::Scope answers({mrOk});
                edit->close();
            }
        });
        timer->start();
    }

private Q_SLOTS:
    // The edit window changes the four columns it shows and leaves the edit
    // stamp; the list then shows the same report, changed.
    void editFromTheList()
    {
        seedForList();
        QPointer<TFrmAnsReportStudentReport> w = new TFrmAnsReportStudentReport;
        w->show();
        w->cbDate->setChecked(false);
        // Date filter unticked so the five-day-old report "قديمي" of student ب is listed and
        // becomes current.
        QVERIFY(w->qrReportList->locate(S("ReportTitle"), S("قديمي")));
        const int id = w->qrReportList->value(S("ReportStd_ID")).toInt();
        QStringList seen;
        onEditWindow([&](TFrmAnsReportStudentEdit *edit) {
            seen << edit->lbFamily->text() << edit->mBody->toPlainText();
            edit->mBody->setPlainText(S("متن تازه"));
            edit->cbNiazBePeigiri->setChecked(true);
            MessageDlgScript::Scope answers;
            // F2 saves and Escape closes; recording the texts after each shows one save message
            // and no question on closing.
            QTest::keyClick(edit, Qt::Key_F2);
            seen << answers.texts();
            QTest::keyClick(edit, Qt::Key_Escape);   // nothing unsaved: no question
            seen << answers.texts();
        });
        w->wwDBGrid1DblClick();
        QCOMPARE(seen, (QStringList{S("ب"), S("متن"), S("اطلاعات ذخيره شد"), S("اطلاعات ذخيره شد")}));
        QCOMPARE(w->qrReportList->value(S("ReportStd_ID")).toInt(), id);
        QCOMPARE(scalar(S("SELECT xBody FROM Ans_ReportStd WHERE ReportStd_ID = %1").arg(id)).toString(), S("متن تازه"));
        // This window sets the follow-up flag but leaves xEdit at 0, xEditDate null and the title
        // as they were.
        QCOMPARE(rows(S("SELECT xEdit, xEditDate IS NULL, NiazBePeigiri, ReportTitle FROM Ans_ReportStd WHERE ReportStd_ID = %1").arg(id)),
                 QStringList{S("0|true|1|قديمي")});
        w->close();
    }

    // Closing with unsaved changes asks first; "خير" keeps the window, "بلي"
    // leaves the report as it was.
    void editCancelAsksAndKeepsTheReport()
    {
        seedForList();
        QPointer<TFrmAnsReportStudentReport> w = new TFrmAnsReportStudentReport;
        w->show();
        // With the date filter still ticked only today's report is listed, so the double-click
        // opens that one.
        QCOMPARE(w->qrReportList->rowCount(), 1);
        bool stayed = false;
        onEditWindow([&](TFrmAnsReportStudentEdit *edit) {
            edit->mBody->setPlainText(S("نيمه کاره"));
            {
                // Cancel answers the unsaved-changes question with no, so the window must stay
                // open; the second try answers OK and closes without saving.
                MessageDlgScript::Scope answers({mrCancel});
                edit->btnCancelClick();
                stayed = edit->isVisible() && answers.texts() == QStringList{S("اطلاعات ذخيره نشده، خارج ميشويد ؟")};
            }
            MessageDlgScript::Scope answers({mrOk});
            edit->btnCancelClick();
        });
        w->wwDBGrid1DblClick();
        QVERIFY(stayed);
        QCOMPARE(scalar(S("SELECT xBody FROM Ans_ReportStd WHERE ReportTitle = 'امروز'")).toString(), S("رفتار خوب"));
        // An empty list opens nothing.
        w->srch_Mozoo->setText(S("هيچ"));
        QCOMPARE(w->qrReportList->rowCount(), 0);
        w->wwDBGrid1DblClick();
        QVERIFY(!QApplication::activeModalWidget());
        w->close();
    }
};

// Creates the application and runs every slot of the test class, each data row once.
QTEST_MAIN(TstDailyReports)
#include "tst_dailyreports.moc"
