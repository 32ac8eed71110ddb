/*
 * Drives the attendance punch review window, its punch change dialog and the SMS settings window
 * against a test database, then checks the grids, the stored rows and the message texts.
 * initTestCase builds one fixture: a center down to a class, one shift, two work groups, five
 * members, one discipline item, and four report templates copied into a temporary program folder.
 * init empties the punch and discipline tables before each test, so each test inserts only the
 * punches it needs through the helpers. Message boxes are answered and recorded by
 * MessageDlgScript scopes. The scheduler tests use TServerOperations and the settings window's
 * static MakeJob, dropping the job they make.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QHeaderView>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "AttendanceWindows.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsIoCreateInOut.h"
#include "FrmAnsIoReport.h"
#include "FrmAnsIoaSMSSeting.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "ReportSupport.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "TimeEdit.h"
#include "ServerOperations.h"

using TestSupport::exec;
using TestSupport::scalar;

// The punch review window, its change dialog and the attendance SMS
// settings, driven as the office uses them. Fixture (today T, from the
// server): one school, class "الف" of grade "دهم"; shift 1 07:30-13:30;
// group 1 works shift 1 on T, group 2 rests. Students "احمدي" (code 1201,
// card 11, group 1), "بهرامي" (1202, group 1), "د'اوود" (1203, a quote in
// the name, group 2); staff "جعفري" (3001, group 1) and the discharged
// "چمني" (3002, group 1, Disable 0).
class TstPunchReview : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Temporary folder handed to TReport::setProgramDir. initTestCase copies the four pRep
    // templates into it, and printedLists writes its PDFs there.
    QTemporaryDir programDir;
    // Shamsi date of the server's clock, read once in initTestCase. It is the xDate of every
    // helper punch and of both group-day rows, and changeDialogRefuses compares stored dates
    // against it.
    QString today;
    // Enz_Id of the only discipline item in the fixture. It is compared with Enz_Ref in
    // Ans_StdEnzebat and with EnzTakhir_Ref in the SMS settings.
    int lateItem = 0;

    // Returns the Student_Id of the member with this family name. Quotes are doubled, so the
    // family د'اوود goes into the literal as 'د''اوود'. Fixture families are unique, so the single
    // row is the member.
    static int member(const QString &family)
    {
        return scalar(QStringLiteral("SELECT Student_Id FROM Ans_Student WHERE Family = '%1'")
                          .arg(QString(family).replace(QLatin1Char('\''), QStringLiteral("''"))))
            .toInt();
    }
    // Inserts one punch for today and returns its Io_Id. The two-string arg fills %3 and %4 in one
    // call. xDelete defaults to 0, the valid state, and a null QVariant writes SQL NULL. Device
    // defaults to 1; tests pass 99 where a row must read as manual. Example: punch("احمدي",
    // "07:20", 1) gives VALUES (1, id, 'T', '07:20', 1, 0).
    int punch(const QString &family, const QString &time, int type, const QVariant &xDelete = 0, int device = 1)
    {
        return scalar(QStringLiteral("INSERT INTO Ans_IO (Device, Student_Ref, xDate, xTime, Type, xDelete)"
                                     " VALUES (%1, %2, '%3', '%4', %5, %6) RETURNING Io_Id")
                          .arg(device)
                          .arg(member(family))
                          .arg(today, time)
                          .arg(type)
                          .arg(xDelete.isNull() ? QStringLiteral("NULL") : xDelete.toString()))
            .toInt();
    }
    // Trimmed Family of every row, in dataset order; callers sort when order is not under test.
    static QStringList families(TDataSet *ds)
    {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->value(r, QStringLiteral("Family")).toString().trimmed();
        return out;
    }
    // Rows of the missing-punch dataset as "family:type", for example "احمدي:ورود". They are
    // sorted so comparisons do not depend on the query's row order.
    static QStringList missing(TFrmAnsIoReport &w)
    {
        QStringList out;
        TDataSet *ds = w.NoKartQuery();
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->value(r, QStringLiteral("Family")).toString().trimmed() + QLatin1Char(':')
                       + ds->value(r, QStringLiteral("Type")).toString().trimmed();
        out.sort();
        return out;
    }
    // Ticks every missing-list row of that family. In both-kinds mode one family can have two
    // rows, and both get ticked.
    static void mark(TFrmAnsIoReport &w, const QString &family)
    {
        TDataSet *ds = w.NoKartQuery();
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ds->value(r, QStringLiteral("Family")).toString().trimmed() == family)
                w.NoKartModel()->setMarked(r, true);
    }
    // The window shown, on its missing-punch page when `page` is 1.
    void open(TFrmAnsIoReport &w, int page = 0)
    {
        // Waiting for exposure lets anything the window does when first shown finish before the
        // test reads DMAnsMain's datasets.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (page == 1)
            w.PageControl->setCurrentIndex(1);
    }

private Q_SLOTS:
    // Runs once before all tests. Data made here survives every test, because init clears only
    // Ans_IO and Ans_StdEnzebat.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        registerAttendanceWindows();
        // Taken from the database's own conversion and clock, so the test's date string has the
        // same form as dates the database produces.
        today = scalar(QStringLiteral("SELECT Str_MiladiToShamsiStr(clock_timestamp()::timestamp)")).toString();
        // Center, shakhe, reshte, paye and class are inserted in a chain. Each RETURNING id is the
        // parent key of the next insert.
        const int center = scalar(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('دبيرستان نمونه') RETURNING Center_Id")).toInt();
        const int shakhe = scalar(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'ش') RETURNING Shakhe_Id").arg(center)).toInt();
        const int reshte = scalar(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'ر') RETURNING Reshte_Id").arg(shakhe)).toInt();
        const int paye = scalar(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'دهم') RETURNING Paye_Id").arg(reshte)).toInt();
        const int cls = scalar(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, 'الف') RETURNING Class_Id").arg(paye)).toInt();
        const int year = scalar(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '1404', 1) RETURNING XYear_Id").arg(center)).toInt();
        // Shift 1 uses only its first span, 07:30-13:30. The other two spans are '00:00'.
        QVERIFY(exec(QStringLiteral("INSERT INTO tbl_Shifts (SH_ID, SH_Name, SH_From1, SH_To1, SH_From2, SH_To2, SH_From3, SH_To3)"
                                    " VALUES (1, 'صبح', '07:30', '13:30', '00:00', '00:00', '00:00', '00:00')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO tbl_GroupKari VALUES (1, 'يک'), (2, 'دو')")));
        // Both groups get a row for today. Group 2's Sh_Ref is NULL, which is the resting case the
        // missing list's cbFilter leaves out.
        QVERIFY(exec(QStringLiteral("INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate, Sh_Ref) VALUES (1, '%1', 1), (2, '%1', NULL)").arg(today)));
        // PersonType 0 rows are students with a class. PersonType 1 rows are staff with
        // JobName_Ref and no class. The last staff row differs from the other by its OutPutDate
        // while Disable stays 0, and missingList shows it never listed.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Center_Ref, KartNumber, Group_Ref, JobName_Ref, OutPutDate, Disable) VALUES"
                                    " (0, 1201, 'علي', 'احمدي', %1, %2, '11', 1, NULL, NULL, 0),"
                                    " (0, 1202, 'رضا', 'بهرامي', %1, %2, '12', 1, NULL, NULL, 0),"
                                    " (0, 1203, 'سارا', 'د''اوود', %1, %2, '13', 2, NULL, NULL, 0),"
                                    " (1, 3001, 'حسن', 'جعفري', NULL, %2, '31', 1, 'دبير', NULL, 0),"
                                    " (1, 3002, 'مينا', 'چمني', NULL, %2, '32', 1, 'مربي', '2024-01-01', 0)")
                         .arg(cls).arg(center)));
        // Type 0 and IO 1. As the only item, it is what cbEnz shows first and what EnzTakhirRef is
        // set to in smsSettings.
        lateItem = scalar(QStringLiteral("INSERT INTO Ans_Enzebat (Code, xDesc, Type, IO) VALUES ('L', 'تاخير در ورود', 0, 1) RETURNING Enz_Id")).toInt();
        // Both data modules are parented to the test object, so they last for the whole run.
        new TDMMain(this);
        new TDMAnsMain(this);
        LoginContext().CenterId = center;
        LoginContext().YearId = year;
        // Manual punches store this id as User_Ref, as manualPunchAtTakenMinute checks.
        LoginContext().UserId = 100100;
        LoginContext().IsAdmin = 1;
        InstallReportHooks();
        QVERIFY(programDir.isValid());
        QDir(programDir.path()).mkpath(QStringLiteral("pRep"));
        // Each copy failure names the template, so a missing file shows which one.
        for (const char *t : {"IOStdRep", "IOPrsRep", "IOStdNoKartRep", "IOPrsNoKartRep"}) {
            const QString name = QStringLiteral("pRep/%1.html").arg(QLatin1String(t));
            QVERIFY2(QFile::copy(TestSupport::programDir() + QLatin1Char('/') + name, programDir.filePath(name)),
                     qPrintable(name));
        }
        TReport::setProgramDir(programDir.path());
    }

    // Each test starts with no punches and no discipline rows, so row counts and device 99 counts
    // are its own. Recorded messages are cleared too.
    void init()
    {
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_IO")));
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_StdEnzebat")));
        MessageDlgScript::clearRecorded();
    }

    // Typed text is searched for as typed, quotes and all, and never
    // breaks the statement.
    void punchListSearch_data()
    {
        // Each row gives the search box to type into, the text typed, and the sorted families
        // expected after filtering.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("family with a quote") << QStringLiteral("family") << QStringLiteral("د'ا")
                                             << QStringList{QStringLiteral("د'اوود")};
        // A quote that would close the SQL literal must match nothing, not every row.
        QTest::newRow("quote that would end the text") << QStringLiteral("family")
                                                       << QStringLiteral("x' OR '1'='1") << QStringList();
        QTest::newRow("code prefix") << QStringLiteral("code") << QStringLiteral("120")
                                     << QStringList{QStringLiteral("احمدي"), QStringLiteral("بهرامي"), QStringLiteral("د'اوود")};
        // 1201 contains "20" but does not start with it, so a code search that matched anywhere
        // would list all three.
        QTest::newRow("code is a prefix, not a part") << QStringLiteral("code") << QStringLiteral("20") << QStringList();
        // Typed with the Persian yeh, it must find the name stored with the Arabic yeh.
        QTest::newRow("Persian keh and yeh fold") << QStringLiteral("family") << QStringLiteral("احمدی")
                                                  << QStringList{QStringLiteral("احمدي")};
        QTest::newRow("card") << QStringLiteral("kart") << QStringLiteral("12") << QStringList{QStringLiteral("بهرامي")};
        QTest::newRow("class") << QStringLiteral("class") << QStringLiteral("الف")
                               << QStringList{QStringLiteral("احمدي"), QStringLiteral("بهرامي"), QStringLiteral("د'اوود")};
    }
    // Three student entries are loaded. Setting a box's text alone refilters the list, with no
    // button pressed.
    void punchListSearch()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        punch(QStringLiteral("احمدي"), QStringLiteral("07:20"), 1);
        punch(QStringLiteral("بهرامي"), QStringLiteral("07:25"), 1);
        punch(QStringLiteral("د'اوود"), QStringLiteral("07:26"), 1);
        MessageDlgScript::Scope answers;
        TFrmAnsIoReport w;
        open(w);
        QCOMPARE(DMAnsMain->qrStdIO->rowCount(), 3);
        TKvpEditBox *edit = box == QLatin1String("family") ? w.SrchFamily
                            : box == QLatin1String("code") ? w.SrchCode
                            : box == QLatin1String("kart") ? w.SrchKart
                                                           : w.SrchClass;
        edit->setText(text);
        // No message may appear, such as an SQL error from a bad statement. Any that does is
        // printed in the failure.
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.texts().join(QLatin1Char('|'))));
        QStringList got = families(DMAnsMain->qrStdIO);
        got.sort();
        QCOMPARE(got, found);
    }

    // Entries and exits both answer the filters; hidden deleted rows keep
    // a NULL state; the device filter.
    void punchListFilters()
    {
        // Rows, in order: an entry with NULL state, a deleted exit, a device 99 exit, and a staff
        // entry that the student list never shows.
        punch(QStringLiteral("احمدي"), QStringLiteral("07:20"), 1, QVariant());
        punch(QStringLiteral("احمدي"), QStringLiteral("13:40"), 2, 1);
        punch(QStringLiteral("بهرامي"), QStringLiteral("13:45"), 2, 0, 99);
        punch(QStringLiteral("جعفري"), QStringLiteral("07:00"), 1);
        MessageDlgScript::Scope answers;
        TFrmAnsIoReport w;
        open(w);
        // Three rows: the student list shows deleted punches until cbHideDeleted is ticked.
        QCOMPARE(DMAnsMain->qrStdIO->rowCount(), 3);
        w.cbHideDeleted->setChecked(true);
        // Hiding deleted rows drops only the xDelete 1 row. The NULL-state entry stays, leaving 2.
        QCOMPARE(DMAnsMain->qrStdIO->rowCount(), 2);
        w.SrchFamily->setText(QStringLiteral("بهرامي"));
        QCOMPARE(families(DMAnsMain->qrStdIO), QStringList{QStringLiteral("بهرامي")});
        // A Type 2 punch shows its xType as خروج.
        QCOMPARE(DMAnsMain->qrStdIO->value(0, QStringLiteral("xType")).toString(), QStringLiteral("خروج"));
        w.SrchFamily->clear();
        // Index 1 leaves only the device 99 row, and index 2 only the device 1 row still shown.
        w.cbDevice->setCurrentIndex(1);
        QCOMPARE(families(DMAnsMain->qrStdIO), QStringList{QStringLiteral("بهرامي")});
        w.cbDevice->setCurrentIndex(2);
        QCOMPARE(families(DMAnsMain->qrStdIO), QStringList{QStringLiteral("احمدي")});
        // Switching to staff shows the staff punch with its job name.
        w.rbPrs->setChecked(true);
        QCOMPARE(families(DMAnsMain->qrStdIO), QStringList{QStringLiteral("جعفري")});
        QCOMPARE(DMAnsMain->qrStdIO->value(0, QStringLiteral("JobName_Ref")).toString(), QStringLiteral("دبير"));
        // With edTimeAz at 07:10, the only staff punch, at 07:00, is left out.
        w.edTimeAz->setText(QStringLiteral("07:10"));
        QCOMPARE(DMAnsMain->qrStdIO->rowCount(), 0);
        QVERIFY(answers.messages().isEmpty());
    }

    // A column title sorts the loaded rows ascending and stays the sort on
    // the next run; the weekday column does not sort.
    void sortByTitle()
    {
        // Inserted as 09:00, 07:00, 08:00, so the unsorted load can be told apart from a sorted
        // one.
        punch(QStringLiteral("احمدي"), QStringLiteral("09:00"), 1);
        punch(QStringLiteral("بهرامي"), QStringLiteral("07:00"), 1);
        punch(QStringLiteral("د'اوود"), QStringLiteral("08:00"), 1);
        MessageDlgScript::Scope answers;
        TFrmAnsIoReport w;
        open(w);
        const auto times = [] {
            QStringList out;
            for (int r = 0; r < DMAnsMain->qrStdIO->rowCount(); ++r)
                out << DMAnsMain->qrStdIO->value(r, QStringLiteral("xTime")).toString();
            return out;
        };
        QCOMPARE(times(), (QStringList{QStringLiteral("09:00"), QStringLiteral("07:00"), QStringLiteral("08:00")}));
        const int timeColumn = w.modelIO->columnOfField(QStringLiteral("xTime"));
        const int dayColumn = w.modelIO->columnOfField(QStringLiteral("DayName"));
        // Clicks 5 pixels into the xTime section of the header, as a user clicking that title
        // would.
        QTest::mouseClick(w.gridIO->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(w.gridIO->horizontalHeader()->sectionViewportPosition(timeColumn) + 5, 5));
        QCOMPARE(times(), (QStringList{QStringLiteral("07:00"), QStringLiteral("08:00"), QStringLiteral("09:00")}));
        // The sorted column's title is drawn bold.
        QVERIFY(w.modelIO->headerData(timeColumn, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        // Sorting on DayName is ignored: the bold title stays on xTime.
        w.modelIO->sort(dayColumn, Qt::AscendingOrder);
        QVERIFY(w.modelIO->headerData(timeColumn, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        // Reloading keeps the chosen sort.
        w.RunIOList();
        QCOMPARE(times(), (QStringList{QStringLiteral("07:00"), QStringLiteral("08:00"), QStringLiteral("09:00")}));
    }

    // A valid punch is marked deleted after "بلي"; a changed one stays.
    void deletePunch()
    {
        const int valid = punch(QStringLiteral("احمدي"), QStringLiteral("07:20"), 1);
        // xDelete 2 marks the punch as changed.
        const int changed = punch(QStringLiteral("بهرامي"), QStringLiteral("07:21"), 1, 2);
        TFrmAnsIoReport w;
        open(w);
        // Answers "بلي" to both confirmations. The scope is made after open, so nothing shown
        // while opening uses up the answers.
        MessageDlgScript::Scope answers({mrYes, mrYes});
        QVERIFY(DMAnsMain->qrStdIO->locate(QStringLiteral("Io_Id"), changed));
        w.DeleteCurrent();
        // Confirmed, but the changed punch keeps state 2.
        QCOMPARE(scalar(QStringLiteral("SELECT xDelete FROM Ans_IO WHERE Io_Id = %1").arg(changed)).toInt(), 2);
        QVERIFY(DMAnsMain->qrStdIO->locate(QStringLiteral("Io_Id"), valid));
        w.DeleteCurrent();
        QCOMPARE(scalar(QStringLiteral("SELECT xDelete FROM Ans_IO WHERE Io_Id = %1").arg(valid)).toInt(), 1);
        // Both deletes ask the same question, though only the valid punch becomes 1.
        QCOMPARE(answers.texts(), QStringList(2, QStringLiteral("حذف ركورد را تاييد مي كنيد ؟")));
    }

    // The change dialog refuses what is no date or no time and saves nothing.
    void changeDialogRefuses_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("message");
        QTest::newRow("month 13") << QStringLiteral("1404/13/01") << QStringLiteral("08:00")
                                  << QStringLiteral("تاريخ وارد شده صحيح نمي باشد.");
        // 1404 is a common year, so its Esfand 30 is refused. The time rows use 1403/12/30 as a
        // valid date, so only the time is at fault there.
        QTest::newRow("Esfand 30 of a common year") << QStringLiteral("1404/12/30") << QStringLiteral("08:00")
                                                    << QStringLiteral("تاريخ وارد شده صحيح نمي باشد.");
        // The empty date mask counts as no date. "  :  " below is the empty time mask.
        QTest::newRow("blank date") << QStringLiteral("    /  /  ") << QStringLiteral("08:00")
                                    << QStringLiteral("تاريخ وارد شده صحيح نمي باشد.");
        QTest::newRow("hour 24") << QStringLiteral("1403/12/30") << QStringLiteral("24:00")
                                 << QStringLiteral("ساعت وارد شده صحيح نمي باشد.");
        QTest::newRow("blank time") << QStringLiteral("1403/12/30") << QStringLiteral("  :  ")
                                    << QStringLiteral("ساعت وارد شده صحيح نمي باشد.");
    }
    void changeDialogRefuses()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, message);
        const int io = punch(QStringLiteral("احمدي"), QStringLiteral("07:20"), 1);
        TFrmAnsIoCreateInOut d;
        // LoadPunch fills the dialog from the stored row, shown by the family and time it
        // displays.
        QVERIFY(d.LoadPunch(io));
        QCOMPARE(d.lbFamily->text(), QStringLiteral("احمدي"));
        QCOMPARE(d.edTime->text(), QStringLiteral("07:20"));
        d.edDate->setText(date);
        d.edTime->setText(time);
        MessageDlgScript::Scope answers;
        QVERIFY(!d.Save());
        // Exactly one message, naming whichever field is wrong.
        QCOMPARE(answers.texts(), QStringList{message});
        // Date, time and state are unchanged: today, 07:20 and 0.
        QCOMPARE(scalar(QStringLiteral("SELECT xDate || ' ' || xTime || ' ' || xDelete FROM Ans_IO WHERE Io_Id = %1").arg(io)).toString(),
                 today + QStringLiteral(" 07:20 0"));
    }

    // Through the list: a double-click opens the dialog on the punch, a save
    // marks it changed, the list comes back to it; a deleted punch opens nothing.
    void changeThroughList()
    {
        const int io = punch(QStringLiteral("احمدي"), QStringLiteral("07:20"), 1);
        const int deleted = punch(QStringLiteral("بهرامي"), QStringLiteral("07:22"), 1, 1);
        TFrmAnsIoReport w;
        open(w);
        MessageDlgScript::Scope answers;
        QVERIFY(DMAnsMain->qrStdIO->locate(QStringLiteral("Io_Id"), io));
        bool opened = false;
        // ChangeCurrent shows the dialog modally. This zero timer therefore runs inside the
        // dialog's event loop and drives it before ChangeCurrent returns.
        QTimer::singleShot(0, this, [&] {
            auto *d = qobject_cast<TFrmAnsIoCreateInOut *>(QApplication::activeModalWidget());
            if (!d)
                return;
            opened = d->IoId() == io;
            d->edDate->setText(QStringLiteral("1403/12/30"));
            d->edTime->setText(QStringLiteral("7:05"));
            // Index 1 of cbType is stored as Type 2.
            d->cbType->setCurrentIndex(1);
            TestSupport::shoot(d, QStringLiteral("punch_change_dialog"));
            d->btnSave->click();
            d->btnSave->click();   // saved again: still a change
            d->btnCancel->click();
        });
        w.ChangeCurrent();
        QVERIFY(opened);
        QCOMPARE(scalar(QStringLiteral("SELECT xDate || ' ' || xTime || ' ' || Type || ' ' || xDelete FROM Ans_IO WHERE Io_Id = %1").arg(io)).toString(),
                 QStringLiteral("1403/12/30 07:05 2 2"));
        // Each save reports "اطلاعات تغيير يافت", so the two clicks give two messages. The state
        // stays 2 after the second save.
        QCOMPARE(answers.texts(), QStringList(2, QStringLiteral("اطلاعات تغيير يافت")));
        QVERIFY(DMAnsMain->qrStdIO->locate(QStringLiteral("Io_Id"), deleted));
        bool openedDeleted = false;
        // Any modal widget opened for the deleted punch would be found and closed here, setting
        // the flag.
        QTimer::singleShot(0, this, [&] {
            if (auto *d = QApplication::activeModalWidget()) {
                openedDeleted = true;
                d->close();
            }
        });
        w.ChangeCurrent();
        QVERIFY(!openedDeleted);
    }

    // Who misses an entry or an exit: a deleted punch is no punch; the group
    // filter keeps those with a shift today; discharged staff never show.
    void missingList()
    {
        // Exit only, so an entry is missing.
        punch(QStringLiteral("احمدي"), QStringLiteral("13:40"), 2);        // exit only
        // A deleted entry counts as no entry, so one is missing, while the NULL-state exit counts
        // as an exit.
        punch(QStringLiteral("بهرامي"), QStringLiteral("07:20"), 1, 1);     // deleted entry
        punch(QStringLiteral("بهرامي"), QStringLiteral("13:30"), 2, QVariant());
        MessageDlgScript::Scope answers;
        TFrmAnsIoReport w;
        open(w, 1);
        // The default shows students missing an entry. The third student has no punch at all.
        QCOMPARE(missing(w), (QStringList{QStringLiteral("احمدي:ورود"), QStringLiteral("بهرامي:ورود"),
                                          QStringLiteral("د'اوود:ورود")}));
        w.rbOut->setChecked(true);
        // Only the third student lacks an exit, since the exits with state 0 and NULL both count.
        QCOMPARE(missing(w), QStringList{QStringLiteral("د'اوود:خروج")});
        w.rbBoth->setChecked(true);
        QCOMPARE(w.cbManualType->count(), 2);
        // Both kinds: three missing entries plus one missing exit make 4.
        QCOMPARE(missing(w).size(), 4);
        w.cbFilter->setChecked(true);   // "د'اوود" rests today
        QCOMPARE(missing(w), (QStringList{QStringLiteral("احمدي:ورود"), QStringLiteral("بهرامي:ورود")}));
        // A trailing quote must give an empty list, not a broken statement.
        w.Srch2Family->setText(QStringLiteral("به'"));
        QCOMPARE(missing(w), QStringList());
        w.Srch2Family->setText(QStringLiteral("به"));
        QCOMPARE(missing(w), QStringList{QStringLiteral("بهرامي:ورود")});
        w.Srch2Family->clear();
        // "ده" matches the grade دهم, leaving both group 1 students.
        w.Srch2Paye->setText(QStringLiteral("ده"));
        QCOMPARE(missing(w).size(), 2);
        // Staff mode hides the discipline box. With Srch2Paye still set, staff, who have no class,
        // are still listed. The discharged member never appears.
        w.rbPrs2->setChecked(true);
        QVERIFY(!w.gbEnz->isVisibleTo(&w));
        QCOMPARE(missing(w), (QStringList{QStringLiteral("جعفري:خروج"), QStringLiteral("جعفري:ورود")}));
        w.cbFilter->setChecked(false);
        // Unticking cbFilter changes nothing here, because the only active staff member is in
        // group 1.
        QCOMPARE(missing(w), (QStringList{QStringLiteral("جعفري:خروج"), QStringLiteral("جعفري:ورود")}));
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.texts().join(QLatin1Char('|'))));
        TestSupport::shoot(&w, QStringLiteral("punch_missing_staff"));
    }

    // A manual entry at a minute where the member already has an undeleted
    // punch is not written; the message still counts the member.
    void manualPunchAtTakenMinute()
    {
        // The second member's entry at 08:00 is deleted, so it does not block. The first member's
        // exit at the same minute does block, even though the manual punch is an entry.
        punch(QStringLiteral("احمدي"), QStringLiteral("08:00"), 2);
        punch(QStringLiteral("بهرامي"), QStringLiteral("08:00"), 1, 1);   // deleted: not in the way
        MessageDlgScript::Scope answers;
        TFrmAnsIoReport w;
        open(w, 1);
        mark(w, QStringLiteral("احمدي"));
        mark(w, QStringLiteral("بهرامي"));
        w.edManualTime->setText(QStringLiteral("08:00"));
        w.btnPunch->click();
        // The message counts both ticked students, though only one row is written.
        QCOMPARE(answers.texts().last(), QStringLiteral("ثبت ورود و خروج دستي براي  تعداد 2 دانش آموز انجام شد."));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_IO WHERE Device = 99")).toInt(), 1);
        // The only manual row belongs to the second member. It has Type 1 under the default manual
        // type, the logged-in user, state 0 and no card.
        QCOMPARE(scalar(QStringLiteral("SELECT Student_Ref || ' ' || Type || ' ' || User_Ref || ' ' || xDelete || ' ' || (Kart IS NULL)"
                                       " FROM Ans_IO WHERE Device = 99")).toString(),
                 QStringLiteral("%1 1 100100 0 true").arg(member(QStringLiteral("بهرامي"))));
        // Ticks are cleared after a successful run.
        QCOMPARE(w.NoKartModel()->markedCount(), 0);
        // Nothing ticked: the window says so.
        w.btnPunch->click();
        QCOMPARE(answers.texts().last(), QStringLiteral("دانش آموزي انتخاب نشده است."));
        // A time that is no time is refused.
        mark(w, QStringLiteral("د'اوود"));
        w.edManualTime->setText(QStringLiteral("  :  "));
        w.btnPunch->click();
        QCOMPARE(answers.texts().last(), QStringLiteral("ساعت وارد شده صحيح نمي باشد."));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_IO WHERE Device = 99")).toInt(), 1);
    }

    // Punch and discipline item for every ticked student in one
    // transaction: a failure at the second student leaves nothing at all.
    void failureWritesNothing()
    {
        // The trigger raises only for the second student's discipline row. The first student's
        // rows go in before the failure.
        QVERIFY(exec(QStringLiteral(
            "CREATE FUNCTION test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
            " IF NEW.Student_Ref = %1 THEN RAISE EXCEPTION 'refused for the test'; END IF; RETURN NEW; END $$")
                         .arg(member(QStringLiteral("بهرامي")))));
        // BEFORE INSERT on Ans_StdEnzebat lets the punch inserts succeed before the error comes.
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER test_refuse BEFORE INSERT ON Ans_StdEnzebat FOR EACH ROW EXECUTE FUNCTION test_refuse()")));
        MessageDlgScript::Scope answers;
        TFrmAnsIoReport w;
        open(w, 1);
        mark(w, QStringLiteral("احمدي"));
        mark(w, QStringLiteral("بهرامي"));
        QCOMPARE(w.cbEnz->currentText(), QStringLiteral("تاخير در ورود"));
        w.btnPunchEnz->click();
        // The message carries the server's exception text.
        QVERIFY(answers.texts().last().contains(QStringLiteral("refused for the test")));
        // Neither table keeps a row, including the first student's punch and item, so all writes
        // are undone together.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_IO")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat")).toInt(), 0);
        // The ticks stay after a failure.
        QCOMPARE(w.NoKartModel()->markedCount(), 2);   // still ticked, to try again
        QVERIFY(exec(QStringLiteral("DROP TRIGGER test_refuse ON Ans_StdEnzebat")));
        QVERIFY(exec(QStringLiteral("DROP FUNCTION test_refuse()")));
        // With the trigger gone, the same ticks give two manual punches and two late items.
        w.btnPunchEnz->click();
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_IO WHERE Device = 99")).toInt(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat WHERE Enz_Ref = %1").arg(lateItem)).toInt(), 2);
    }

    // The same item twice for the same students and day leaves one each.
    void disciplineOncePerDay()
    {
        MessageDlgScript::Scope answers;
        TFrmAnsIoReport w;
        open(w, 1);
        w.edEnzDesc->setText(QStringLiteral("  بدون کارت  "));
        // Re-ticked on each pass, because a successful run clears the ticks.
        for (int i = 0; i < 2; ++i) {
            mark(w, QStringLiteral("احمدي"));
            mark(w, QStringLiteral("بهرامي"));
            w.btnEnz->click();
            QCOMPARE(answers.texts().last(), QStringLiteral("عملكرد انضباطي به دانش اموزان انتخابي اعمال شد."));
        }
        // Applying the item twice leaves 2 rows, not 4.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_StdEnzebat")).toInt(), 2);
        // DISTINCT gives one row: the trimmed text and the year from LoginContext.
        QCOMPARE(scalar(QStringLiteral("SELECT DISTINCT xDesc || '|' || xYear_Ref FROM Ans_StdEnzebat")).toString(),
                 QStringLiteral("بدون کارت|%1").arg(LoginContext().YearId));
    }

    // The printed lists: both templates fill from the lists shown.
    void printedLists()
    {
        punch(QStringLiteral("احمدي"), QStringLiteral("07:20"), 1);
        // A changed exit on device 99. The printed list shows it as دستي.
        punch(QStringLiteral("بهرامي"), QStringLiteral("13:50"), 2, 2, 99);
        MessageDlgScript::Scope answers;
        TFrmAnsIoReport w;
        open(w);
        TestSupport::shoot(&w, QStringLiteral("punch_list"));
        {
            TReport report;
            // Fills the report from the list currently shown, built on the copied IO templates.
            QVERIFY(w.PrepareIOReport(report));
            const QString pdf = QDir(programDir.path()).filePath(QStringLiteral("punch_list.pdf"));
            QVERIFY(report.exportPdf(pdf));
            TestSupport::keepPdf(pdf);
            const QString text = TestSupport::pdfText(pdf);
            QVERIFY2(text.contains(QStringLiteral("احمدي")) && text.contains(QStringLiteral("بهرامي")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("دستي")));
            // The center name comes from the fixture.
            QVERIFY(text.contains(QStringLiteral("دبيرستان نمونه")));
        }
        w.PageControl->setCurrentIndex(1);
        TestSupport::shoot(&w, QStringLiteral("punch_missing"));
        {
            TReport report;
            QVERIFY(w.PrepareNoKartReport(report));
            const QString pdf = QDir(programDir.path()).filePath(QStringLiteral("punch_missing.pdf"));
            QVERIFY(report.exportPdf(pdf));
            TestSupport::keepPdf(pdf);
            const QString text = TestSupport::pdfText(pdf);
            // Accepts the name whole or only the part after the quote.
            QVERIFY2(text.contains(QStringLiteral("د'اوود")) || text.contains(QStringLiteral("اوود")), qPrintable(text));
            QVERIFY(text.contains(today));
        }
        // Switched to staff, the missing report must list the active staff member.
        w.rbPrs2->setChecked(true);
        {
            TReport report;
            QVERIFY(w.PrepareNoKartReport(report));
            const QString pdf = QDir(programDir.path()).filePath(QStringLiteral("punch_missing_staff.pdf"));
            QVERIFY(report.exportPdf(pdf));
            TestSupport::keepPdf(pdf);
            QVERIFY(TestSupport::pdfText(pdf).contains(QStringLiteral("جعفري")));
        }
        QVERIFY(answers.messages().isEmpty());
    }

    // The settings: only the mother saved is "2,@|" and reads back so;
    // unticking the numbers drops them; without the server's job the
    // window says so.
    void smsSettings()
    {
        // Starts with no settings rows, so both pages save as new rows.
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_IOSMSSeting")));
        // Answers in order: OK to the two save confirmations, then "خير" and "بلي" to the two
        // leave-page questions.
        MessageDlgScript::Scope answers({mrOk, mrOk, mrNo, mrYes});
        {
            TFrmAnsIoaSMSSeting w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Qt runs slots in declaration order, so no scheduler job exists yet and the warning
            // label shows.
            QVERIFY(w.lbJob->isVisible());
            // Save stays disabled until something on the page changes.
            QVERIFY(!w.btnSave->isEnabled());
            TFrmAnsIoaSMSSeting::TPage &p = w.Pages[0];
            p.Mother->setChecked(true);
            QVERIFY(w.btnSave->isEnabled());
            p.Takhir->setChecked(true);
            p.TakhirTime->setValue(10);
            p.MsgTakhir->setPlainText(QStringLiteral("*ن* *ف* تاخير *د*"));
            p.EnzTakhir->setChecked(true);
            p.EnzTakhirRef->setCurrentIndex(p.EnzTakhirRef->findData(lateItem));
            // Numbers are ticked, typed and unticked again. Unticked numbers are not stored, which
            // gives the empty part after '@' below.
            p.ToNumbers->setChecked(true);
            p.Numbers->setText(QStringLiteral("09350000000"));
            p.ToNumbers->setChecked(false);
            TestSupport::shoot(&w, QStringLiteral("sms_settings_students"));
            w.btnSave->click();
            QCOMPARE(scalar(QStringLiteral("SELECT Mobile || ' ' || Takhir || ' ' || TakhirTime || ' ' || EnzTakhir_Ref FROM Ans_IOSMSSeting WHERE Type = 0")).toString(),
                     QStringLiteral("2,@| 1 10 %1").arg(lateItem));
            // Saving disables the button again until the next change.
            QVERIFY(!w.btnSave->isEnabled());
            // The staff page: a new row, own mobile and a number.
            w.PageControl->setCurrentIndex(1);
            TFrmAnsIoaSMSSeting::TPage &s = w.Pages[1];
            s.Own->setChecked(true);
            s.ToNumbers->setChecked(true);
            // The surrounding and inner spaces are removed, so the stored part is @09350000001|.
            s.Numbers->setText(QStringLiteral(" 0935 000 0001 "));
            TestSupport::shoot(&w, QStringLiteral("sms_settings_staff"));
            w.btnSave->click();
            QCOMPARE(scalar(QStringLiteral("SELECT Mobile FROM Ans_IOSMSSeting WHERE Type = 1")).toString(),
                     QStringLiteral("3,@09350000001|"));
            // Leaving an edited page asks; "خير" keeps it.
            s.Input->setChecked(true);
            w.PageControl->setCurrentIndex(0);
            QCOMPARE(w.PageControl->currentIndex(), 1);
            w.PageControl->setCurrentIndex(0);   // "بلي": leave, the change dropped
            QCOMPARE(w.PageControl->currentIndex(), 0);
            // Leaving with "بلي" dropped the edit, so Input_ is still 0 in the stored row.
            QCOMPARE(scalar(QStringLiteral("SELECT Input_ FROM Ans_IOSMSSeting WHERE Type = 1")).toInt(), 0);
        }
        // The two saves gave the first two messages.
        QCOMPARE(answers.texts().mid(0, 2), QStringList(2, QStringLiteral("اطلاعات با موفقيت ذخيره شد.")));
        // Reopened, only the mother is ticked.
        TFrmAnsIoaSMSSeting again;
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QVERIFY(again.Pages[0].Mother->isChecked());
        QVERIFY(!again.Pages[0].Father->isChecked() && !again.Pages[0].Own->isChecked()
                && !again.Pages[0].ActiveParent->isChecked() && !again.Pages[0].ToNumbers->isChecked());
        // The discipline item chosen is read back too.
        QCOMPARE(again.Pages[0].EnzTakhirRef->currentData().toInt(), lateItem);
        // A number the server cannot send to is refused.
        MessageDlgScript::Scope bad;
        again.Pages[0].ToNumbers->setChecked(true);
        again.Pages[0].Numbers->setText(QStringLiteral("0912abc"));
        // Save refuses the number with a single message, and the stored Mobile stays "2,@|".
        QVERIFY(!again.Save());
        QCOMPARE(bad.texts().size(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT Mobile FROM Ans_IOSMSSeting WHERE Type = 0")).toString(), QStringLiteral("2,@|"));
        again.Pages[0].ToNumbers->setChecked(false);
        again.btnSave->click();
    }

    // The rules' job is made through the server's checked operations for
    // this database; the settings window then has nothing to warn about.
    void schedulerJob()
    {
        // Works on the default connection, the test database.
        TServerOperations server(QSqlDatabase::database());
        const QString name = db.name();
        bool active = false;
        // No job is there yet, and the lookup itself raised no error.
        QVERIFY(!server.smsControlJob(name));
        QVERIFY2(server.lastError().isEmpty(), qPrintable(server.lastError()));
        QVERIFY2(server.scheduleSmsControl(name), qPrintable(server.lastError()));
        // Made again, it is still one job.
        QVERIFY2(server.scheduleSmsControl(name), qPrintable(server.lastError()));
        QVERIFY(server.smsControlJob(name, &active));
        QVERIFY(active);
        {
            MessageDlgScript::Scope answers;
            TFrmAnsIoaSMSSeting w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // With the job present, the settings window hides its warning.
            QVERIFY(!w.lbJob->isVisible());
        }
        // Another station's database is no business of this one.
        QVERIFY(!server.scheduleSmsControl(QStringLiteral("postgres")));
        // The job is dropped, so later tests start without it.
        QVERIFY2(server.dropSmsControl(name), qPrintable(server.lastError()));
        QVERIFY(!server.smsControlJob(name));
    }

    // The job missing (its making failed at the upgrade): the settings
    // window says so and its button makes it; the start's routine makes it
    // when missing and leaves one job when it is there.
    void missingJobMadeAgain()
    {
        TServerOperations server(QSqlDatabase::database());
        const QString name = db.name();
        // The result is ignored, since the job may already be gone.
        server.dropSmsControl(name);
        QVERIFY(!server.smsControlJob(name));
        {
            MessageDlgScript::Scope answers;
            TFrmAnsIoaSMSSeting w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(w.lbJob->isVisible());
            QVERIFY(w.btnMakeJob->isVisible());
            // The button makes the job, reports it once, and hides both the label and the button.
            w.btnMakeJob->click();
            QCOMPARE(answers.texts(),
                     QStringList{QStringLiteral("برنامه زمان بندي ارسال خودکار پيامك هاي حضور و غياب ايجاد شد.")});
            QVERIFY(!w.lbJob->isVisible());
            QVERIFY(!w.btnMakeJob->isVisible());
        }
        QVERIFY(server.smsControlJob(name));
        QVERIFY2(server.dropSmsControl(name), qPrintable(server.lastError()));

        // What the station runs at each start.
        QString error;
        // Run with the flag false while the job is absent, it makes an active job.
        QVERIFY2(TFrmAnsIoaSMSSeting::MakeJob(QSqlDatabase::database(), name, false, &error), qPrintable(error));
        bool active = false;
        QVERIFY(server.smsControlJob(name, &active));
        QVERIFY(active);
        // With the job present, calls with either flag succeed and the job remains.
        QVERIFY(TFrmAnsIoaSMSSeting::MakeJob(QSqlDatabase::database(), name, false, &error));
        QVERIFY(TFrmAnsIoaSMSSeting::MakeJob(QSqlDatabase::database(), name, true, &error));
        QVERIFY(server.smsControlJob(name));
        // A database the station does not own is refused with the server's word.
        QVERIFY(!TFrmAnsIoaSMSSeting::MakeJob(QSqlDatabase::database(), QStringLiteral("postgres"), false, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY2(server.dropSmsControl(name), qPrintable(server.lastError()));
    }
};

// Creates the application the widgets need and runs the slots in declaration order. smsSettings
// relies on that order to see no job.
QTEST_MAIN(TstPunchReview)
#include "tst_punchreview.moc"
