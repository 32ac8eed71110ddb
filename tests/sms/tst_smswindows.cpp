/*
 * Drives the SMS module's windows against a real test database by calling their click handlers and
 * editing their widgets directly. Each test then checks the dialog texts the window raised and the
 * rows it left in Sms_SMS, Sms_Setup, Ans_Student and the menu tables. initTestCase starts the
 * station and inserts the shared members once, and cleanup empties the message, group and setup
 * tables after every test. Message boxes are handled through a MessageDlgScript::Scope, which is
 * given the answers each step needs and whose texts() are compared with the expected messages.
 * Dialogs opened by a call are driven from a whenShown callback registered just before that call.
 */
#include "../records/RecordsFixture.h"
#include "SmsFixture.h"

#include "DBRadioGroup.h"
#include "DMSmsMain.h"
#include "KvpDBMemo.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmSmsInputMobile.h"
#include "FrmSmsMenuPrvDef.h"
#include "FrmSmsMenuPrvList.h"
#include "FrmSmsPublicMenuDef.h"
#include "FrmSmsPublicMenuList.h"
#include "FrmSmsSendGroupSmsDef_NEW.h"
#include "FrmSmsSendOneSmsDef.h"
#include "FrmSmsSendReplyMany.h"
#include "FrmSmsSetupSmsDef.h"
#include "FrmSmsSmsNumber.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"
#include "KvpEditBox.h"
#include "QrSelector.h"
#include "SelectorFrm.h"
#include "SmsWindows.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "TimeEdit.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace RecordsFixture;
using namespace SmsFixture;
using TestSupport::exec;

namespace {
// Turns the UTF-8 literals used for Persian SQL and expected texts into QString, so comparisons
// are made on Unicode text.
QString S(const char *text) { return QString::fromUtf8(text); }
}

// The SMS windows on a real database, driven as the office uses them.
// Fixture: one school with one class of three students ("علي رضايي" with all
// three numbers and the father active, "O'Brien" whose active parent is
// unknown (2), "مريم" with a 15-character number of her own) and one staff
// member; the station has no login row, as on a station never logged in.
class TstSmsWindows : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Kept as a member so the directory handed to startSmsStation lasts for the whole run;
    // QTemporaryDir removes it when destroyed.
    QTemporaryDir tmp;
    // Ids filled by initTestCase; they stay 0 if an insert fails, which the check at its end
    // catches.
    int school = 0, ali = 0, obrien = 0, maryam = 0, staff = 0;
    // The send moment set in the send windows and compared with AutoSendDate; the reply test's
    // pre-inserted row uses the same moment so that its number counts as already queued.
    const QDateTime when = QDateTime(QDate(2025, 1, 5), QTime(10, 30));

    // Expected dialog texts, compared exactly: any change to a window's wording must be made here
    // too.
    const QString queued = S("پيام با موفقيت به سرور ارسال شد.");
    const QString alreadyQueued = S("پيام به سرور ارسال شده است");
    const QString noBody = S("متن پيام را وارد نماييد!");
    const QString noNumber = S("شماره تلفن همراه را به درستي وارد نماييد!");
    const QString noDate = S("تاريخ و زمان ارسال پيام را به درستي وارد نماييد!");
    const QString oneLineOnly = S("بيشتر از يك شماره اختصاصي نمي توانيد داشته باشيد !");

    // Returns the query's single value as an int; through QVariant::toInt, a null or non-numeric
    // result gives 0.
    static int count(const QString &sql) { return scalar(sql).toInt(); }

private Q_SLOTS:
    // Runs once before all tests, so every test sees these four members; tests that add other rows
    // remove them themselves or rely on cleanup.
    void initTestCase()
    {
        // An empty string means the station started; otherwise the text explains why, and QVERIFY2
        // prints it.
        const QString failed = startSmsStation(this, db, tmp);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const School site = makeSchool();
        school = site.center;
        const int cls = site.cls;
        // Ali has his own, father's and mother's numbers and ActiveYet 1; RETURNING hands the new
        // Student_Id to insertId.
        ali = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Mobile, FatherMobile,"
                         " ModerMobile, ActiveYet) VALUES (0, 1, 'علي', 'رضايي', ?, '09120000001', '09120000002',"
                         " '09120000003', 1) RETURNING Student_Id"), {cls});
        // The doubled quote is the SQL escape for the apostrophe in the family name; ActiveYet 2
        // and no mother number.
        obrien = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Mobile, FatherMobile,"
                            " ActiveYet) VALUES (0, 2, 'جان', 'O''Brien', ?, '09130000001', '09130000002', 2)"
                            " RETURNING Student_Id"), {cls});
        // Maryam has no parent numbers, only her own 15-character number with a leading plus, and
        // ActiveYet 0.
        maryam = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Mobile, ActiveYet)"
                            " VALUES (0, 3, 'مريم', 'احمدي', ?, '+98912000000045', 0) RETURNING Student_Id"), {cls});
        // PersonType 1 marks staff: no class, a job name instead, and no ActiveYet.
        staff = insertId(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, JobName_Ref, Mobile)"
                           " VALUES (1, 4, 'زهرا', 'كريمي', 'معلم', '09140000001') RETURNING Student_Id"));
        QVERIFY(ali && obrien && maryam && staff);
    }

    // Qt Test runs this after every test function; Sms_DefaultSms, Sms_SmsNumber and Sms_MsgPublic
    // are not touched here, so the tests that fill them delete their own rows.
    void cleanup()
    {
        exec(S("DELETE FROM Sms_SMS"));
        exec(S("DELETE FROM Sms_SMSGroup"));
        exec(S("DELETE FROM Sms_Setup"));
        // Closes the module's shared queries so the next window opens them fresh against the
        // emptied tables.
        closeSmsQueries();
    }

    // Each command name must be registered as a window class; QVERIFY2 reports which name is
    // missing.
    void everyCommandOpensItsWindow()
    {
        for (const char *name : {"TFrmSmsSendGroupSmsDef_NEW", "TFrmSmsSendOneSmsDef", "TFrmSmsSendReplyMany",
                                 "TFrmSmsSetupSmsDef", "TFrmSmsSmsNumber", "TFrmSmsDefaultSmsList",
                                 "TFrmSmsPublicMenuList", "TFrmSmsMenuPrvList", "TFrmSmsInputMobile"})
            QVERIFY2(IsWindowClassRegistered(QString::fromLatin1(name)), name);
    }

    // --- single message ----------------------------------------------------------------------
    void singleMessageRefusals_data()
    {
        // Columns: the number typed, the body, whether the send date is blanked, and the one
        // message the window must show.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("blankDate");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << QString() << S("سلام") << false << noNumber;
        // A number with letters is refused with the same text as an empty one.
        QTest::newRow("letters in the number") << S("0912abc") << S("سلام") << false << noNumber;
        // A body of only spaces and line breaks counts as empty.
        QTest::newRow("no body") << S("09121111111") << S("  \n ") << false << noBody;
        QTest::newRow("no send date") << S("09121111111") << S("سلام") << true << noDate;
    }

    void singleMessageRefusals()
    {
        QFETCH(QString, number);
        QFETCH(QString, body);
        QFETCH(bool, blankDate);
        QFETCH(QString, message);
        // One mrOk answers the single refusal; a confirmation prompt before validation would make
        // texts() hold two entries and fail.
        std::unique_ptr<TFrmSmsSendOneSmsDef> w(make<TFrmSmsSendOneSmsDef>());
        w->show();
        w->NumericEdit1->setText(number);
        w->MemoBody->setPlainText(body);
        if (blankDate)
            w->DateEdit1->setDateValue(QDateTime());
        MessageDlgScript::Scope answers({mrOk});
        w->BtnSendClick();
        QCOMPARE(answers.texts(), QStringList{message});
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 0);
    }

    // A cancelled send leaves the composed text in the memo; sending it then
    // wraps the body it came from, not the composed text again.
    void singleMessageWrapsTheBodyOnce()
    {
        // FirstSms 'A' is put before the body; an EndSms of only spaces adds nothing, so the
        // composed text is exactly "A\nB".
        QVERIFY(exec(S("INSERT INTO Sms_Setup (FirstSms, EndSms) VALUES ('A', '  ')")));
        std::unique_ptr<TFrmSmsSendOneSmsDef> w(make<TFrmSmsSendOneSmsDef>());
        w->show();
        setMoment(w->DateEdit1, w->TimeEdit1, when);
        // Typed in Persian digits; the stored Phone is in Latin digits, so the window converts
        // them.
        w->NumericEdit1->setText(S("۰۹۱۲۱۱۱۱۱۱۱"));
        w->MemoBody->setPlainText(S("B"));
        {
            // mrCancel on the confirmation stops the send, but the composed text stays in the
            // memo.
            MessageDlgScript::Scope answers({mrCancel});
            w->BtnSendClick();
        }
        QCOMPARE(w->MemoBody->toPlainText(), S("A\nB"));
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 0);
        {
            // Two answers: the confirmation, then the queued notice.
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BtnSendClick();
            QCOMPARE(answers.texts().last(), queued);
        }
        QSqlQuery q(S("SELECT Msg, Phone, Student_Ref, GrpSmsName_Ref, SendPriority, TryMax, Flash, User_Ref, LenSms,"
                      " AutoSendDate FROM Sms_SMS"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), S("A\nB"));
        QCOMPARE(q.value(1).toString(), S("09121111111"));
        // No member was picked, so Student_Ref is null.
        QVERIFY(q.value(2).isNull());
        QCOMPARE(q.value(3).toString(), S("ارسال انفرادي"));
        // This window writes priority 1, TryMax 2 and Flash 1; User_Ref is BuiltInAdminId here.
        QCOMPARE(q.value(4).toInt(), 1);
        QCOMPARE(q.value(5).toInt(), 2);
        QCOMPARE(q.value(6).toInt(), 1);
        QCOMPARE(q.value(7).toInt(), BuiltInAdminId);
        QVERIFY(!q.value(8).toString().isEmpty());
        QCOMPARE(q.value(9).toDateTime(), when);
        QVERIFY(!q.next());
        // The same number at the same moment again: refused.
        MessageDlgScript::Scope answers({mrOk, mrOk});
        w->BtnSendClick();
        QCOMPARE(answers.texts().last(), alreadyQueued);
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 1);
    }

    // A member picked and a number then typed by hand: the row carries the
    // typed number and the picked member.
    void singleMessagePickedMemberTypedNumber()
    {
        std::unique_ptr<TFrmSmsSendOneSmsDef> w(make<TFrmSmsSendOneSmsDef>());
        w->show();
        setMoment(w->DateEdit1, w->TimeEdit1, when);
        // Index 1 chooses the father's number column for the member picked next.
        w->RadioGroup1->SetItemIndex(1);   // the father's number
        // Runs when the selector appears: it types the search, calls Timer1Timer directly instead
        // of waiting for the timer, and accepts.
        whenShown<TSelectorFrm>([](TSelectorFrm *picker) {
            picker->EDSearch->setText(S("رضايي"));
            picker->Timer1Timer();
            picker->BBTOK->click();
        });
        w->PickMember();
        // After PickMember returns, the member id, full name and father's number have been filled
        // in from the picked row.
        QCOMPARE(w->MemberId(), ali);
        QCOMPARE(w->EdtName->text(), S("علي رضايي"));
        QCOMPARE(w->NumericEdit1->text(), S("09120000002"));
        shoot(w.get(), S("sms_single"));
        // Overwriting the number by hand keeps the picked member, as the Student_Ref check below
        // shows.
        w->NumericEdit1->setText(S("09127777777"));
        w->MemoBody->setPlainText(S("سلام"));
        MessageDlgScript::Scope answers({mrOk, mrOk});
        w->BtnSendClick();
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE Phone = '09127777777' AND Student_Ref = %1").arg(ali)), 1);
    }

    // The default text replaces what was typed while the box is ticked and
    // gives it back when the box is unticked.
    void defaultTextTakesTheBodyAndGivesItBack()
    {
        // The only default text, so the combo starts on it and shows the text as its tooltip.
        QVERIFY(exec(S("INSERT INTO Sms_DefaultSms (SmsName, SmsText) VALUES ('تعطيلي', 'مدرسه فردا تعطيل است')")));
        std::unique_ptr<TFrmSmsSendOneSmsDef> w(make<TFrmSmsSendOneSmsDef>());
        w->show();
        QCOMPARE(w->DBLookupComboBox1->currentText(), S("تعطيلي"));
        QCOMPARE(w->DBLookupComboBox1->toolTip(), S("مدرسه فردا تعطيل است"));
        w->MemoBody->setPlainText(S("متن خودم"));
        // Ticking swaps the typed body for the default text; unticking must restore the typed
        // body, not leave the default.
        w->CheckBox2->setChecked(true);
        QCOMPARE(w->MemoBody->toPlainText(), S("مدرسه فردا تعطيل است"));
        w->CheckBox2->setChecked(false);
        QCOMPARE(w->MemoBody->toPlainText(), S("متن خودم"));
        // Removed here because cleanup does not empty Sms_DefaultSms.
        exec(S("DELETE FROM Sms_DefaultSms"));
    }

    // --- replies ---------------------------------------------------------------------------------
    void replyQueuesEachNumberOnce()
    {
        // One number already has a row at the moment chosen below.
        QVERIFY(exec(S("INSERT INTO Sms_SMS (User_Ref, Phone, AutoSendDate, Msg, TryMax) VALUES (100100, '09135555555',"
                       " '2025-01-05 10:30', 'old', 2)")));
        // Made with new rather than a unique_ptr because the window frees itself on close; the
        // QPointer checks that.
        auto *w = new TFrmSmsSendReplyMany;
        QPointer<TFrmSmsSendReplyMany> alive(w);
        // Four entries with two distinct numbers: lbTotal shows 4 and lbFilter shows 2.
        for (const char *n : {"09124444444", "09135555555", "09124444444", "09124444444"})
            w->lbPhone->addItem(QString::fromLatin1(n));
        w->show();
        QCOMPARE(w->lbTotal->text(), S("4"));
        QCOMPARE(w->lbFilter->text(), S("2"));
        shoot(w, S("sms_reply"));
        setMoment(w->DateEdit1, w->TimeEdit1, when);
        {
            MessageDlgScript::Scope answers({mrOk});
            // An empty body is refused with the single noBody message before anything is written.
            w->BtnSendClick();
            QCOMPARE(answers.texts(), QStringList{noBody});
        }
        w->MemoBody->setPlainText(S("جواب"));
        // A failure halfway writes nothing, so the retry sends each number once.
        QVERIFY(exec(S("ALTER TABLE Sms_SMS ADD CONSTRAINT tst_refuse CHECK (Msg <> 'جواب')")));
        {
            // Two answers cover the confirmation and the error notice.
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BtnSendClick();
        }
        QVERIFY(exec(S("ALTER TABLE Sms_SMS DROP CONSTRAINT tst_refuse")));
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 1);
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->BtnSendClick();
            QCOMPARE(answers.texts().last(), queued);
        }
        // The repeated number is queued once, with the reply group name, no member, and Flash 1.
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE GrpSmsName_Ref = 'جواب پيام' AND Phone = '09124444444'"
                         " AND Msg = 'جواب' AND Student_Ref IS NULL AND Flash = 1")),
                 1);
        // The number that already had a row at the same moment is skipped, so its count stays at
        // the old row.
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE Phone = '09135555555'")), 1);
        w->close();
        // QTRY_VERIFY keeps polling until the deferred delete has run.
        QTRY_VERIFY(alive.isNull());   // frees itself
    }

    // --- group wizard ------------------------------------------------------------------------------
    void groupWizardSearchesTakeTypedTextLiterally_data()
    {
        // Family text typed into the fathers' list search and the rows it must leave; quote,
        // backslash and percent sign must be matched literally, not as SQL or LIKE syntax.
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("rows");
        QTest::newRow("quote") << S("O'B") << 1;
        QTest::newRow("backslash") << S("\\") << 0;
        QTest::newRow("percent sign") << S("%") << 0;
        QTest::newRow("Persian keh and yeh folded") << S("رضاي") << 1;
        // With no family typed, the fathers' list holds the two students with a father's number.
        QTest::newRow("nothing typed") << QString() << 2;
    }

    void groupWizardSearchesTakeTypedTextLiterally()
    {
        QFETCH(QString, family);
        QFETCH(int, rows);
        std::unique_ptr<TFrmSmsSendGroupSmsDef_NEW> w(make<TFrmSmsSendGroupSmsDef_NEW>());
        w->show();
        w->MemoBody->setPlainText(S("سلام"));
        w->Next1Click();
        // Index 2 lists fathers; setting the search text re-runs the query.
        w->cbVali->setCurrentIndex(2);   // fathers
        w->SrchFamily->setText(family);
        // The query must stay active whatever was typed; on failure its last error is printed.
        QVERIFY2(w->qrMemberList_Local->isActive(), qPrintable(w->qrMemberList_Local->lastError()));
        QCOMPARE(w->qrMemberList_Local->rowCount(), rows);
    }

    void groupWizardChoosesAndSends()
    {
        std::unique_ptr<TFrmSmsSendGroupSmsDef_NEW> w(make<TFrmSmsSendGroupSmsDef_NEW>());
        w->show();
        // The wizard opens at step 1.
        QCOMPARE(w->lbStep->text(), S("مرحله 1"));
        {
            MessageDlgScript::Scope answers({mrOk});
            // Leaving step 1 without a body is refused with one message.
            w->Next1Click();
            QCOMPARE(answers.texts(), QStringList{S("متن پيام را تعيين نماييد.")});
        }
        w->EdtLable->setText(S("جلسه"));
        // The starred token becomes the member's first name and the trailing CR LF is dropped, as
        // the Msg stored for ali shows.
        w->MemoBody->setPlainText(S("سلام *ن*\r\n"));
        // A try count of 0 is stored as TryMax 2, as the check after sending shows.
        w->edtTry->setText(S("0"));
        setMoment(w->DateEdit1, w->TimeEdit1, when);
        shoot(w.get(), S("sms_group_step1"));
        // Step 2 opens on the active-parent list.
        w->Next1Click();
        QCOMPARE(w->lbStep->text(), S("مرحله 2"));
        // The active parent lists only members whose active parent is known
        // and has a number: Ali's father.
        QCOMPARE(w->qrMemberList_Local->rowCount(), 1);
        QCOMPARE(w->qrMemberList_Local->value(S("Student_ID")).toInt(), ali);
        {
            MessageDlgScript::Scope answers({mrOk});
            // Leaving step 2 with nobody chosen is refused.
            w->Next2Click();
            QCOMPARE(answers.texts(), QStringList{S("فردي جهت ارسال انتخاب نشده است")});
        }
        // markAll marks every listed row, and AddClick moves the marked rows into the chosen list
        // qrSelMember.
        qobject_cast<TDataSetModel *>(w->gridMember->model())->markAll();
        {
            MessageDlgScript::Scope answers({mrOk});
            w->AddClick();
        }
        // The students' own numbers: Ali is chosen already; Maryam's 15
        // characters fit.
        w->cbVali->setCurrentIndex(3);
        QCOMPARE(w->qrMemberList_Local->rowCount(), 2);
        qobject_cast<TDataSetModel *>(w->gridMember->model())->markAll();
        {
            MessageDlgScript::Scope answers({mrOk});
            w->AddClick();
        }
        // Index 1 switches to staff, whose list holds the one staff member.
        w->rgTypePerson->SetItemIndex(1);
        QCOMPARE(w->qrMemberList_Local->rowCount(), 1);
        qobject_cast<TDataSetModel *>(w->gridMember->model())->markAll();
        {
            MessageDlgScript::Scope answers({mrOk});
            w->AddClick();
        }
        // Four chosen: ali through his father, obrien and maryam through their own numbers, and
        // the staff member.
        QCOMPARE(w->qrSelMember->rowCount(), 4);
        shoot(w.get(), S("sms_group_step2"));
        // locate moves the current row, so value() reads that member's description of the number
        // type.
        QVERIFY(w->qrSelMember->locate(S("student_ref"), staff));
        QCOMPARE(w->qrSelMember->value(S("mobiletype_desc")).toString(), S("خودش"));
        QVERIFY(w->qrSelMember->locate(S("student_ref"), ali));
        QCOMPARE(w->qrSelMember->value(S("mobiletype_desc")).toString(), S("ولي قعال"));
        // Removing a recipient lists him again.
        w->rgTypePerson->SetItemIndex(0);
        QCOMPARE(w->qrMemberList_Local->rowCount(), 0);
        QVERIFY(w->qrSelMember->locate(S("student_ref"), obrien));
        // Marks obrien's row in the chosen grid so RemoveClick takes only him out.
        qobject_cast<TDataSetModel *>(w->gridSel->model())->setMarked(w->qrSelMember->currentRow(), true);
        {
            MessageDlgScript::Scope answers({mrOk});
            w->RemoveClick();
        }
        QCOMPARE(w->qrSelMember->rowCount(), 3);
        QCOMPARE(w->qrMemberList_Local->rowCount(), 1);
        // The count of step 3 is every chosen member, whatever the search shows.
        w->SrchSelFamily->setText(S("رضايي"));
        QCOMPARE(w->qrSelMember->rowCount(), 1);
        w->Next2Click();
        QCOMPARE(w->lbStep->text(), S("مرحله پاياني"));
        QCOMPARE(w->lbMobileTot->text(), S("3"));
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            // Two answers: the confirmation and the done notice.
            w->SendClick();
            QCOMPARE(answers.texts().last(), S("پيام ها به سرور ارسال گرديد"));
        }
        // After sending, the send button is disabled and the cancel button changes its label, so
        // the same batch cannot be sent twice.
        QVERIFY(!w->BtnSend->isEnabled());
        QCOMPARE(w->BtnCancel3->text(), S("خروج"));
        // No login row for this station: the rows are the logged-in user's.
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE User_Ref = 100100 AND TryMax = 2 AND SMSGroup_Ref IS NULL"
                         " AND GrpSmsName_Ref = 'جلسه'")),
                 3);
        QCOMPARE(scalar(S("SELECT Msg FROM Sms_SMS WHERE Student_Ref = %1").arg(ali)).toString(), S("سلام علي"));
        // Maryam's 15-character number is stored whole.
        QCOMPARE(scalar(S("SELECT Phone FROM Sms_SMS WHERE Student_Ref = %1").arg(maryam)).toString(),
                 S("+98912000000045"));
        // Ali was chosen through his father, so his row carries the father's number.
        QCOMPARE(scalar(S("SELECT Phone FROM Sms_SMS WHERE Student_Ref = %1").arg(ali)).toString(), S("09120000002"));
        shoot(w.get(), S("sms_group_step3"));
    }

    // Members chosen with no number are neither counted as numbers nor
    // queued; the message after sending says how many were passed over, and
    // a list of none but such members is refused at step 2.
    void groupWizardPassesOverMembersWithoutNumber()
    {
        // Clears Sms_SMS at the start so the counts below hold whatever an earlier test in this
        // run left.
        exec(S("DELETE FROM Sms_SMS"));
        std::unique_ptr<TFrmSmsSendGroupSmsDef_NEW> w(make<TFrmSmsSendGroupSmsDef_NEW>());
        w->show();
        w->EdtLable->setText(S("بي شماره"));
        w->MemoBody->setPlainText(S("سلام"));
        setMoment(w->DateEdit1, w->TimeEdit1, when);
        w->Next1Click();
        // Writes a chosen row with a blank mobile for ali straight into tmp_SelMember, the table
        // the wizard's chosen list reads.
        QVERIFY(exec(S("INSERT INTO tmp_SelMember (student_ref, ipAddress, mobile, mobiletype) VALUES (%1, '10.0.0.7', ' ', 2)")
                         .arg(ali)));
        {
            MessageDlgScript::Scope answers({mrOk});
            // A choice made up only of members without a number is refused at step 2.
            w->Next2Click();
            QCOMPARE(answers.texts(), QStringList{S("هيچ يک از افراد ليست ارسال شماره همراه ندارند.")});
        }
        QVERIFY(exec(S("INSERT INTO tmp_SelMember (student_ref, ipAddress, mobile, mobiletype) VALUES (%1, '10.0.0.7', "
                       "'09120000004', 2)").arg(maryam)));
        // With maryam's numbered row added, step 3 counts one number.
        w->Next2Click();
        QCOMPARE(w->lbStep->text(), S("مرحله پاياني"));
        QCOMPARE(w->lbMobileTot->text(), S("1"));
        {
            MessageDlgScript::Scope answers({mrOk, mrOk});
            w->SendClick();
            // The done notice adds a second line giving the count of members passed over for
            // having no number, here 1.
            QCOMPARE(answers.texts().last(), S("پيام ها به سرور ارسال گرديد\nنداشتن شماره همراه :1"));
        }
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE GrpSmsName_Ref = 'بي شماره'")), 1);
        // The member without a number gets no row.
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE Student_Ref = %1").arg(ali)), 0);
    }

    void groupWizardStartsWithAnEmptyChoice()
    {
        {
            // A first window exists while a chosen row is inserted and is destroyed at the end of
            // this scope.
            std::unique_ptr<TFrmSmsSendGroupSmsDef_NEW> w(make<TFrmSmsSendGroupSmsDef_NEW>());
            QVERIFY(exec(S("INSERT INTO tmp_SelMember (student_ref, ipAddress, mobile, mobiletype) VALUES (%1, '10.0.0.7', '1', 2)")
                             .arg(ali)));
        }
        std::unique_ptr<TFrmSmsSendGroupSmsDef_NEW> w(make<TFrmSmsSendGroupSmsDef_NEW>());
        // A newly made wizard starts with no recipients, so the row inserted while the first
        // window existed is not carried over.
        QCOMPARE(w->StationRecipientCount(), 0);
    }

    // --- quick entry ---------------------------------------------------------------------------------
    void quickEntryWritesOnlyItsFiveColumns()
    {
        std::unique_ptr<TFrmSmsInputMobile> w(make<TFrmSmsInputMobile>());
        w->show();
        TDataSet *qr = w->qrStudentList;
        // The list holds the three students; the staff member is not in it.
        QCOMPARE(qr->rowCount(), 3);
        shoot(w.get(), S("sms_inputmobile"));
        QVERIFY(qr->locate(S("Student_Id"), ali));
        const int row = qr->currentRow();
        QAbstractItemModel *model = w->DBGrid1->model();
        // Column 2 is the father's number; the surrounding spaces are trimmed before saving,
        // leaving "0912".
        QVERIFY(model->setData(model->index(row, 2), S(" 0912 "), Qt::EditRole));   // father's number
        // Column 8 takes a Jalali date, stored as the Gregorian date that JalaliStrToDate gives.
        QVERIFY(model->setData(model->index(row, 8), S("1403/05/10"), Qt::EditRole));   // birth date
        // Family is not one of the columns this window writes, so the change is dropped on save
        // and the value read back again.
        qr->setValue(S("Family"), S("تغيير"));   // not one of the five: dropped
        w->ToggleActiveParent();                   // 1 becomes 0
        // Moving off the row saves it; the other row is chosen so that the current row really
        // changes.
        qr->setCurrentRow(row == 0 ? 1 : 0);       // leaving the row saves it
        // Waits until the list is active again with ali as the current row.
        QTRY_VERIFY(qr->isActive() && qr->value(S("Student_Id")).toInt() == ali);
        QSqlQuery q(S("SELECT FatherMobile, Family, ActiveYet, BirthDate FROM Ans_Student WHERE Student_Id = %1").arg(ali));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), S("0912"));
        QCOMPARE(q.value(1).toString(), S("رضايي"));
        QCOMPARE(q.value(2).toInt(), 0);
        QCOMPARE(q.value(3).toDate(), JalaliStrToDate(S("1403/05/10")).date());
        QCOMPARE(qr->value(S("Family")).toString(), S("رضايي"));
        // ActiveYet 0 now shows the matching description.
        QCOMPARE(qr->value(S("ActiveYetDesc")).toString(), S("مادر"));
    }

    void quickEntryRefusesImpossibleDates()
    {
        std::unique_ptr<TFrmSmsInputMobile> w(make<TFrmSmsInputMobile>());
        w->show();
        QVERIFY(w->qrStudentList->locate(S("Student_Id"), maryam));
        QAbstractItemModel *model = w->DBGrid1->model();
        MessageDlgScript::Scope answers({mrOk, mrOk});
        // The window refuses this Jalali date and a number containing a dash; each refusal shows
        // one message and makes setData return false.
        QVERIFY(!model->setData(model->index(w->qrStudentList->currentRow(), 8), S("1402/12/30"), Qt::EditRole));
        QVERIFY(!model->setData(model->index(w->qrStudentList->currentRow(), 3), S("0912-1"), Qt::EditRole));
        QCOMPARE(answers.texts().size(), 2);
        // The refused date leaves BirthDate null.
        QVERIFY(w->qrStudentList->value(S("BirthDate")).isNull());
    }

    void quickEntrySearch()
    {
        std::unique_ptr<TFrmSmsInputMobile> w(make<TFrmSmsInputMobile>());
        w->show();
        // Only obrien's father's number starts with 0913.
        w->SrchFather->setText(S("0913"));
        QCOMPARE(w->qrStudentList->rowCount(), 1);
        // The family filter applies together with the father filter; the apostrophe is taken as
        // text.
        w->SrchFamily->setText(S("O'"));
        QCOMPARE(w->qrStudentList->rowCount(), 1);
        // Text with a quote and SQL keywords is matched literally: the query stays active and
        // finds no row.
        w->SrchFamily->setText(S("x'); DROP TABLE Ans_Student; --"));
        QVERIFY(w->qrStudentList->isActive());
        QCOMPARE(w->qrStudentList->rowCount(), 0);
    }

    // --- settings, line, texts and menus --------------------------------------------------------------
    // On a new database the window makes its row; closed untouched it asks
    // nothing and writes nothing. A typed value is a change: it asks.
    void settingsClosedUntouchedAskNothing()
    {
        // Empties Sms_Setup so the window has to make its own row.
        QVERIFY(exec(S("DELETE FROM Sms_Setup")));
        {
            std::unique_ptr<TFrmSmsSetupSmsDef> w(make<TFrmSmsSetupSmsDef>());
            w->show();
            // No answers are given, and texts() must stay empty: closing untouched asks nothing.
            MessageDlgScript::Scope answers;
            QVERIFY(w->close());
            QCOMPARE(answers.texts(), QStringList());
        }
        // The row the window made is not saved when it is closed untouched.
        QCOMPARE(count(S("SELECT count(*) FROM Sms_Setup")), 0);
        std::unique_ptr<TFrmSmsSetupSmsDef> w(make<TFrmSmsSetupSmsDef>());
        w->show();
        w->edFarsi->setText(S("90"));
        // mrCancel on the first unsaved-changes prompt keeps the window open; mrOk on the second
        // closes it without saving.
        MessageDlgScript::Scope answers({mrCancel, mrOk});
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QVERIFY(w->close());
        QCOMPARE(answers.texts(), (QStringList{S("اطلاعات ذخيره نشده، خارج ميشويد ؟"), S("اطلاعات ذخيره نشده، خارج ميشويد ؟")}));
        QCOMPARE(count(S("SELECT count(*) FROM Sms_Setup")), 0);
    }

    void settingsMakeTheirRowAndTrimTheLines()
    {
        std::unique_ptr<TFrmSmsSetupSmsDef> w(make<TFrmSmsSetupSmsDef>());
        w->show();
        // The window made its own row on this empty table, so the New button is hidden.
        QVERIFY(w->BtnNew->isHidden());
        w->edFarsi->setText(S("120"));
        // Spaces set straight on the setup query are trimmed to an empty FirstSms when saved.
        DMSmsMain->qrSetup->setValue(S("FirstSms"), S("   "));
        w->cbProxyUse->setChecked(true);
        w->edProxyIP->setText(S("10.1.1.1"));
        // Unticking the proxy disables the IP edit but keeps its text, which is saved with
        // Proxy_Use 0.
        w->cbProxyUse->setChecked(false);
        QVERIFY(!w->edProxyIP->isEnabled());
        shoot(w.get(), S("sms_setup"));
        QCOMPARE(w->edProxyIP->text(), S("10.1.1.1"));
        MessageDlgScript::Scope answers({mrOk});
        // BtnSaveClick returns true once the row is written; one mrOk answers its notice.
        QVERIFY(w->BtnSaveClick());
        QCOMPARE(count(S("SELECT count(*) FROM Sms_Setup WHERE FirstSms = '' AND Farsi = 120 AND Proxy_IP = '10.1.1.1'"
                         " AND Proxy_Use = 0")),
                 1);
    }

    void lineListKeepsTheFirstLine()
    {
        // Three lines are inserted although only one is allowed.
        QVERIFY(exec(S("INSERT INTO Sms_SmsNumber (SMSNumber, UserName, Password) VALUES ('3000', 'u', 'secret'),"
                       " ('1000', 'u', 'p'), ('2000', 'u', 'p')")));
        MessageDlgScript::Scope answers({mrOk, mrOk});
        auto *w = showWindow(new TFrmSmsSmsNumber);
        QCOMPARE(answers.texts(), QStringList{oneLineOnly});
        QCOMPARE(scalar(S("SELECT string_agg(SMSNumber, ',') FROM Sms_SmsNumber")).toString(), S("1000"));
        // Adding a line while one exists is refused with a second message.
        w->NInsertClick();
        QCOMPARE(answers.texts().size(), 2);
        // The password is shown masked as "*".
        QCOMPARE(w->listQuery()->value(S("PasswordShown")).toString(), S("*"));
        w->close();
        // Removed here because cleanup does not empty Sms_SmsNumber.
        exec(S("DELETE FROM Sms_SmsNumber"));
    }

    // A code another row holds, also in other letter case (answering
    // compares without case), is refused with the window's own message; the
    // database refuses it as well.
    void publicCodeTakenSaysSo()
    {
        QVERIFY(exec(S("INSERT INTO Sms_MsgPublic (Code_Id, Msg) VALUES ('100', 'ساعت كار'), ('AB', 'الف')")));
        // The database refuses 'ab ' against the stored 'AB'.
        QVERIFY(!exec(S("INSERT INTO Sms_MsgPublic (Code_Id, Msg) VALUES ('ab ', 'دوم')")));
        auto *list = showWindow(new TFrmSmsPublicMenuList);
        // In the definition dialog, '100' and 'aB' are each refused with the same message, and
        // '200' is saved.
        whenShown<TFrmSmsPublicMenuDef>([](TFrmSmsPublicMenuDef *d) {
            d->edCode->setText(S("100"));
            d->mmMsg->setText(S("تكراري"));
            shoot(d, S("sms_publicdef"));
            MessageDlgScript::Scope answers({mrOk, mrOk});
            QVERIFY(!d->BtnSaveClick());
            d->edCode->setText(S("aB"));
            QVERIFY(!d->BtnSaveClick());
            QCOMPARE(answers.texts(), (QStringList{S("اين كد منو قبلا تعريف شده است !"), S("اين كد منو قبلا تعريف شده است !")}));
            d->edCode->setText(S("200"));
            MessageDlgScript::Scope saved({mrOk});
            QVERIFY(d->BtnSaveClick());
            d->close();
        });
        // NInsertClick opens the definition dialog, which the callback above drives; only '200'
        // adds a row, giving three.
        list->NInsertClick();
        QCOMPARE(count(S("SELECT count(*) FROM Sms_MsgPublic")), 3);
        list->close();
    }

    void newMenuItemShowsItsNumber()
    {
        auto *list = showWindow(new TFrmSmsMenuPrvList);
        int shown = -1;
        whenShown<TFrmSmsMenuPrvDef>([&shown](TFrmSmsMenuPrvDef *d) {
            d->edMenuName->setText(S("كارنامه"));
            // Index 2 is stored as Type 2.
            d->rgType->SetItemIndex(2);
            MessageDlgScript::Scope answers({mrOk});
            QVERIFY(d->BtnSaveClick());
            shoot(d, S("sms_menuprvdef"));
            // After saving, the dialog shows the new item's code, which must be positive.
            shown = d->edMenuCode->text().toInt();
            d->close();
        });
        list->NInsertClick();
        QVERIFY(shown > 0);
        // count only returns the scalar, so here it reads the saved Type value itself.
        QCOMPARE(count(S("SELECT Type FROM Sms_MenuPrv WHERE MenuCode = %1").arg(shown)), 2);
        list->close();
    }
};

// QTEST_MAIN creates the application and runs the slots in order; the moc include is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TstSmsWindows)
#include "tst_smswindows.moc"
