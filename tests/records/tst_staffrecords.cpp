/*
 * Exercises the staff list window and the staff record window it opens modally, on a test database
 * with two schools and three job names. Rows go straight into Ans_Student through member(), and
 * the list reads them through the shared dm->qrTeacher dataset, which shownCodes() reads back.
 * Because the record window is modal, a test queues a script with onRecordWindow() before calling
 * NInsertClick or NEditClick, and the script runs once that window is active. init empties the
 * member tables and the photo folder before each test, and cleanup closes the list and checks that
 * the shared datasets are closed too.
 */
#include <QtTest>
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "BrDateForm.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmAnsTeacherDef.h"
#include "FrmAnsTeacherList.h"
#include "KvpDBEdit.h"
#include "KvpDBLookupComboBox.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "SqlCommand.h"
#include "RecordsWindows.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowRegistry.h"

using TestSupport::exec;
using TestSupport::scalar;

// The staff list and the staff record window on a real database: what the
// list shows and finds, a member created, edited, cancelled and deleted,
// the checks of the save and the photo file.
class TstStaffRecords : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Temporary folder given to ProgramFolder::setPath; member photos are looked for and written
    // in its pPrsImage folder.
    QTemporaryDir programDir;
    // Both data modules are parented to the test object; dm's datasets are shared by the list
    // window, the record window and the checks.
    TDMMain *dmMain = nullptr;
    TDMAnsMain *dm = nullptr;
    // Ids of the two schools; the login's center is center1, so members of center2 must never be
    // listed.
    int center1 = 0, center2 = 0;
    // A QPointer becomes null once the window is destroyed, which lets closeList run twice without
    // harm.
    QPointer<TFrmAnsTeacherList> list;

    // The text of the message a successful save shows.
    const QString saved = QString::fromUtf8("اطلاعات با موفقيت ذخيره شد.");

    static QString S(const char *text) { return QString::fromUtf8(text); }
    // A member row: code, family, name, card, job, school, person type.
    int member(double code, const QString &family, const QString &name, const QVariant &kart = QVariant(),
               const QString &job = QString(), int center = -1, int personType = 1)
    {
        QSqlQuery q;
        q.prepare(S("INSERT INTO Ans_Student (Code, Family, Name, KartNumber, JobName_Ref, Center_Ref, PersonType,"
                    " Password, Disable, SMSFlag) VALUES (?, ?, ?, ?, ?, ?, ?, '1', 0, 0) RETURNING Student_Id"));
        q.addBindValue(code);
        q.addBindValue(family);
        q.addBindValue(name);
        // A null card or an empty job is bound as a null string so the column stays NULL; the job
        // is stored by its name in JobName_Ref.
        q.addBindValue(kart.isNull() ? QVariant(QMetaType::fromType<QString>()) : kart);
        q.addBindValue(job.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(job));
        // A negative center means center1.
        q.addBindValue(center < 0 ? center1 : center);
        q.addBindValue(personType);
        // On failure the error is logged and 0 is returned, so the test goes on and fails at its
        // own checks.
        if (!q.exec() || !q.next()) {
            qWarning() << q.lastError().text();
            return 0;
        }
        return q.value(0).toInt();
    }
    // The codes of every row in the list's dataset, formatted by MemberCodeText and sorted as
    // text, so "12345678" sorts before "312".
    QStringList shownCodes() const
    {
        QStringList codes;
        TDataSet *qr = dm->qrTeacher;
        for (int r = 0; r < qr->rowCount(); ++r)
            codes << TFrmAnsTeacherDef::MemberCodeText(qr->value(r, S("Code")));
        codes.sort();
        return codes;
    }
    // Shown and made active so that typed keys and shortcuts reach it.
    void openList()
    {
        list = new TFrmAnsTeacherList;
        list->show();
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list));
    }
    // Answers OK to any question the close raises, then deletes the window; the QPointer is null
    // afterwards, so a second call returns at once.
    void closeList()
    {
        if (!list)
            return;
        MessageDlgScript::Scope answers({mrOk});
        list->close();
        delete list;
    }
    // Runs `script` on the record window once the list has opened it
    // modally; the script closes it.
    void onRecordWindow(std::function<void(TFrmAnsTeacherDef *)> script)
    {
        // Polls every 10 ms because NInsertClick and NEditClick do not return until the modal
        // window closes. Once the active modal widget is a TFrmAnsTeacherDef, the timer stops,
        // deletes itself and runs the script.
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [timer, script] {
            auto *def = qobject_cast<TFrmAnsTeacherDef *>(QApplication::activeModalWidget());
            if (!def)
                return;
            timer->stop();
            timer->deleteLater();
            QVERIFY(QTest::qWaitForWindowActive(def));
            script(def);
            // If the script left the window open, it is closed with OK to any question, so the
            // pending modal call can return.
            if (def->isVisible()) {
                MessageDlgScript::Scope answers({mrOk});
                def->close();
            }
        });
        timer->start();
    }
    // Empties the box, then sends each character as a key event with Key_unknown and its text, so
    // the box's key handling and checks see typed input rather than setText.
    static void retype(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        edit->del();
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // A key of the record window's own (F2, Esc): the window must be the
    // active one for its shortcuts to see the key.
    static void windowKey(TFrmAnsTeacherDef *def, QWidget *at, Qt::Key key)
    {
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(def));
        QTest::keyClick(at, key);
    }
    // A picture file of the given format in the test folder.
    QString pictureFile(const char *name, const char *format, QColor colour)
    {
        QImage img(40, 50, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = programDir.filePath(S(name));
        return img.save(path, format) ? path : QString();
    }

private Q_SLOTS:
    // The data modules are created before the windows are registered and the rows inserted; the
    // login is the built-in admin at center1.
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(programDir.isValid());
        ProgramFolder::setPath(programDir.path());
        dmMain = new TDMMain(this);
        dm = new TDMAnsMain(this);
        registerRecordsWindows();
        QSqlQuery q;
        QVERIFY(q.exec(S("INSERT INTO Ans_Center (CenterName) VALUES ('الف') RETURNING Center_Id")) && q.next());
        center1 = q.value(0).toInt();
        QVERIFY(q.exec(S("INSERT INTO Ans_Center (CenterName) VALUES ('ب') RETURNING Center_Id")) && q.next());
        center2 = q.value(0).toInt();
        // Three job names, used by the job lookup and the job search.
        QVERIFY(exec(S("INSERT INTO Str_Job (JobName) VALUES ('دبير'), ('معلم'), ('مدير')")));
        TLoginContext &ctx = LoginContext();
        ctx.UserId = BuiltInAdminId;
        ctx.CenterId = center1;
    }

    // Each test starts with no members, no reports and no photo folder.
    void init()
    {
        QVERIFY(exec(S("DELETE FROM Ans_ReportStd")));
        QVERIFY(exec(S("DELETE FROM Ans_Student")));
        QDir(programDir.filePath(S("pPrsImage"))).removeRecursively();
    }

    // Closing the list must leave qrTeacher and qrJobList closed.
    void cleanup()
    {
        closeList();
        QVERIFY(!dm->qrTeacher->isActive());
        QVERIFY(!dm->qrJobList->isActive());
    }

    void registeredByClassName()
    {
        QVERIFY(IsWindowClassRegistered(S("TFrmAnsTeacherList")));
    }

    // Of five rows, only the three staff members of center1 appear, the disabled and the SMS-only
    // ones included; the student (person type 0) and the other school's member do not. The list's
    // extra queries open with it and close after it, and searching leaves the query's SQL text as
    // it was designed.
    void listShowsTheSchoolsStaffAndLeavesTheQueryAsItWas()
    {
        // Saved here so it can be compared after a search has run and the list has closed.
        const QString designed = dm->qrTeacher->sqlText();
        member(1, S("احمدي"), S("علي"));
        const int disabled = member(2, S("باقري"), S("رضا"));
        const int smsOnly = member(3, S("کريمي"), S("سارا"));
        QVERIFY(exec(S("UPDATE Ans_Student SET Disable = 1 WHERE Student_Id = %1").arg(disabled)));
        QVERIFY(exec(S("UPDATE Ans_Student SET SMSFlag = 1 WHERE Student_Id = %1").arg(smsOnly)));
        member(4, S("دانش آموز"), S("الف"), QVariant(), QString(), -1, 0);   // a student
        member(5, S("ديگري"), S("ب"), QVariant(), QString(), center2);      // another school
        openList();
        QCOMPARE(list->windowTitle(), S("ليست پرسنل"));
        QCOMPARE(list->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(list->KeyFieldName, S("Student_Id"));
        QCOMPARE(shownCodes(), (QStringList{"1", "2", "3"}));
        QVERIFY(dm->qrJobList->isActive());
        QVERIFY(dm->qrGrpKariList->isActive());
        QStringList titles;
        for (int c = 0; c < list->gridModel()->columnCount(); ++c)
            titles << list->gridModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(titles, (QStringList{S("عمليات"), S("نام خانوادگي"), S("نام"), S("کد عضويت"), S("كارت حضور و غياب"),
                                      S("شغل")}));
        // Searching by family narrows the list to code 2.
        list->SrchFamily->setText(S("باق"));
        QCOMPARE(shownCodes(), QStringList{"2"});
        closeList();
        QCOMPARE(dm->qrTeacher->sqlText(), designed);
        QVERIFY(!dm->qrGrpKariList->isActive());
    }

    // Each case: the box, the typed text, the codes listed.
    void search_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // Code search matches the start of the code's text: "12" finds 12, 120, 1234 and 12345678,
        // but not 312 or 5.
        QTest::newRow("code prefix") << "SrchCode" << "12" << QStringList{"12", "120", "1234", "12345678"};
        QTest::newRow("code of eight digits") << "SrchCode" << "1234567" << QStringList{"12345678"};
        // The code 100000 is matched as its full digits, so "1000" finds it.
        QTest::newRow("code 100000") << "SrchCode" << "1000" << QStringList{"100000"};
        // The Persian and the Arabic spellings each find both stored forms, 120 and 1234; 125
        // matches too but belongs to the other school.
        QTest::newRow("persian keh and yeh") << "SrchFamily" << S("کریم") << QStringList{"120", "1234"};
        QTest::newRow("arabic keh and yeh") << "SrchFamily" << S("كريم") << QStringList{"120", "1234"};
        // The apostrophe is matched literally, and Latin letters match in either case.
        QTest::newRow("apostrophe") << "SrchFamily" << "O'Br" << QStringList{"312"};
        QTest::newRow("latin case") << "SrchFamily" << "o'br" << QStringList{"312"};
        // A backslash is an ordinary character, as are the percent sign and the quote in the next
        // rows, so those match nothing.
        QTest::newRow("backslash") << "SrchFamily" << "a\\" << QStringList{"100000"};
        QTest::newRow("percent is a letter") << "SrchFamily" << "%" << QStringList{};
        QTest::newRow("injection") << "SrchFamily" << "x' OR '1'='1" << QStringList{};
        // Searching the name with one yeh finds names stored with either form: 12 and 5.
        QTest::newRow("name") << "SrchName" << S("علی") << QStringList{"12", "5"};
        // The card search ignores case: "a1" finds A12; A13 belongs to the other school.
        QTest::newRow("card") << "SrchKart" << "a1" << QStringList{"1234"};
        // The job search finds the two members whose job is the second job name.
        QTest::newRow("job") << "SrchJob" << S("معل") << QStringList{"12345678", "5"};
        // A box holding only blanks filters nothing, so all seven members of center1 are listed.
        QTest::newRow("blanks only") << "SrchName" << "   "
                                     << QStringList{"100000", "12", "120", "1234", "12345678", "312", "5"};
    }
    // Eight members are inserted, seven of them in center1; each row types into one search box by
    // its object name.
    void search()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        member(12, S("احمدي"), S("علي"), S("12"), S("دبير"));
        member(120, S("کریمی"), S("سارا"), S("120"));
        member(1234, S("كريمي"), S("رضا"), S("A12"));
        member(312, S("O'Brien"), S("John"));
        member(5, S("باقري"), S("علی"), QVariant(), S("معلم"));
        member(12345678, S("صادقي"), S("مريم"), QVariant(), S("معلم"));
        member(100000, S("a\\b"), S("x"));
        member(125, S("کریمی"), S("علی"), S("A13"), S("معلم"), center2);   // never: another school
        openList();
        auto *edit = list->findChild<TKvpEditBox *>(box);
        QVERIFY(edit);
        edit->setText(typed);
        // The query must have run without an error before its rows are checked.
        QVERIFY2(dm->qrTeacher->isActive(), qPrintable(dm->qrTeacher->lastError()));
        QCOMPARE(shownCodes(), codes);
        // Boxes combine; clearing them lists everyone again.
        edit->clear();
        // Emptying the box lists all seven again; the eighth belongs to center2.
        QCOMPARE(dm->qrTeacher->rowCount(), 7);
    }

    // Two boxes combine as AND: the family narrows to 12 and 13, and the name then leaves only 12.
    void searchBoxesCombine()
    {
        member(12, S("احمدي"), S("علي"));
        member(13, S("احمدي"), S("رضا"));
        member(14, S("اکبري"), S("علي"));
        openList();
        list->SrchFamily->setText(S("احم"));
        list->SrchName->setText(S("علی"));
        QCOMPARE(shownCodes(), QStringList{"12"});
    }

    // A new record's code is one more than the highest code of any person, students included (7000
    // gives 7001), and its card is one more than the highest card (41 gives 42). The password
    // defaults to DefaultTelPassword of that code.
    void newStaffMemberIsNumberedAndSaved()
    {
        member(7000, S("دانش آموز"), S("الف"), S("41"), QString(), -1, 0);   // students count for the code
        member(20, S("احمدي"), S("علي"), S("40"));
        openList();
        QStringList seen;
        onRecordWindow([&](TFrmAnsTeacherDef *def) {
            TDataSet *qr = dm->qrTeacher;
            QCOMPARE(def->windowTitle(), S("ورود اطلاعات پرسنل"));
            QCOMPARE(qr->state(), TDataSet::Insert);
            QCOMPARE(def->KvpDBEdit3->text(), S("7001"));
            QCOMPARE(def->DBEditKart->text(), S("42"));
            QCOMPARE(qr->value(S("Password")).toString(), TDMAnsMain::DefaultTelPassword(S("7001")));
            QCOMPARE(qr->value(S("Disable")).toInt(), 0);
            QCOMPARE(qr->value(S("SMSFlag")).toInt(), 0);
            QCOMPARE(def->EdtMaskBirth->displayText(), TFrmAnsTeacherDef::EmptyBirthText());
            QCOMPARE(def->PageControl1->currentIndex(), 0);
            // Focus starts on the family box.
            QTRY_COMPARE(QApplication::focusWidget(), def->DBEditFamily);
            // The blanks around the family must not reach the database.
            retype(def->DBEditFamily, S("  رضايي "));
            retype(def->DBEditName, S("حسن"));
            def->DBLookupJob->setCurrentIndex(def->DBLookupJob->findText(S("معلم")));
            def->PageControl1->setCurrentIndex(1);
            retype(def->DBEditTel1, S("0211234"));
            MessageDlgScript::Scope answers;
            // F2 saves; the message it shows is captured before the window closes.
            windowKey(def, def->DBEditTel1, Qt::Key_F2);
            seen = answers.texts();
        });
        // Returns only after the modal window has closed.
        list->NInsertClick();
        QCOMPARE(seen, QStringList{saved});
        // The last column tests whether BirthDate equals the zero date.
        QSqlQuery q(S("SELECT Family, Name, PersonType, Center_Ref, KartNumber, JobName_Ref, Tel1, Password,"
                      " BirthDate::date = DATE '1899-12-30' FROM Ans_Student WHERE Code = 7001"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), S("رضايي"));
        QCOMPARE(q.value(1).toString(), S("حسن"));
        // Saved as staff (person type 1) at the login's center.
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), center1);
        QCOMPARE(q.value(4).toString(), S("42"));
        // The job is stored by its name.
        QCOMPARE(q.value(5).toString(), S("معلم"));
        QCOMPARE(q.value(6).toString(), S("0211234"));
        QCOMPARE(q.value(7).toString(), TDMAnsMain::DefaultTelPassword(S("7001")));
        QVERIFY2(q.value(8).toBool(), "an empty birth date is stored as the zero date");
        // The new member appears in the list next to the existing one.
        QCOMPARE(shownCodes(), (QStringList{"20", "7001"}));
    }

    // Esc reverts unsaved edits but keeps the window open. Two saves follow: the first with a new
    // code, name and short-form birth date, the second with the birth date emptied, which stores
    // the zero date. The password set directly in the database survives both.
    void editSavesChangesAndEscUndoesThem()
    {
        const int id = member(30, S("احمدي"), S("علي"), S("9"));
        // The birth date is written in ISO form, converted from a Jalali string.
        QVERIFY(exec(S("UPDATE Ans_Student SET BirthDate = '%1', Password = '555' WHERE Student_Id = %2")
                         .arg(JalaliStrToDate(S("1360/05/20")).toString(Qt::ISODate))
                         .arg(id)));
        openList();
        QVERIFY(dm->qrTeacher->locate(S("Student_Id"), id));
        QStringList first, second;
        onRecordWindow([&](TFrmAnsTeacherDef *def) {
            QCOMPARE(dm->qrTeacher->state(), TDataSet::Edit);
            QCOMPARE(def->DBEditName->text(), S("علي"));
            QCOMPARE(def->EdtMaskBirth->displayText(), S("1360/05/20"));
            // Esc: the changes go, the window stays.
            retype(def->DBEditName, S("تقي"));
            windowKey(def, def->DBEditName, Qt::Key_Escape);
            QVERIFY(def->isVisible());
            QCOMPARE(def->DBEditName->text(), S("علي"));
            // A changed code, name and birth date are saved; the password stays.
            retype(def->KvpDBEdit3, S("31"));
            retype(def->DBEditName, S("نقي"));
            // A two-digit year is shown with four digits once typed.
            retype(def->EdtMaskBirth, S("62/01/15"));
            QCOMPARE(def->EdtMaskBirth->displayText(), S("1362/01/15"));
            {
                MessageDlgScript::Scope answers;
                windowKey(def, def->DBEditName, Qt::Key_F2);
                first = answers.texts();
            }
            // Emptied birth date: the zero date again.
            def->EdtMaskBirth->setFocus();
            def->EdtMaskBirth->clear();
            MessageDlgScript::Scope answers;
            windowKey(def, def->DBEditName, Qt::Key_F2);
            second = answers.texts();
        });
        list->NEditClick();
        QCOMPARE(first, QStringList{saved});
        QCOMPARE(second, QStringList{saved});
        // Name, code and password read back joined by '/'.
        QCOMPARE(scalar(S("SELECT Name || '/' || Code || '/' || Password FROM Ans_Student WHERE Student_Id = %1")
                            .arg(id)).toString(),
                 S("نقي/31/555"));
        QVERIFY(scalar(S("SELECT BirthDate::date = DATE '1899-12-30' FROM Ans_Student WHERE Student_Id = %1").arg(id))
                    .toBool());
    }

    // A short-form birth date saved with BtnSaveClick is read back as a Jalali string.
    void typedBirthDateIsStored()
    {
        const int id = member(40, S("احمدي"), S("علي"));
        openList();
        QVERIFY(dm->qrTeacher->locate(S("Student_Id"), id));
        onRecordWindow([&](TFrmAnsTeacherDef *def) {
            retype(def->EdtMaskBirth, S("55/12/29"));
            MessageDlgScript::Scope answers;
            def->BtnSaveClick();
        });
        list->NEditClick();
        const QDateTime stored = scalar(S("SELECT BirthDate FROM Ans_Student WHERE Student_Id = %1").arg(id)).toDateTime();
        // The right-to-left mark is removed from the converted text before comparing.
        QCOMPARE(DateToJalaliStr(stored).remove(RightToLeftMark), S("1355/12/29"));
    }

    // Ctrl+Enter opens the date picker modally; a second poller fills it in and accepts it, and
    // the chosen date must reach both the box and the stored record.
    void birthDateFromThePicker()
    {
        const int id = member(45, S("احمدي"), S("علي"));
        openList();
        QVERIFY(dm->qrTeacher->locate(S("Student_Id"), id));
        QString shown;
        QWidget *afterEnter = nullptr;
        QStringList messages;
        onRecordWindow([&](TFrmAnsTeacherDef *def) {
            // Ctrl+Enter in the box opens the picker; its date goes into the
            // box and the record.
            auto *timer = new QTimer(def);
            timer->setInterval(10);
            connect(timer, &QTimer::timeout, timer, [timer] {
                auto *picker = qobject_cast<TBrDateForm *>(QApplication::activeModalWidget());
                if (!picker)
                    return;
                timer->stop();
                picker->SetDateText(S("1345/02/03"));
                picker->accept();
            });
            timer->start();
            def->EdtMaskBirth->setFocus();
            // Blocks while the picker is open and returns after it is accepted.
            QTest::keyClick(def->EdtMaskBirth, Qt::Key_Return, Qt::ControlModifier);
            shown = def->EdtMaskBirth->displayText();
            // Enter moves on to the next control.
            QTest::keyClick(def->EdtMaskBirth, Qt::Key_Return);
            afterEnter = QApplication::focusWidget();
            QVERIFY(afterEnter != def->EdtMaskBirth);
            MessageDlgScript::Scope answers;
            def->BtnSaveClick();
            messages = answers.texts();
        });
        list->NEditClick();
        QCOMPARE(shown, S("1345/02/03"));
        QCOMPARE(messages, QStringList{saved});
        const QDateTime stored = scalar(S("SELECT BirthDate FROM Ans_Student WHERE Student_Id = %1").arg(id)).toDateTime();
        QCOMPARE(DateToJalaliStr(stored).remove(RightToLeftMark), S("1345/02/03"));
    }

    // Each case: code, card number and birth date typed into a new record,
    // the message (empty: saved) and its title.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kart");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        const QString none;
        QTest::newRow("no code") << "" << "" << none << S("ابتدا كد پرسنلي را وارد نماييد") << none;
        // Code 50 belongs to another staff member: refused, with a warning title.
        QTest::newRow("code of another staff member") << "50" << "" << none << S("كد عضويت تكراري است") << S("هشدار");
        // Code 52 belongs to a discharged member (OutPutDate set), yet it still clashes.
        QTest::newRow("code of a discharged staff member") << "52" << "" << none << S("كد عضويت تكراري است")
                                                           << S("هشدار");
        // Code 51 belongs to a student, so a staff member may reuse it.
        QTest::newRow("code of a student") << "51" << "" << none << saved << none;
        // Card 77 belongs to a student: cards clash across person types.
        QTest::newRow("card of a student") << "60" << "77" << none << S("شماره كارت حضور و غياب تكراري است")
                                           << S("هشدار");
        // An empty card is saved even though members 50 and 53 also have empty cards, so empty is
        // no clash.
        QTest::newRow("card with other blanks") << "60" << "" << none << saved << none;
        // A day that does not exist in the month is refused.
        QTest::newRow("day that does not exist") << "60" << "" << "60/12/31" << S("تاريخ تولد صحيح نمي باشد") << none;
        // A date that is only partly typed is refused.
        QTest::newRow("half a date") << "60" << "" << "6" << S("تاريخ تولد صحيح نمي باشد") << none;
    }
    // Checks the single message and its title; the row count grows by one only when the save
    // succeeds.
    void saveChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, kart);
        QFETCH(QString, birth);
        QFETCH(QString, message);
        QFETCH(QString, title);
        member(50, S("احمدي"), S("علي"), S(""));
        member(51, S("دانش آموز"), S("الف"), S("77"), QString(), -1, 0);
        const int gone = member(52, S("رفته"), S("ب"));
        QVERIFY(exec(S("UPDATE Ans_Student SET OutPutDate = now() WHERE Student_Id = %1").arg(gone)));
        member(53, S("ديگر"), S("ج"), S(""));
        const int before = scalar(S("SELECT count(*) FROM Ans_Student")).toInt();
        openList();
        QList<PersianMessage> messages;
        onRecordWindow([&](TFrmAnsTeacherDef *def) {
            retype(def->DBEditFamily, S("جديد"));
            retype(def->KvpDBEdit3, code);
            retype(def->DBEditKart, kart);
            if (!birth.isEmpty())
                retype(def->EdtMaskBirth, birth);
            MessageDlgScript::Scope answers;
            windowKey(def, def->DBEditFamily, Qt::Key_F2);
            messages = answers.messages();
            // After a refusal the dataset stays in insert mode so the entry can be corrected.
            if (message != saved)
                QCOMPARE(dm->qrTeacher->state(), TDataSet::Insert);   // still there to correct
        });
        list->NInsertClick();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].message, message);
        QCOMPARE(messages[0].title, title);
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), before + (message == saved ? 1 : 0));
    }

    // The code box accepts typed digits only, writes the value to the dataset as a number, and
    // refuses pasted text that is not all plain digits.
    void codeBoxTakesDigitsOnly()
    {
        openList();
        onRecordWindow([&](TFrmAnsTeacherDef *def) {
            QLineEdit *code = def->KvpDBEdit3;
            code->setFocus();
            code->selectAll();
            code->del();
            // The letters, the dash and the space are dropped, leaving 123.
            QTest::keyClicks(code, "1a2-3 ");
            QCOMPARE(code->text(), S("123"));
            // Backspace removes the 3; Left then Delete removes the 2, leaving 1.
            QTest::keyClick(code, Qt::Key_Backspace);
            QTest::keyClick(code, Qt::Key_Left);
            QTest::keyClick(code, Qt::Key_Delete);
            QCOMPARE(code->text(), S("1"));
            QCOMPARE(dm->qrTeacher->value(S("Code")).toDouble(), 1.0);
            code->selectAll();
            code->insert(S("۱۲x"));   // pasted text that is not plain digits is refused
            QCOMPARE(code->text(), S("1"));
        });
        list->NInsertClick();
    }

    // The note label follows DBCheckBox2 (the SMS flag). After the flag is unticked, DBCheckBox1
    // (Disable) is ticked and the flag is ticked again, the save stores Disable 1 and SMSFlag 1.
    void smsOnlyNoteFollowsTheBox()
    {
        const int id = member(70, S("احمدي"), S("علي"));
        QVERIFY(exec(S("UPDATE Ans_Student SET SMSFlag = 1 WHERE Student_Id = %1").arg(id)));
        member(71, S("باقري"), S("رضا"));
        openList();
        QVERIFY(dm->qrTeacher->locate(S("Student_Id"), id));
        onRecordWindow([&](TFrmAnsTeacherDef *def) {
            QVERIFY(def->DBCheckBox2->isChecked());
            QVERIFY(def->LblSmsOnly->isVisible());
            def->DBCheckBox2->click();
            QVERIFY(!def->LblSmsOnly->isVisible());
            def->DBCheckBox1->click();
            def->DBCheckBox2->click();
            QVERIFY(def->LblSmsOnly->isVisible());
            MessageDlgScript::Scope answers;
            def->BtnSaveClick();
        });
        list->NEditClick();
        QCOMPARE(scalar(S("SELECT Disable || '/' || SMSFlag FROM Ans_Student WHERE Student_Id = %1").arg(id)).toString(),
                 S("1/1"));
        // The member stays in the staff list, and so does a disabled one.
        QCOMPARE(shownCodes(), (QStringList{"70", "71"}));
    }

    // Closing with unsaved changes asks first: Cancel keeps the window open, OK discards the
    // changes. No row is inserted and the dataset is left with none.
    void closingWithUnsavedChangesAsks()
    {
        openList();
        QStringList asked;
        onRecordWindow([&](TFrmAnsTeacherDef *def) {
            retype(def->DBEditFamily, S("نيمه کاره"));
            {
                MessageDlgScript::Scope answers({mrCancel});
                def->close();
                asked = answers.texts();
            }
            QVERIFY(def->isVisible());
            MessageDlgScript::Scope answers({mrOk});
            def->close();
        });
        list->NInsertClick();
        QCOMPARE(asked, QStringList{S("اطلاعات ذخيره نشده، خارج ميشويد ؟")});
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), 0);
        QCOMPARE(dm->qrTeacher->rowCount(), 0);
    }

    // Staff members go with everything the database holds about them, the
    // deletion students get; one who holds a login is refused, naming it,
    // before anything is asked or deleted.
    void deleteTakesTheMembersRowsAndRefusesLogins()
    {
        // All three are staff of center1; only b is given a login, through an employment row.
        const int a = member(81, S("الف"), S("يک"));
        const int b = member(82, S("بهرامي"), S("دو"));
        const int c = member(83, S("ج"), S("سه"));
        // a: a row in each table that holds a member, the canteen's among
        // them, and a staff person without a login; b: a staff person who
        // logs in as "bahrami".
        const QStringList aRows = {
            "INSERT INTO Ans_ReportStd (Student_Ref, ReportTitle) VALUES (%1, 'گزارش')",
            "INSERT INTO Ans_IO (Student_Ref, xDate, xTime, Type) VALUES (%1, '1403/01/01', '07:30', 1)",
            "INSERT INTO Sms_SMS (Student_Ref, Msg) VALUES (%1, 'پيام')",
            "INSERT INTO Ans_BoofeIO (Student_Ref, xDate, xTime) VALUES (%1, '1403/01/01', '12:00')",
            "INSERT INTO Ans_BoofeFishes (Student_ID, FishDate) VALUES (%1, localtimestamp)",
            "INSERT INTO Ans_Jeton (XYear_Id, Student_Id, JetonDate) VALUES (1, %1, localtimestamp)",
            "INSERT INTO Ans_Introduction (Student_Ref, xTitle) VALUES (%1, 'معرفي')",
            "INSERT INTO Ans_TeacherLesson (Student_Ref, Class_Ref) VALUES (%1, 1)",
            "INSERT INTO Prs_Employment (Student_Ref, EmpName) VALUES (%1, 'يک')",
        };
        // a gets one row in each of the nine tables.
        for (const QString &st : aRows)
            QVERIFY(exec(st.arg(a)));
        // The CTE inserts b's employment row and a user row that points at it.
        QVERIFY(exec(S("WITH p AS (INSERT INTO Prs_Employment (Student_Ref, EmpName) VALUES (%1, 'دو') RETURNING Employment_Id)"
                       " INSERT INTO Lev_User (UserLogName, UserPass, UserOrGrp, Employment_Ref)"
                       " SELECT 'bahrami', 'x', 0, Employment_Id FROM p").arg(b)));
        // Sums a member's rows across the nine tables plus its own Ans_Student row.
        const auto rowsOf = [&](int id) {
            return scalar(S("SELECT (SELECT count(*) FROM Ans_ReportStd WHERE Student_Ref = %1)"
                            " + (SELECT count(*) FROM Ans_IO WHERE Student_Ref = %1)"
                            " + (SELECT count(*) FROM Sms_SMS WHERE Student_Ref = %1)"
                            " + (SELECT count(*) FROM Ans_BoofeIO WHERE Student_Ref = %1)"
                            " + (SELECT count(*) FROM Ans_BoofeFishes WHERE Student_ID = %1)"
                            " + (SELECT count(*) FROM Ans_Jeton WHERE Student_Id = %1)"
                            " + (SELECT count(*) FROM Ans_Introduction WHERE Student_Ref = %1)"
                            " + (SELECT count(*) FROM Ans_TeacherLesson WHERE Student_Ref = %1)"
                            " + (SELECT count(*) FROM Prs_Employment WHERE Student_Ref = %1)"
                            " + (SELECT count(*) FROM Ans_Student WHERE Student_Id = %1)").arg(id)).toInt();
        };
        // a starts with ten rows: nine plus its own.
        QCOMPARE(rowsOf(a), int(aRows.size()) + 1);
        openList();
        // Marks or unmarks the grid row whose Student_Id matches.
        auto mark = [&](int id, bool on = true) {
            TDataSet *qr = dm->qrTeacher;
            for (int r = 0; r < qr->rowCount(); ++r)
                if (qr->value(r, S("Student_Id")).toInt() == id)
                    list->gridModel()->setMarked(r, on);
        };
        const QString askRows = S("آيا حذف رکورد را تاييد مي کنيد ؟");
        const QString askHistory = TFrmAnsTeacherList::DeleteHistoryWarningText();
        // Cancelled at the warning or at the question: nothing goes.
        mark(a);
        {
            MessageDlgScript::Scope answers({mrCancel});
            // Ctrl+D on the grid deletes the marked rows; the first question is a warning, and
            // cancelling it stops everything.
            QTest::keyClick(list->DBGrid1, Qt::Key_D, Qt::ControlModifier);
            QCOMPARE(answers.texts(), QStringList{askHistory});
            QCOMPARE(answers.messages().first().type, mtWarning);
        }
        {
            // OK to the warning, then Cancel at the second question: still nothing is deleted.
            MessageDlgScript::Scope answers({mrOk, mrCancel});
            QTest::keyClick(list->DBGrid1, Qt::Key_D, Qt::ControlModifier);
            QCOMPARE(answers.texts(), (QStringList{askHistory, askRows}));
        }
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), 3);
        // b among the marked: refused by name and login, nothing asked or deleted.
        mark(b);
        mark(c);
        {
            // With b marked, the only message is the refusal naming b's full name and login, shown
            // as a warning before either question.
            MessageDlgScript::Scope answers({mrOk});
            QTest::keyClick(list->DBGrid1, Qt::Key_D, Qt::ControlModifier);
            QCOMPARE(answers.texts(), QStringList{TFrmAnsTeacherList::LoginRefusalText(S("دو بهرامي"), S("bahrami"))});
            QCOMPARE(answers.messages().first().type, mtWarning);
        }
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), 3);
        // Without b: a and c go with every row of theirs.
        mark(b, false);
        {
            // With b unmarked, two OKs delete a and c.
            MessageDlgScript::Scope answers({mrOk, mrOk});
            QTest::keyClick(list->DBGrid1, Qt::Key_D, Qt::ControlModifier);
            QCOMPARE(answers.texts(), (QStringList{askHistory, askRows}));
        }
        // Only b remains, and every row of a and c is gone.
        QCOMPARE(shownCodes(), QStringList{"82"});
        QCOMPARE(rowsOf(a), 0);
        QCOMPARE(rowsOf(c), 0);
        QCOMPARE(list->gridModel()->markedCount(), 0);
        // The login still has its person; the database refuses b on its own too.
        QCOMPARE(scalar(S("SELECT count(*) FROM Lev_User u JOIN Prs_Employment e ON e.Employment_Id = u.Employment_Ref"
                          " WHERE e.Student_Ref = %1").arg(b)).toInt(), 1);
        QSqlQuery q;
        // Ans_DelStudent itself raises an error that names the login in guillemets, and b stays.
        QVERIFY(!q.exec(S("SELECT Ans_DelStudent(%1)").arg(b)));
        QVERIFY2(q.lastError().text().contains(S("«bahrami»")), qPrintable(q.lastError().text()));
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student WHERE Student_Id = %1").arg(b)).toInt(), 1);
        // Removed here because init empties only Ans_ReportStd and Ans_Student.
        QVERIFY(exec(S("DELETE FROM Lev_User WHERE UserLogName = 'bahrami'")));
        QVERIFY(exec(S("DELETE FROM Prs_Employment")));
    }

    // The single-delete command, given a student's id, deletes nothing.
    void deleteLeavesStudentsAlone()
    {
        // The statement deletes staff only, whatever id it is given.
        const int student = member(90, S("دانش آموز"), S("الف"), QVariant(), QString(), -1, 0);
        openList();
        list->cmOneDel->setParam(S("Ar_Student_Ref"), student);
        QVERIFY(list->cmOneDel->execute());
        QCOMPARE(scalar(S("SELECT count(*) FROM Ans_Student")).toInt(), 1);
    }

    // The chooser hook is replaced by one that hands out queued paths. Choosing a photo for a new
    // record only shows a message. For a saved member, a PNG is converted and written at once as
    // pPrsImage/<code>.jpg, a JPEG is copied byte for byte, and a file that is no picture is
    // refused with a message and leaves the existing photo.
    void photoIsWrittenWhenChosenForASavedMember()
    {
        const QString png = pictureFile("face.png", "PNG", Qt::red);
        const QString jpg = pictureFile("face.jpg", "JPG", Qt::blue);
        QVERIFY(!png.isEmpty() && !jpg.isEmpty());
        QFile text(programDir.filePath(S("note.jpg")));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not a picture") > 0);
        text.close();
        // The file name is built from the code text.
        const QString photo = TFrmAnsTeacherDef::PhotoFileName(S("100000"));
        QVERIFY(photo.endsWith(S("/pPrsImage/100000.jpg")));

        QStringList chosen;
        auto &chooser = TFrmAnsTeacherDef::photoChooser();
        // The original chooser is kept so it can be restored after the test.
        const auto keep = chooser;
        // Returns an empty path once the queue is empty.
        chooser = [&](QWidget *) { return chosen.isEmpty() ? QString() : chosen.takeFirst(); };
        const int id = member(100000, S("احمدي"), S("علي"));
        openList();
        QList<QStringList> messages;
        QByteArray firstWritten;
        onRecordWindow([&](TFrmAnsTeacherDef *def) {
            // A new member has no code to name the file after yet.
            def->BtnNewClick();
            {
                MessageDlgScript::Scope answers;
                chosen = {png};
                def->SpeedButton2Click();
                messages << answers.texts();
            }
            QVERIFY(!QFile::exists(photo));
            // Cancel returns to the existing member, who is located again.
            def->BtnCancelClick();
            QVERIFY(dm->qrTeacher->locate(S("Student_Id"), id));
            // A PNG becomes a JPEG file named after the code, at once.
            const QImage before = def->Image1->pixmap().toImage();
            // Uses the PNG queued earlier, which is still there because the new-record case
            // refused before asking the chooser.
            def->SpeedButton2Click();
            // The written file is a JPEG whatever the source format, and the shown image changes.
            QCOMPARE(QImageReader(photo).format(), QByteArray("jpeg"));
            QVERIFY(def->Image1->pixmap().toImage() != before);
            QFile f(photo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            firstWritten = f.readAll();
            // A JPEG replaces it as it is; a file that is no picture is refused.
            chosen = {jpg, programDir.filePath(S("note.jpg"))};
            def->SpeedButton2Click();
            MessageDlgScript::Scope answers;
            def->SpeedButton2Click();
            messages << answers.texts();
        });
        list->NEditClick();
        chooser = keep;
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0], QStringList{S("ابتدا اطلاعات را ذخيره نماييد")});
        QCOMPARE(messages[1].size(), 1);
        // The refusal message starts with the given text.
        QVERIFY(messages[1][0].startsWith(S("فايل انتخاب شده تصوير قابل قبولي نيست")));
        QFile in(jpg), out(photo);
        QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::ReadOnly));
        // The photo equals the JPEG byte for byte: it was copied as it is, and the refusal left it
        // alone.
        QCOMPARE(out.readAll(), in.readAll());
        QVERIFY(!firstWritten.isEmpty());
    }

    // The member's pPrsImage/<code>.jpg is shown when the window opens; a member without a file
    // shows something else.
    void photoOfTheMemberIsShownWhenTheWindowOpens()
    {
        const int id = member(110, S("احمدي"), S("علي"));
        QVERIFY(QDir().mkpath(programDir.filePath(S("pPrsImage"))));
        QImage img(40, 50, QImage::Format_RGB32);
        img.fill(Qt::green);
        QVERIFY(img.save(programDir.filePath(S("pPrsImage/110.jpg")), "JPG"));
        const int other = member(111, S("باقري"), S("رضا"));
        openList();
        QImage withPhoto, without;
        auto grabPhoto = [](TFrmAnsTeacherDef *def) { return def->Image1->pixmap().toImage(); };
        QVERIFY(dm->qrTeacher->locate(S("Student_Id"), id));
        onRecordWindow([&](TFrmAnsTeacherDef *def) {
            withPhoto = grabPhoto(def);
            // Saves screenshots of both tabs and the list when the environment variable names a
            // folder.
            if (qEnvironmentVariableIsSet("TELVARINO_SHOTS")) {
                const QString dir = qEnvironmentVariable("TELVARINO_SHOTS");
                def->grab().save(dir + S("/staffdef1.png"));
                def->PageControl1->setCurrentIndex(1);
                def->grab().save(dir + S("/staffdef2.png"));
                list->grab().save(dir + S("/stafflist.png"));
            }
        });
        list->NEditClick();
        QVERIFY(dm->qrTeacher->locate(S("Student_Id"), other));
        onRecordWindow([&](TFrmAnsTeacherDef *def) { without = grabPhoto(def); });
        list->NEditClick();
        const QPoint centre(withPhoto.width() / 2, withPhoto.height() / 2);
        // The centre pixel is strongly green for the member with a photo; for the other member it
        // is not.
        QVERIFY(qGreen(withPhoto.pixel(centre)) > 200 && qRed(withPhoto.pixel(centre)) < 80);
        QVERIFY(qGreen(without.pixel(centre)) < 220 || qRed(without.pixel(centre)) > 80);
    }
};

QTEST_MAIN(TstStaffRecords)
#include "tst_staffrecords.moc"
