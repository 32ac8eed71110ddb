/*
 * Checks the SMS queue's rules on a database created once in initTestCase, where the data modules
 * are also built and three students inserted; they stay for the whole run. Pure rules are run
 * through their SQL functions with bound, and the number chooser and status code also through
 * their C++ twins, both compared with one expected value. The writer tests go through QueueSms and
 * the shared sp_SendSMSGroup command. A group send needs prepareRecipients, then choose rows, then
 * send, all on the same connection. cleanup empties Sms_SMS and Sms_SMSGroup after every test so
 * each test's counts start from zero.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

#include "DMSmsMain.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "SmsServerScript.h"
#include "SqlCommand.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using TestSupport::exec;
using TestSupport::scalar;

namespace {
// Builds a QString from a UTF-8 literal, so the Persian texts in this file compare exactly as
// written.
QString S(const char *text) { return QString::fromUtf8(text); }

// Prepares sql on the default connection, binds the values in order to its positional markers and
// returns the first column of the first row. If exec fails or no row comes back, it logs the query
// and error and returns the text "<error>". That value is not null, so a broken query cannot pass
// a check that expects NULL.
QVariant bound(const QString &sql, const QVariantList &values)
{
    QSqlQuery q;
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        qWarning() << sql << q.lastError().text();
        return QVariant(QStringLiteral("<error>"));
    }
    return q.value(0);
}

// An invalid QVariant, bound as NULL; the data rows use it for "no value", and the CASTs in the
// SQL give that NULL its parameter type.
const QVariant Null;
}

// The SMS queue's shared rules on a real database: the placeholder filling,
// the number chooser and the state a row reads as (each checked in C++ and in
// SQL, which must agree), the writers' duplicate rules, and the group sending
// with its recipients table.
//
// Fixture: three students ("علي رضايي", "مريم", no family name, and "خطا",
// whose queue rows a check constraint refuses in the failure test).
class TstSmsQueue : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Student ids filled in initTestCase; boom's number is the one the check constraint in
    // failureMidSendQueuesNothing refuses.
    int ali = 0, maryam = 0, boom = 0;
    // The fixed send moment used by send and duplicateRules; the duplicate rows move away from it
    // only by whole minutes.
    const QDateTime when = QDateTime(QDate(2025, 1, 5), QTime(10, 30));

    int count(const QString &sql) { return scalar(sql).toInt(); }

    void choose(int student, const QString &mobile, int type, const QString &connection = QString())
    {
        QSqlQuery q(connection.isEmpty() ? QSqlDatabase::database() : QSqlDatabase::database(connection));
        q.prepare(QStringLiteral("INSERT INTO tmp_SelMember (student_ref, ipAddress, mobile, mobiletype) VALUES (?, ?, ?, ?)"));
        q.addBindValue(student);
        q.addBindValue(QStringLiteral("10.0.0.5"));
        q.addBindValue(mobile);
        q.addBindValue(type);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    // Sets all ten parameters of the shared group command on every call, so no value an earlier
    // test left on it is relied on. Delivery is requested, the attempt limit is 3 and the SMS
    // number is empty. Logs the command's error and returns false when execute fails.
    bool send(const QString &body, const QString &label = S("گروه"))
    {
        TSqlCommand *sp = DMSmsMain->sp_SendSMSGroup;
        sp->setParam(S("Ar_Body"), body);
        sp->setParam(S("Ar_Label"), label);
        sp->setParam(S("Ar_SendDate"), when);
        sp->setParam(S("Ar_User_Ref"), BuiltInAdminId);
        sp->setParam(S("Ar_SMSNumber"), QString(S("")));
        sp->setParam(S("Ar_IsNeedDelivery"), 1);
        sp->setParam(S("Ar_Flag"), 0);
        sp->setParam(S("DuplicateCount"), 0);
        sp->setParam(S("Ar_TryMax"), 3);
        sp->setParam(S("Ar_IPAddress"), S("10.0.0.5"));
        const bool ok = sp->execute();
        if (!ok)
            qWarning() << sp->lastError();
        return ok;
    }

    void prepareRecipients()
    {
        // Runs Sms_PrepareSelMember for the station address on the default connection; every group
        // test calls it before choose.
        QVERIFY(exec(S("SELECT Sms_PrepareSelMember('10.0.0.5')")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The database must exist before the data modules below are built on it.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        new TDMMain(this);
        new TDMSmsMain(this);
        // The queue writers run as the built-in admin.
        LoginContext().UserId = BuiltInAdminId;
        // Ali has his own, father's and mother's numbers and ActiveYet 1. Maryam has only her own
        // number and no family name. Boom has only 09999999999. RETURNING gives each id, so no
        // later lookup is needed.
        ali = scalar(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, FatherName, BirthDate, Sex, Password,"
                       " Mobile, FatherMobile, ModerMobile, ActiveYet)"
                       " VALUES (0, 1234567, 'علي', 'رضايي', 'حسن', '2010-03-21', 1, '4321',"
                       " '09120000001', '09120000002', '09120000003', 1) RETURNING Student_Id")).toInt();
        maryam = scalar(S("INSERT INTO Ans_Student (PersonType, Code, Name, Sex, Mobile, ActiveYet)"
                          " VALUES (0, 2, 'مريم', 0, '09120000004', 0) RETURNING Student_Id")).toInt();
        boom = scalar(S("INSERT INTO Ans_Student (PersonType, Code, Name, Mobile) VALUES (0, 3, 'خطا', '09999999999')"
                        " RETURNING Student_Id")).toInt();
        // An id of 0 means an insert failed.
        QVERIFY(ali && maryam && boom);
    }

    void cleanupTestCase()
    {
        // Deletes the modules through their global pointers before the test object, their parent,
        // goes away.
        delete DMSmsMain;
        delete DMMain;
    }

    // Runs after every test. tmp_SelMember is not cleared here; the group tests reset it with
    // prepareRecipients.
    void cleanup()
    {
        exec(S("DELETE FROM Sms_SMS"));
        exec(S("DELETE FROM Sms_SMSGroup"));
    }

    // --- filling a group text for one member ------------------------------------------
    void placeholders_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("family");
        QTest::addColumn<QVariant>("birth");
        QTest::addColumn<QVariant>("sex");
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QString>("expected");
        // Shadows the member id field with the name text. Each row reads body, name, family,
        // birth, sex, code, expected. Worked case: in " *ف* *ن* " with a NULL family, the first
        // marker becomes nothing and the second becomes the name, giving "  علي " and then "علي"
        // once the ends are trimmed.
        const QVariant ali = S("علي");
        QTest::newRow("no marker: trailing line break trimmed")
            << S("سلام\r\n") << ali << Null << Null << Null << Null << S("سلام");
        QTest::newRow("every occurrence") << S("*ن* و *ن*") << ali << Null << Null << Null << Null << S("علي و علي");
        QTest::newRow("NULL family as nothing, ends trimmed")
            << S(" *ف* *ن* ") << ali << Null << Null << Null << Null << S("علي");
        // A timestamp of 2024-03-20 fills the marker as the Jalali text "1403/01/01".
        QTest::newRow("birth date as Jalali text")
            << S("*ت*") << Null << Null << QVariant(QDateTime(QDate(2024, 3, 20), QTime())) << Null << Null << S("1403/01/01");
        QTest::newRow("no birth date") << S("تولد: *ت*") << Null << Null << Null << Null << Null << S("تولد:");
        QTest::newRow("sex 0") << S("*ج*") << Null << Null << Null << QVariant(0) << Null << S("سرکار خانم");
        QTest::newRow("sex 1") << S("*ج*") << Null << Null << Null << QVariant(1) << Null << S("جناب آقاي");
        // Sex 7 matches neither title, so the marker turns into nothing and only "x" is left.
        QTest::newRow("sex unknown") << S("x*ج*") << Null << Null << Null << QVariant(7) << Null << S("x");
        // The code comes in as a double; it must print as "1234567", with no decimal part or
        // exponent.
        QTest::newRow("large code as a whole number")
            << S("*ر*") << Null << Null << Null << Null << QVariant(1234567.0) << S("1234567");
        // The filler leaves "*ک*" in the text as it stands, while placeholderDetection still
        // counts it as a per-recipient marker.
        QTest::newRow("*ک* only marks the text") << S("*ک* *ن*") << ali << Null << Null << Null << Null << S("*ک* علي");
    }

    void placeholders()
    {
        QFETCH(QString, body);
        QFETCH(QVariant, name);
        QFETCH(QVariant, family);
        QFETCH(QVariant, birth);
        QFETCH(QVariant, sex);
        QFETCH(QVariant, code);
        QFETCH(QString, expected);
        // Eight arguments: the fourth is always NULL and the last is '4321', Ali's Password from
        // initTestCase. Each bound value is CAST so that a NULL still has the type the function's
        // signature needs.
        const QVariant filled = bound(
            S("SELECT Sms_FillPlaceholders(CAST(? AS text), CAST(? AS varchar), CAST(? AS varchar), NULL,"
              " CAST(? AS timestamp), CAST(? AS integer), CAST(? AS double precision), '4321')"),
            {body, name, family, birth, sex, code});
        QCOMPARE(filled.toString(), expected);
    }

    void placeholderDetection_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("perRecipient");
        QTest::newRow("plain") << S("سلام") << false;
        // A star followed by other text is not a marker, so the text stays one text for all.
        QTest::newRow("a lone star") << S("ساعت *10") << false;
        QTest::newRow("*ک* alone") << S("پيام *ک*") << true;
        QTest::newRow("password") << S("رمز *ع*") << true;
    }

    void placeholderDetection()
    {
        QFETCH(QString, body);
        QFETCH(bool, perRecipient);
        QCOMPARE(bound(S("SELECT Sms_HasPlaceholders(CAST(? AS text))"), {body}).toBool(), perRecipient);
    }

    // --- which number a member gets ------------------------------------------------------
    void numberChooser_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("activeYet");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QVariant>("rowActiveYet");
        // Columns: the kind of number, the member's ActiveYet, the expected number, and the
        // ActiveYet the queued row gets. Mother and father give 0 and 1 whatever the member's
        // ActiveYet is. The member's own number gives 2. nkActiveParent follows ActiveYet: 1 is
        // the father and 0 the mother, while NULL or 2 gives no number and a NULL row value.
        QTest::newRow("mother") << int(nkMother) << QVariant(1) << S("0913") << QVariant(0);
        QTest::newRow("father") << int(nkFather) << QVariant(0) << S("0912") << QVariant(1);
        QTest::newRow("own, blanks trimmed") << int(nkOwn) << QVariant(1) << S("0911") << QVariant(2);
        QTest::newRow("active parent 1 is the father") << int(nkActiveParent) << QVariant(1) << S("0912") << QVariant(1);
        QTest::newRow("active parent 0 is the mother") << int(nkActiveParent) << QVariant(0) << S("0913") << QVariant(0);
        QTest::newRow("active parent NULL: none") << int(nkActiveParent) << Null << QString() << Null;
        QTest::newRow("active parent 2: none") << int(nkActiveParent) << QVariant(2) << QString() << Null;
    }

    void numberChooser()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, activeYet);
        QFETCH(QString, number);
        QFETCH(QVariant, rowActiveYet);
        // The inputs carry blanks, so the rows also check trimming: " 0911 " must come out as
        // "0911" and "0913 " as "0913".
        const QVariant own = S(" 0911 "), father = S("0912"), mother = S("0913 ");
        const TSmsNumberChoice c = TDMSmsMain::ChooseNumber(TSmsNumberKind(kind), own, father, mother, activeYet);
        QCOMPARE(c.Number, number);
        QCOMPARE(c.ActiveYet.isNull(), rowActiveYet.isNull());
        if (!rowActiveYet.isNull())
            QCOMPARE(c.ActiveYet.toInt(), rowActiveYet.toInt());
        // The database's choice (the group wizard's) agrees.
        const QVariant sql = bound(S("SELECT Sms_MemberMobile(?, ?, ?, ?, CAST(? AS integer))"),
                                   {kind, own, father, mother, activeYet});
        // SQL NULL becomes an empty string so it compares with rows that expect no number. The SQL
        // side checks only the number, not ActiveYet.
        QCOMPARE(sql.isNull() ? QString() : sql.toString(), number);
    }

    void numberByMember()
    {
        // Type 3 gives Ali's FatherMobile, "09120000002". Maryam has neither parent's number, so
        // type 3 gives NULL for her. Type 2 gives her own Mobile, and type 9 gives NULL.
        QCOMPARE(bound(S("SELECT f_GetMobileStudent(?, 3)"), {ali}).toString(), S("09120000002"));
        QCOMPARE(bound(S("SELECT f_GetMobileStudent(?, 3)"), {maryam}).isNull(), true);   // no mother's number
        QCOMPARE(bound(S("SELECT f_GetMobileStudent(?, 2)"), {maryam}).toString(), S("09120000004"));
        QVERIFY(bound(S("SELECT f_GetMobileStudent(?, 9)"), {ali}).isNull());
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // NormalizePhone maps Persian and Arabic-Indic digits to ASCII, drops blanks and keeps a
        // single leading plus. Any other character empties the result. The limit is 20 characters
        // inclusive: the 21-character row empties and the 20-character row is kept.
        QTest::newRow("leading zero kept") << S("09121234567") << S("09121234567");
        QTest::newRow("Persian digits") << S("۰۹۱۲۱۲۳۴۵۶۷") << S("09121234567");
        QTest::newRow("Arabic-Indic digits") << S("٠٩١٢") << S("0912");
        QTest::newRow("blanks dropped") << S(" 0912 123 ") << S("0912123");
        QTest::newRow("one leading plus") << S("+989121234567") << S("+989121234567");
        QTest::newRow("plus inside") << S("0912+1") << QString();
        QTest::newRow("letters") << S("0912abc") << QString();
        QTest::newRow("over 20 characters") << S("012345678901234567890") << QString();
        QTest::newRow("20 characters") << S("01234567890123456789") << S("01234567890123456789");
    }

    void typedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(TDMSmsMain::NormalizePhone(typed), stored);
    }

    // --- the state a row reads as ------------------------------------------------------------
    void status_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<int>("isValid");
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<QVariant>("tryNo");
        QTest::addColumn<int>("tryMax");
        QTest::addColumn<int>("expected");
        // Columns: Send_FeedBack code, IsValid, days before today, TryNo, TryMax, expected state.
        // A waiting row (code 0 or NULL) sent two or more days back reads 14, unless TryNo has
        // reached TryMax. IsValid 1 reads 13, except that expiry wins. Codes 3 and 9 read as
        // themselves unless the row is held, and an unknown code such as 77 reads 2.
        QTest::newRow("waiting today") << QVariant(0) << 0 << 0 << Null << 2 << 0;
        QTest::newRow("waiting one day back") << QVariant(0) << 0 << 1 << Null << 2 << 0;
        QTest::newRow("two days back: expired") << QVariant(0) << 0 << 2 << Null << 2 << 14;
        QTest::newRow("expired with one try left") << QVariant(0) << 0 << 5 << QVariant(1) << 2 << 14;
        QTest::newRow("attempts used up: not expired") << QVariant(0) << 0 << 5 << QVariant(2) << 2 << 0;
        QTest::newRow("held") << QVariant(0) << 1 << 0 << Null << 2 << 13;
        QTest::newRow("held and expired: expired wins") << QVariant(0) << 1 << 3 << Null << 2 << 14;
        QTest::newRow("held after delivery") << QVariant(3) << 1 << 0 << QVariant(1) << 2 << 13;
        QTest::newRow("delivered") << QVariant(3) << 0 << 9 << QVariant(1) << 2 << 3;
        QTest::newRow("wrong number") << QVariant(9) << 0 << 0 << QVariant(1) << 2 << 9;
        QTest::newRow("NULL code waits") << Null << 0 << 0 << Null << 2 << 0;
        QTest::newRow("unknown code") << QVariant(77) << 0 << 0 << Null << 2 << 2;
    }

    void status()
    {
        QFETCH(QVariant, code);
        QFETCH(int, isValid);
        QFETCH(int, daysBack);
        QFETCH(QVariant, tryNo);
        QFETCH(int, tryMax);
        QFETCH(int, expected);
        const QDate today(2025, 3, 10);
        // The send time is 23:59 on the day in question, so expiry counts calendar days. With
        // today 2025-03-10, one day back is 2025-03-09 23:59 and still reads 0, while two days
        // back is 2025-03-08 23:59 and reads 14.
        const QDateTime sendAt(today.addDays(-daysBack), QTime(23, 59));
        // C++ and SQL get the same explicit today, so neither result depends on the clock.
        QCOMPARE(TDMSmsMain::StatusCode(code, isValid, sendAt, tryNo, tryMax, today), expected);
        QCOMPARE(bound(S("SELECT Sms_StatusCode(CAST(? AS integer), ?, CAST(? AS timestamp), CAST(? AS integer), ?,"
                         " CAST(? AS date))"),
                       {code, isValid, sendAt, tryNo, tryMax, today})
                     .toInt(),
                 expected);
        // Every state a row can read as needs a filter text and an existing picture file in the
        // program directory.
        QVERIFY(!TDMSmsMain::StatusFilterText(expected).isEmpty());
        QVERIFY(QFile::exists(TestSupport::programDir() + QLatin1Char('/') + TDMSmsMain::StatusPictureName(expected)));
    }

    void statusTexts()
    {
        QCOMPARE(TDMSmsMain::StatusFilterText(13), S("غير فعال"));
        QCOMPARE(TDMSmsMain::StatusHint(14), S("تاريخ گذشته"));
        QCOMPARE(TDMSmsMain::StatusHint(5), S("رسيده به مرکز مخابراتي"));
        QCOMPARE(TDMSmsMain::StatusFilterText(2), S("نامشخص"));
        QCOMPARE(TDMSmsMain::StatusHint(2), S("وضعيت نامشخص"));
    }

    // --- the writers' duplicate rules -----------------------------------------------------
    void duplicateRules_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("secondPhone");
        QTest::addColumn<int>("secondMinutes");
        QTest::addColumn<QString>("secondLabel");
        QTest::addColumn<int>("secondActiveYet");
        QTest::addColumn<int>("expected");
        // The first row is always 0912 at when, with label "ارسال انفرادي", ActiveYet 1 and
        // student Ali; the columns describe the second row. drMemberLabelTime refuses a row with
        // the same member, label and moment even with another number ("0999") and ActiveYet.
        // drMemberLabelTimeActiveYet also needs an equal ActiveYet. A blank number gives
        // qrNoNumber under drNone.
        QTest::newRow("single: same number and moment refused")
            << int(drPhoneAndTime) << S("0912") << 0 << S("ارسال انفرادي") << 1 << int(qrDuplicate);
        QTest::newRow("single: another moment")
            << int(drPhoneAndTime) << S("0912") << 1 << S("ارسال انفرادي") << 1 << int(qrQueued);
        QTest::newRow("single: another number")
            << int(drPhoneAndTime) << S("0913") << 0 << S("ارسال انفرادي") << 1 << int(qrQueued);
        QTest::newRow("report card: same member, label, moment")
            << int(drMemberLabelTime) << S("0999") << 0 << S("ارسال انفرادي") << 0 << int(qrDuplicate);
        QTest::newRow("report card: another label")
            << int(drMemberLabelTime) << S("0912") << 0 << S("ميان ترم") << 1 << int(qrQueued);
        QTest::newRow("student birthday: other parent")
            << int(drMemberLabelTimeActiveYet) << S("0912") << 0 << S("ارسال انفرادي") << 0 << int(qrQueued);
        QTest::newRow("student birthday: same parent")
            << int(drMemberLabelTimeActiveYet) << S("0912") << 0 << S("ارسال انفرادي") << 1 << int(qrDuplicate);
        QTest::newRow("no number") << int(drNone) << S("  ") << 5 << S("x") << 1 << int(qrNoNumber);
    }

    void duplicateRules()
    {
        QFETCH(int, rule);
        QFETCH(QString, secondPhone);
        QFETCH(int, secondMinutes);
        QFETCH(QString, secondLabel);
        QFETCH(int, secondActiveYet);
        QFETCH(int, expected);
        TSmsQueueRow row;
        row.StudentRef = ali;
        row.Label = S("ارسال انفرادي");
        row.Msg = S("متن");
        row.Phone = S("0912");
        row.AutoSendDate = when;
        row.ActiveYet = 1;
        // The first write must always be queued, so the second write's result depends only on the
        // rule.
        QCOMPARE(DMSmsMain->QueueSms(row, TSmsDuplicateRule(rule)), qrQueued);
        row.Phone = secondPhone;
        row.AutoSendDate = when.addSecs(60 * secondMinutes);
        row.Label = secondLabel;
        row.ActiveYet = secondActiveYet;
        QCOMPARE(int(DMSmsMain->QueueSms(row, TSmsDuplicateRule(rule))), expected);
        // Only qrQueued adds a row; qrDuplicate and qrNoNumber leave the first row alone.
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), expected == qrQueued ? 2 : 1);
        // The row sets no user, feedback or validity, yet both written rows must carry User_Ref
        // 100100, Send_FeedBack 0 and IsValid 0.
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE User_Ref = 100100 AND Send_FeedBack = 0 AND IsValid = 0")),
                 expected == qrQueued ? 2 : 1);
    }

    // --- the group sending -----------------------------------------------------------------
    void groupTextWithoutMarkersSharesOneGroupRow()
    {
        prepareRecipients();
        choose(ali, S("09120000002"), 3);
        choose(maryam, S("09120000004"), 2);
        // No marker: both members share one Sms_SMSGroup row and its text with the trailing CRLF
        // trimmed. TryMax comes from send's 3, SMSNumber is empty and ActiveYet is NULL.
        QVERIFY(send(S("جلسه اوليا فردا\r\n")));
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMSGroup")), 1);
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS s JOIN Sms_SMSGroup g ON g.GrpSms_Id = s.SMSGroup_Ref"
                         " WHERE s.Msg = 'جلسه اوليا فردا' AND g.GrpSmsName = 'گروه' AND s.TryMax = 3"
                         " AND s.SendPriority = 0 AND s.Flash = 1 AND s.SMSNumber = '' AND s.ActiveYet IS NULL")),
                 2);
    }

    void groupTextWithNameIsFilledPerMember()
    {
        prepareRecipients();
        choose(ali, S("09120000002"), 3);
        choose(maryam, S("09120000004"), 2);
        // With markers, no group row is written and each row gets its own filled text. Maryam has
        // no family name, so the two blanks around the missing family stay inside her text; only
        // the ends are trimmed.
        QVERIFY(send(S("*ج* *ن* *ف* (*ر*)")));
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMSGroup")), 0);
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE SMSGroup_Ref IS NULL")), 2);
        QCOMPARE(scalar(S("SELECT Msg FROM Sms_SMS WHERE Phone = '09120000002'")).toString(),
                 S("جناب آقاي علي رضايي (1234567)"));
        QCOMPARE(scalar(S("SELECT Msg FROM Sms_SMS WHERE Phone = '09120000004'")).toString(),
                 S("سرکار خانم مريم  (2)"));
    }

    void memberChosenTwiceGetsOneRow()
    {
        prepareRecipients();
        // Ali is chosen with his own number, then with his mother's; the one row written carries
        // the second choice.
        choose(ali, S("09120000001"), 2);
        choose(ali, S("09120000003"), 0);
        QVERIFY(send(S("سلام")));
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 1);
        QCOMPARE(scalar(S("SELECT Phone FROM Sms_SMS")).toString(), S("09120000003"));
    }

    // Members chosen with no number (empty text, blanks) get no row, as
    // every other sender passes them over; one chosen twice, once with a
    // number, gets that number.
    void membersWithoutNumberPassedOver()
    {
        prepareRecipients();
        // Ali and Maryam are chosen only with empty or blank numbers, and Boom once empty and once
        // with a number.
        choose(ali, S(""), 1);
        choose(maryam, S("   "), 2);
        choose(boom, S(""), 2);
        choose(boom, S("09120000009"), 0);
        QVERIFY(send(S("سلام *ن*")));
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 1);
        QCOMPARE(scalar(S("SELECT Phone FROM Sms_SMS")).toString(), S("09120000009"));
        exec(S("DELETE FROM Sms_SMS"));
        // There is no prepareRecipients before this send, so it reuses the choices above: sending
        // leaves tmp_SelMember in place.
        QVERIFY(send(S("سلام")));   // one text for all
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 1);
    }

    // Each connection has its own recipients, even under the same station
    // code: what another station chose is never sent from here.
    void connectionsKeepTheirRecipientsApart()
    {
        // A second connection to the same database. It prepares and fills its own tmp_SelMember
        // before this connection prepares its own, so this connection's prepare must not touch
        // that other session's row.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), S("other"));
        QVERIFY2(other.open(), qPrintable(other.lastError().text()));
        {
            QSqlQuery q(other);
            QVERIFY(q.exec(S("SELECT Sms_PrepareSelMember('10.0.0.5')")));
        }
        choose(maryam, S("09120000004"), 2, S("other"));
        prepareRecipients();
        choose(ali, S("09120000002"), 3);
        QVERIFY(send(S("سلام")));
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 1);
        QCOMPARE(scalar(S("SELECT Student_Ref FROM Sms_SMS")).toInt(), ali);
        {
            QSqlQuery q(other);
            QVERIFY(q.exec(S("SELECT count(*) FROM tmp_SelMember")) && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
        // The handle is reset before removeDatabase because Qt warns about a connection that is
        // still referenced; the queries were already closed by their scopes.
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(S("other"));
    }

    // A row the database refuses halfway through leaves nothing queued, the
    // shared group row included.
    void failureMidSendQueuesNothing()
    {
        // Boom's number is refused while Ali's and Maryam's would pass, so the send fails partway
        // through.
        QVERIFY(exec(S("ALTER TABLE Sms_SMS ADD CONSTRAINT tst_refuse CHECK (Phone <> '09999999999')")));
        prepareRecipients();
        choose(ali, S("09120000002"), 3);
        choose(boom, S("09999999999"), 2);
        choose(maryam, S("09120000004"), 2);
        const bool sent = send(S("سلام"));
        // The constraint is dropped before the checks; a failing QVERIFY returns at once and would
        // otherwise leave it for later tests.
        QVERIFY(exec(S("ALTER TABLE Sms_SMS DROP CONSTRAINT tst_refuse")));
        QVERIFY(!sent);
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 0);
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMSGroup")), 0);
    }

    void attemptsBelowOneBecomeTwo()
    {
        prepareRecipients();
        choose(ali, S("09120000002"), 3);
        // TryMax 0 is set here in place of send's 3, and the other nine parameters are set below
        // as send sets them. The stored TryMax must then read 2.
        DMSmsMain->sp_SendSMSGroup->setParam(S("Ar_TryMax"), 0);
        TSqlCommand *sp = DMSmsMain->sp_SendSMSGroup;
        sp->setParam(S("Ar_Body"), S("x"));
        sp->setParam(S("Ar_Label"), S("g"));
        sp->setParam(S("Ar_SendDate"), when);
        sp->setParam(S("Ar_User_Ref"), BuiltInAdminId);
        sp->setParam(S("Ar_SMSNumber"), S(""));
        sp->setParam(S("Ar_IsNeedDelivery"), 0);
        sp->setParam(S("Ar_Flag"), 0);
        sp->setParam(S("DuplicateCount"), 0);
        sp->setParam(S("Ar_IPAddress"), S("10.0.0.5"));
        QVERIFY2(sp->execute(), qPrintable(sp->lastError()));
        // The command's result is the duplicate count.
        QCOMPARE(sp->result().toInt(), 0);   // the duplicate count
        QCOMPARE(count(S("SELECT TryMax FROM Sms_SMS")), 2);
        QCOMPARE(count(S("SELECT IsNeedDelivery FROM Sms_SMS")), 0);
    }

    // --- the SMS server's side --------------------------------------------------------------
    void serverTakesDueRowsAndLeavesHeldOnes()
    {
        // Four rows through QueueSms with drNone. 0912 and 0913 are due ten minutes before now,
        // 0914 only tomorrow, and 0915 a minute before now but held by IsValid 1.
        const QDateTime now(QDate(2025, 1, 5), QTime(12, 0));
        TSmsQueueRow row;
        row.Msg = S("x");
        row.Label = S("جواب پيام");
        row.AutoSendDate = now.addSecs(-600);
        row.Phone = S("0912");
        QCOMPARE(DMSmsMain->QueueSms(row, drNone), qrQueued);
        row.Phone = S("0913");
        QCOMPARE(DMSmsMain->QueueSms(row, drNone), qrQueued);
        row.Phone = S("0914");
        row.AutoSendDate = now.addDays(1);   // not due yet
        QCOMPARE(DMSmsMain->QueueSms(row, drNone), qrQueued);
        row.Phone = S("0915");
        row.AutoSendDate = now.addSecs(-60);
        QCOMPARE(DMSmsMain->QueueSms(row, drNone), qrQueued);
        QVERIFY(exec(S("UPDATE Sms_SMS SET IsValid = 1 WHERE Phone = '0915'")));

        SmsServerScript server;
        server.statusOf[S("0913")] = 0;   // an attempt that failed
        // The first run takes 0912 and 0913. 0912 is absent from statusOf and ends with
        // Send_FeedBack 3; 0913 answers 0 and keeps waiting with TryNo 1. The held and the future
        // row stay untried.
        QCOMPARE(server.run(now), 2);
        QCOMPARE(count(S("SELECT Send_FeedBack FROM Sms_SMS WHERE Phone = '0912'")), 3);
        QCOMPARE(count(S("SELECT TryNo FROM Sms_SMS WHERE Phone = '0913'")), 1);
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE Phone IN ('0914', '0915') AND TryNo IS NULL")), 2);
        // The second run takes only 0913 again, leaving TryNo 2; the third run takes nothing.
        QCOMPARE(server.run(now), 1);   // the failed one once more
        QCOMPARE(server.run(now), 0);   // attempts used up
        QCOMPARE(count(S("SELECT TryNo FROM Sms_SMS WHERE Phone = '0913'")), 2);
    }
};

// No widgets are needed here, so the test runs under a QCoreApplication.
QTEST_GUILESS_MAIN(TstSmsQueue)
#include "tst_smsqueue.moc"
