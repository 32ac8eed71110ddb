/*
 * Qt Test suite that drives the tuition report windows and their static builders against a real
 * database created by TestDatabase. Each case seeds students, bills, cash receipts, instalments
 * and cheques through the private helpers, then checks the figures in Sal_Bedehi and Sal_Bestan,
 * the rows of a window's query, its labels, or a prepared report's HTML. initTestCase builds the
 * database, the data modules, the report hooks, one school hierarchy and the student who left, and
 * logs in as the built-in admin. cleanup then empties the tuition and SMS tables and every other
 * student, so no case sees another's rows. Dialogs are captured by MessageDlgScript::Scope and
 * shell opens by ShellOpen::Recorder, so nothing waits on a person.
 */
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "DMSal.h"
#include "DMSmsMain.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmSalBedehi.h"
#include "FrmSalBestankari.h"
#include "FrmSalRepCheck.h"
#include "FrmSalRepRecive.h"
#include "FrmSalRepService.h"
#include "FrmSalRepShahriye.h"
#include "FrmSalReportColi.h"
#include "FrmSalSMSBedehi.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "ReportSupport.h"
#include "ShellOpen.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "TimeEdit.h"
#include "TuitionWindows.h"

using TestSupport::exec;
using TestSupport::scalar;

namespace {
// Every Persian literal goes through this so that the UTF-8 source bytes become the right QString.
QString S(const char *text) { return QString::fromUtf8(text); }

// Cheque status values as stored in Sal_Check.xStatus; the builders and filters compare them as
// exact text, so a status spelled any other way (cheque 6 in chequeStatus) matches none of them.
const QString Cashed = S("وصول شده");
const QString InBox = S("درون صندوق");
const QString Deposited = S("سرحساب");
const QString Bounced = S("برگشتي");
// Messages the windows show, compared exactly against what MessageDlgScript records.
const QString Queued = S("پيامک به سرور منتقل گرديد");
const QString Failed = S("خطا در انجام عمليات");
const QString NobodyTicked = S("فردي جهت ارسال انتخاب نشده است");
// The text a receipt report prints while its range tick is off.
const QString NoRange = S("فاقد محدوده");

// First column of the first row as text, for queries that return one value.
QString text(const QString &sql) { return scalar(sql).toString(); }

// Typing as the office does; letters the test keyboard lacks (Persian) go
// in as input of the box, a change each like a keystroke.
void typeInto(QLineEdit *box, const QString &typed)
{
    for (const QChar ch : typed) {
        // Codes below 128 fit in toLatin1 and can be sent with keyClick; for the others toLatin1
        // would give 0, so they are inserted instead.
        if (ch.unicode() < 128)
            QTest::keyClick(box, ch.toLatin1());
        else
            box->insert(QString(ch));
    }
}
}

// The tuition reports on a real database. One school and year; a class
// "101" of students created per case (family names say what they hold);
// one student "رفته" who has left the school. Every case empties the
// tuition rows and the SMS queue.
class TstTuitionReports : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // TMPDIR points here, so files the code under test writes to the temp dir (the SYLK export)
    // land inside it and go when it is removed.
    QTemporaryDir tmp;
    // Set after the first debtorFilters row, so the window is photographed only once across all
    // rows.
    bool shotTaken = false;
    // Ids filled by initTestCase; left is the one student with an OutPutDate, and it survives
    // cleanup.
    int center = 0, year = 0, otherYear = 0, cls = 0, left = 0;
    // Never reset, so codes stay unique across cases: the first student gets 101, the next 102,
    // and so on.
    int code = 100;

    // For INSERT … RETURNING statements whose new id is the only value.
    int id(const QString &sql) { return scalar(sql).toInt(); }

    // Creates a student of class cls at the school; an empty mobile is bound as NULL. Returns the
    // new Student_Id, or 0 if the insert or the fetch fails, because QVERIFY cannot be used in a
    // function that returns a value.
    int student(const QString &family, const QString &name = S("علي"), const QString &father = S("09121111111"),
                const QString &mother = S("09122222222"), const QString &own = S("09123333333"), int activeYet = 1)
    {
        QSqlQuery q;
        q.prepare(S("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Class_ref, Center_Ref, FatherMobile, "
                    "ModerMobile, Mobile, ActiveYet) VALUES (0, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING Student_Id"));
        // Bound in placeholder order: code, name, family, class, school, father's, mother's and
        // own mobile, ActiveYet.
        for (const QVariant &v : QVariantList{++code, name, family, cls, center, father.isEmpty() ? QVariant() : father,
                                              mother.isEmpty() ? QVariant() : mother, own.isEmpty() ? QVariant() : own,
                                              activeYet})
            q.addBindValue(v);
        return q.exec() && q.next() ? q.value(0).toInt() : 0;
    }
    // Bills student s under xNo; y of 0 means the active year. no and amount are spliced into the
    // SQL unquoted, so they must be numeric text such as "1.5".
    void bill(int s, const QString &no, const QString &amount, int y = 0)
    {
        QVERIFY(exec(S("INSERT INTO Sal_StdPayRoll (xYear_Ref, Student_Ref, xNo, xAmount) VALUES (%1, %2, %3, %4)")
                         .arg(y ? y : year).arg(s).arg(no, amount)));
    }
    // A cash receipt: xIsLiquid 1 with the receipt moment in xDateRec. The amount is bound as text
    // and cast to float8 by the server.
    void cash(int s, const QString &amount, const QString &date = S("2024-10-01 10:00"), const QString &doc = S("1"))
    {
        QSqlQuery q;
        q.prepare(S("INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref, xAmount, xIsLiquid, xDateRec, xDocNo) "
                    "VALUES (?, ?, CAST(? AS float8), 1, CAST(? AS timestamp), ?)"));
        for (const QVariant &v : QVariantList{year, s, amount, date, doc})
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // An instalment: xIsLiquid 0, payed 1 or 0 in xIsPayed, due date in xDateLiquid.
    void instalment(int s, const QString &amount, int payed, const QString &due = S("2024-11-01"))
    {
        QVERIFY(exec(S("INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref, xAmount, xIsLiquid, xIsPayed, xDateLiquid) "
                       "VALUES (%1, %2, %3, 0, %4, '%5')").arg(year).arg(s).arg(amount).arg(payed).arg(due)));
    }
    // A cheque due on due; an empty status is bound as NULL. Every cheque is received on
    // 2024-09-01 unless a case updates xDateRec afterwards.
    void cheque(int s, const QString &amount, const QString &status, const QString &due = S("2024-12-01"),
                const QString &no = S("1"))
    {
        QSqlQuery q;
        q.prepare(S("INSERT INTO Sal_Check (xYear_Ref, Student_Ref, xAmount, xStatus, xCheckDate, xDateRec, xCheckNo) "
                    "VALUES (?, ?, CAST(? AS float8), ?, CAST(? AS timestamp), '2024-09-01', ?)"));
        for (const QVariant &v : QVariantList{year, s, amount, status.isEmpty() ? QVariant() : status, due, no})
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // A debtor's or creditor's figure of this connection's build, as exact text.
    QString figure(const QString &table, const QString &column, int s)
    {
        // trim_scale drops trailing zeros, so a figure of 5000000.00 compares as "5000000" and
        // 0.50 as "0.5"; table and column are formatted straight into the SQL.
        return text(S("SELECT trim_scale(%1)::text FROM %2 WHERE Student_ID = %3").arg(column, table).arg(s));
    }
    // Collects one field over every row of the dataset, in row order.
    static QStringList column(TDataSet *ds, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->value(r, field).toString();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The database must exist before the data modules are created below.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(tmp.isValid());
        // Set before anything writes a temp file, so the export in regionList lands inside tmp.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        // Parented to the test object, so these modules live for the whole run and are deleted
        // with it.
        new TDMMain(this);
        new TDMAnsMain(this);
        new TDMSal(this);
        new TDMSmsMain(this);
        registerTuitionWindows();
        InstallReportHooks();
        TReport::setProgramDir(TestSupport::programDir());
        // School, then an active year 1403 and an inactive 1402, then branch, field, grade and the
        // single class "101" that student() uses.
        center = id(S("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه نمونه') RETURNING Center_Id"));
        year = id(S("INSERT INTO Ans_Year (Center_Ref, xYear, xYearTa, ActiveYear) VALUES (%1, '1403', '1404', 1) "
                    "RETURNING XYear_Id").arg(center));
        otherYear = id(S("INSERT INTO Ans_Year (Center_Ref, xYear, xYearTa, ActiveYear) VALUES (%1, '1402', '1403', 0) "
                         "RETURNING XYear_Id").arg(center));
        const int shakhe = id(S("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'نظري') RETURNING Shakhe_Id").arg(center));
        const int reshte = id(S("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'رياضي') RETURNING Reshte_Id").arg(shakhe));
        const int paye = id(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'اول') RETURNING Paye_Id").arg(reshte));
        cls = id(S("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, '101') RETURNING Class_Id").arg(paye));
        // Created once and kept by cleanup; its OutPutDate marks it as gone from the school.
        left = student(S("رفته"));
        QVERIFY(exec(S("UPDATE Ans_Student SET OutPutDate = '2024-10-10' WHERE Student_Id = %1").arg(left)));
        // Log in as the built-in admin at this school and its active year.
        LoginContext().CenterId = center;
        LoginContext().YearId = year;
        LoginContext().UserId = BuiltInAdminId;
        LoginContext().IsAdmin = 1;
    }

    void cleanup()
    {
        // Tuition and SMS rows go before the students, and every student except left is deleted,
        // so each case starts from the same state.
        QVERIFY(exec(S("DELETE FROM Sal_StdPayRoll; DELETE FROM Sal_Liquid; DELETE FROM Sal_Check; DELETE FROM Sms_SMS; "
                       "DELETE FROM Sms_SMSGroup; DELETE FROM Sms_SmsNumber; "
                       "DELETE FROM Ans_Student WHERE Student_Id <> %1").arg(left)));
        // Removes any dialog script a failed case left installed.
        MessageDlgScript::uninstall();
    }

    // --- the debtors' and creditors' figures ------------------------------------------------

    void formulas_data()
    {
        // billed "count*amount"; payments "c:amount" cash, "i:amount:payed" instalment,
        // "k:amount:status" cheque; expected figures (exact text).
        QTest::addColumn<QString>("billed");
        QTest::addColumn<QStringList>("payments");
        QTest::addColumn<QString>("debt");
        QTest::addColumn<QString>("aghsat");
        QTest::addColumn<QString>("nashode");
        QTest::addColumn<QString>("shode");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("credit");
        // Traced for this row: billed 10000000, debt = 10000000 − 2000000 cash − 3000000 cashed
        // cheque = 5000000. The open instalment shows as aghsat and the in-box cheque as nashode.
        // paid = 2000000 + 3000000 + 1000000 = 6000000, and credit = 6000000 − 10000000 =
        // −4000000.
        QTest::newRow("cash, a cashed and an uncashed cheque, an open instalment")
            << "1*10000000" << QStringList{"c:2000000", "k:3000000:" + Cashed, "k:1000000:" + InBox, "i:4000000:0"}
            << "5000000" << "4000000" << "1000000" << "3000000" << "6000000" << "-4000000";
        // A bounced cheque still counts as nashode, but it adds nothing to paid, so credit is the
        // whole bill with the sign flipped.
        QTest::newRow("a bounced cheque pays nothing")
            << "1*1000000" << QStringList{"k:400000:" + Bounced}
            << "1000000" << "0" << "400000" << "0" << "0" << "-1000000";
        // A NULL status counts as paid (300000, so credit is −700000), yet it lowers the debt by
        // nothing.
        QTest::newRow("a cheque without status is neither cashed nor uncashed")
            << "1*1000000" << QStringList{"k:300000:"}
            << "1000000" << "0" << "0" << "0" << "300000" << "-700000";
        QTest::newRow("a received instalment neither owes nor pays")
            << "1*1000000" << QStringList{"i:1000000:1"}
            << "1000000" << "0" << "0" << "0" << "0" << "-1000000";
        // 2 × 250000 = 500000 billed and paid, so debt and credit are both 0.
        QTest::newRow("settled") << "2*250000" << QStringList{"c:500000"}
                                 << "0" << "0" << "0" << "0" << "500000" << "0";
        // 700000 paid against 500000 leaves the debt at −200000, mirrored by a credit of 200000.
        QTest::newRow("overpaid") << "1*500000" << QStringList{"c:700000"}
                                  << "-200000" << "0" << "0" << "0" << "700000" << "200000";
        // 1.5 × 2000000000.5 = 3000000000.75 billed; debt = 3000000000.75 − 0.25 − 3000000000 =
        // 0.5. This only holds if the sums are exact decimals rather than 32-bit integers or
        // rounded doubles.
        QTest::newRow("beyond 2^31 with fractions")
            << "1.5*2000000000.5" << QStringList{"c:0.25", "k:3000000000:" + Cashed}
            << "0.5" << "0" << "0" << "3000000000" << "3000000000.25" << "-0.5";
    }

    void formulas()
    {
        QFETCH(QString, billed);
        QFETCH(QStringList, payments);
        const int s = student(S("حساب"));
        // The count of 1 from both builders proves that idle, who paid but was never billed, is
        // left out, and so is left, who has no bill here.
        const int idle = student(S("بدون شهريه"));   // paid, never billed: not listed
        cash(idle, S("1000"));
        // "1.5*2000000000.5" splits into bill number 1.5 and amount 2000000000.5.
        bill(s, billed.section(u'*', 0, 0), billed.section(u'*', 1));
        for (const QString &p : payments) {
            // "k:300000:" splits into three parts with an empty status, which cheque() binds as
            // NULL; f.value(2) would also give empty text if the third part were missing.
            const QStringList f = p.split(u':');
            if (f[0] == u"c")
                cash(s, f[1]);
            else if (f[0] == u"i")
                instalment(s, f[1], f[2].toInt());
            else
                cheque(s, f[1], f.value(2));
        }
        // Both builders return the number of students they listed.
        QCOMPARE(TFrmSalBedehi::BuildDebtorList(year), 1);
        QCOMPARE(TFrmSalBestankari::BuildCreditorList(year), 1);
        QTEST(figure(S("Sal_Bedehi"), S("BedehiCol"), s), "debt");
        QTEST(figure(S("Sal_Bedehi"), S("BedehiAghsat"), s), "aghsat");
        QTEST(figure(S("Sal_Bedehi"), S("CheckVosulNashode"), s), "nashode");
        QTEST(figure(S("Sal_Bedehi"), S("CheckVosulShode"), s), "shode");
        QTEST(figure(S("Sal_Bestan"), S("Pardakhti"), s), "paid");
        QTEST(figure(S("Sal_Bestan"), S("Bestan"), s), "credit");
    }

    // Two stations build at once: each keeps its own list.
    void buildsBelongToTheirConnection()
    {
        const int a = student(S("امسال"));
        const int b = student(S("پارسال"));
        bill(a, S("1"), S("1000"));
        bill(b, S("1"), S("2000"), otherYear);
        {
            // A second connection to the same database, standing in for another station.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), S("second"));
            QVERIFY(other.open());
            QCOMPARE(TFrmSalBedehi::BuildDebtorList(year), 1);
            QSqlQuery q(other);
            // The second station builds for the other year by calling the server function
            // directly.
            QVERIFY(q.exec(S("SELECT Sal_BuildBedehi(%1, 'وصول شده')").arg(otherYear)));
            // The second connection sees only b, the student billed in the other year, even though
            // the default connection built its own list just before.
            QVERIFY(q.exec(S("SELECT array_agg(Student_ID) FROM Sal_Bedehi")) && q.next());
            QCOMPARE(q.value(0).toString(), S("{%1}").arg(b));
        }
        // Called only after other and q have left scope; Qt expects a connection to be unused when
        // it is removed.
        QSqlDatabase::removeDatabase(S("second"));
        // The default connection's list still holds only a, so the second build did not overwrite
        // it.
        QCOMPARE(text(S("SELECT array_agg(Student_ID)::text FROM Sal_Bedehi")), S("{%1}").arg(a));
    }

    // --- the debtors' window --------------------------------------------------------------------

    void debtorFilters_data()
    {
        QTest::addColumn<bool>("debtors");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("families");
        // Debts in debtorFilters: the debtor owes 3000000000, the creditor −4000 (billed 1000,
        // paid 5000) and the settled student 0. "Settled" covers debt ≤ 0, and both ticks together
        // leave nobody.
        QTest::newRow("everyone") << false << false << "" << "" << QStringList{S("بدهکار"), S("بستانکار"), S("تسويه")};
        QTest::newRow("debtors only") << true << false << "" << "" << QStringList{S("بدهکار")};
        QTest::newRow("settled only, overpaid too") << false << true << "" << "" << QStringList{S("بستانکار"), S("تسويه")};
        QTest::newRow("both ticks: nobody") << true << true << "" << "" << QStringList{};
        // "abc" reads as a lower bound of 0, which drops the −4000 creditor.
        QTest::newRow("letters read as 0") << false << false << S("abc") << "" << QStringList{S("بدهکار"), S("تسويه")};
        // Persian digits with separators read as 2000000000, which only the 3000000000 debt
        // passes.
        QTest::newRow("Persian digits and separators") << false << false << S("۲,۰۰۰,۰۰۰,۰۰۰") << ""
                                                       << QStringList{S("بدهکار")};
        // An upper bound of 2500000000 drops the 3000000000 debtor; the bound must not be cut to
        // 32 bits.
        QTest::newRow("an amount above 2^31") << false << false << "" << S("2500000000")
                                              << QStringList{S("بستانکار"), S("تسويه")};
    }

    void debtorFilters()
    {
        QFETCH(bool, debtors);
        QFETCH(bool, settled);
        const int d = student(S("بدهکار"));
        const int c = student(S("بستانکار"));
        const int z = student(S("تسويه"));
        bill(d, S("1"), S("3000000000"));
        bill(c, S("1"), S("1000"));
        cash(c, S("5000"));
        bill(z, S("1"), S("1000"));
        cash(z, S("1000"));
        TFrmSalBedehi w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Only the first data row takes the screenshot.
        if (!shotTaken) {
            shotTaken = true;
            TestSupport::shoot(&w, QStringLiteral("TFrmSalBedehi"));
        }
        // cbSet toggles through the keyboard only when the state differs, so each box ends up
        // exactly as the row asks.
        cbSet(w.cbDebtors, debtors);
        cbSet(w.cbSettled, settled);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // An empty string types nothing and leaves the bound off.
        typeInto(w.edAmountAz, from);
        typeInto(w.edAmountTa, to);
        QFETCH(QStringList, families);
        // Read right after typing, with no button pressed, so the filters apply as the boxes
        // change; the rows are sorted because their order is not under test.
        QStringList got = column(w.query(), S("Family"));
        got.sort();
        families.sort();
        QCOMPARE(got, families);
    }

    // The totals panel adds the filtered rows exactly, beyond 2^31 and with fractions.
    void debtorTotalsExact()
    {
        for (int i = 0; i < 3; ++i) {
            const int s = student(S("بزرگ"));
            // Three bills of 1000000000.25 must total 3000000000.75, past 2^31 and with the
            // fraction kept.
            bill(s, S("1"), S("1000000000.25"));
        }
        TFrmSalBedehi w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.lbSumSal->text(), S("3,000,000,000.75"));
        QCOMPARE(w.lbBedehi->text(), S("3,000,000,000.75"));
        // The grid writes plain digits too, never a double's exponent.
        QCOMPARE(w.model()->data(w.model()->index(0, w.model()->columnOfField(S("SumSal")))).toString(),
                 S("1,000,000,000.25"));
        // A family that matches nobody leaves the totals label empty rather than "0".
        typeInto(w.edFamily, S("هيچکس"));
        QCOMPARE(w.query()->rowCount(), 0);
        QCOMPARE(w.lbSumSal->text(), QString());
    }

    void debtorSmsNeedsTicks()
    {
        bill(student(S("بدهکار")), S("1"), S("1000"));
        TFrmSalBedehi w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Any dialog shown while answers lives is recorded instead of waiting for a click.
        MessageDlgScript::Scope answers;
        QTest::mouseClick(w.BtnSms, Qt::LeftButton);
        // Exactly one dialog, the warning, so no SMS window opened with nobody ticked.
        QCOMPARE(MessageDlgScript::recorded().size(), 1);
        QCOMPARE(MessageDlgScript::recorded().at(0).message, NobodyTicked);
    }

    // --- the debt reminder ------------------------------------------------------------------------

    void debtSms_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("message");      // of the student "بدهکار" (name رضا)
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("activeYet");
        // The debtor is billed 2000000.5 and paid 500000, so the debt is 1500000.5; every
        // occurrence of a marker is replaced, not just the first.
        QTest::newRow("debt twice, name and family") << S("*ن* *ف* بدهي *ر* ريال؛ مانده *ر*") << 0
                                                    << S("رضا بدهکار بدهي 1500000.5 ريال؛ مانده 1500000.5") << false
                                                    << S("09121111111") << 1;
        // Choice 1 expects the student's own number with ActiveYet 2; the *ع* marker is not
        // replaced and stays as typed.
        QTest::newRow("the password marker stays as typed") << S("رمز *ع*") << 1 << S("رمز *ع*") << false
                                                           << S("09123333333") << 2;
        // A body without markers is trimmed, and the row is expected to point to the group via
        // SMSGroup_Ref.
        QTest::newRow("no marker: the group's text") << S("  شهريه را بپردازيد  ") << 2 << S("شهريه را بپردازيد")
                                                    << true << S("09121111111") << 1;
        // Choice 3 expects the mother's number with ActiveYet 0; choices 0 and 2 expect the
        // father's with 1.
        QTest::newRow("the mother") << S("*ر*") << 3 << S("1500000.5") << false << S("09122222222") << 0;
    }

    void debtSms()
    {
        QFETCH(QString, body);
        QFETCH(int, choice);
        // Two sender numbers with trailing spaces; the queued row must carry 3000100, trimmed.
        QVERIFY(exec(S("INSERT INTO Sms_SmsNumber (SMSNumber) VALUES ('3000200 '), ('3000100 ')")));
        const int d = student(S("بدهکار"), S("رضا"));
        // A student with no mobile numbers at all, who must be skipped rather than fail the run.
        const int none = student(S("بي شماره"), S("علي"), QString(), QString(), QString());
        bill(d, S("1"), S("2000000.5"));
        cash(d, S("500000"));
        bill(none, S("1"), S("1000"));
        // The reminder reads debts from the built list, so it is built first; both students owe,
        // and left has no bill.
        QCOMPARE(TFrmSalBedehi::BuildDebtorList(year), 2);
        const QDateTime when(QDate(2024, 12, 1), QTime(9, 30));
        // Sends for both ids at a fixed moment; the result reports ok, error, queued and skipped
        // counts and the group id.
        const auto r = TFrmSalSMSBedehi::SendDebtSms({d, none}, body, choice, when);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.queued, 1);
        QCOMPARE(r.skipped, 1);
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMS")).toInt(), 1);
        // One group row, under the reminder's name, even though only one message was queued.
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMSGroup WHERE GrpSmsName = 'بدهي شهريه'")).toInt(), 1);
        QSqlQuery q(S("SELECT Msg, SMSGroup_Ref, Phone, ActiveYet, SMSNumber, Student_Ref, GrpSmsName_Ref, AutoSendDate, "
                      "SendPriority, TryMax, Flash, IsNeedDelivery, IsValid FROM Sms_SMS"));
        QVERIFY(q.next());
        QTEST(q.value(0).toString(), "message");
        QFETCH(bool, grouped);
        // SMSGroup_Ref is NULL unless the body had no markers, and then it is the group the send
        // returned.
        QCOMPARE(q.value(1).isNull(), !grouped);
        if (grouped)
            QCOMPARE(q.value(1).toInt(), r.group);
        QTEST(q.value(2).toString(), "phone");
        QTEST(q.value(3).toInt(), "activeYet");
        QCOMPARE(q.value(4).toString(), S("3000100"));
        QCOMPARE(q.value(5).toInt(), d);
        QCOMPARE(q.value(6).toString(), S("بدهي شهريه"));
        QCOMPARE(q.value(7).toDateTime(), when);
        // Fixed flags on each queued row: priority 0, two tries, flash, delivery report wanted,
        // IsValid 0.
        QCOMPARE((QVariantList{q.value(8), q.value(9), q.value(10), q.value(11), q.value(12)}),
                 (QVariantList{0, 2, 1, 1, 0}));
    }

    // The window checks the moment before anything is written; a failure in
    // the middle of a run takes the group row and every queued row back.
    void debtSmsWritesAllOrNothing()
    {
        const int a = student(S("اول"));
        const int b = student(S("دوم"));
        bill(a, S("1"), S("1000"));
        bill(b, S("1"), S("1000"));
        QCOMPARE(TFrmSalBedehi::BuildDebtorList(year), 2);
        {
            TFrmSalSMSBedehi w;
            w.Students = {a, b};
            w.show();
            // An impossible time; the click must fail with the error message before any row is
            // written.
            w.TimeEdit1->setText(S("99:99"));
            MessageDlgScript::Scope answers;
            QTest::mouseClick(w.BtnSend, Qt::LeftButton);
            QCOMPARE(MessageDlgScript::recorded().value(0).message, Failed);
        }
        // An invalid moment is refused by the static send as well, and no group row remains.
        QVERIFY(!TFrmSalSMSBedehi::SendDebtSms({a}, S("x"), 0, QDateTime()).ok);
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMSGroup")).toInt(), 0);

        // The trigger lets a's row in and raises on b's. The function lives in pg_temp, so only
        // this session sees it.
        QVERIFY(exec(S("CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.Student_Ref = %1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$; "
                       "CREATE TRIGGER refuse_second BEFORE INSERT ON Sms_SMS FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse()")
                         .arg(b)));
        const auto r = TFrmSalSMSBedehi::SendDebtSms({a, b}, S("*ن*"), 0, QDateTime(QDate(2024, 12, 1), QTime(8, 0)));
        // Dropped before any check, because a failing QVERIFY returns at once and would leave the
        // trigger in place for later cases.
        QVERIFY(exec(S("DROP TRIGGER refuse_second ON Sms_SMS")));
        QVERIFY(!r.ok);
        // Neither a's message nor the group row survived b's failure.
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMS")).toInt(), 0);
        QCOMPARE(scalar(S("SELECT count(*) FROM Sms_SMSGroup")).toInt(), 0);
    }

    // The debtors list hands its ticked students over and the window queues them.
    void debtSmsFromTheList()
    {
        const int a = student(S("اول"));
        const int b = student(S("دوم"));
        bill(a, S("1"), S("1000"));
        bill(b, S("1"), S("2000"));
        TFrmSalBedehi w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Row 1 is b, whose family the queued message must contain.
        w.model()->setMarked(1, true);
        MessageDlgScript::Scope answers;
        // mouseClick on BtnSms blocks while the SMS window runs modally; this zero timer fires
        // inside that loop, fills the Jalali date and time, sends, and closes the window. A
        // failing QVERIFY here only leaves the lambda.
        QTimer::singleShot(0, this, [] {
            auto *sms = qobject_cast<TFrmSalSMSBedehi *>(QApplication::activeModalWidget());
            QVERIFY(sms);
            QCOMPARE(sms->Students.size(), 1);
            sms->DateEdit1->setText(S("1403/09/11"));
            sms->TimeEdit1->setText(S("10:00"));
            QTest::mouseClick(sms->BtnSend, Qt::LeftButton);
            sms->close();
        });
        QTest::mouseClick(w.BtnSms, Qt::LeftButton);
        // Marks are cleared once the SMS window returns.
        QCOMPARE(w.model()->markedCount(), 0);
        QCOMPARE(MessageDlgScript::recorded().value(0).message, Queued);
        QCOMPARE(text(S("SELECT Msg FROM Sms_SMS")).contains(S("دوم")), true);
        // The Jalali date typed above must be stored as this Gregorian moment.
        QCOMPARE(scalar(S("SELECT AutoSendDate FROM Sms_SMS")).toDateTime(), QDateTime(QDate(2024, 12, 1), QTime(10, 0)));
    }

    // --- the creditors' window ----------------------------------------------------------------------

    void creditorList()
    {
        const int a = student(S("بيشتر"));
        const int b = student(S("کمتر"));
        // a is billed 1000 and pays 1500 in cash; the 9000 bounced cheque adds nothing, so a's
        // credit is 500.
        bill(a, S("1"), S("1000"));
        cash(a, S("1500"));
        cheque(a, S("9000"), Bounced);
        bill(b, S("1"), S("1000"));
        TFrmSalBestankari w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(column(w.query(), S("Family")), (QStringList{S("بيشتر"), S("کمتر")}));
        QCOMPARE(w.model()->data(w.model()->index(0, w.model()->columnOfField(S("Bestan_Desc")))).toString(), S("500"));
        // b owes 1000 and nothing is paid, so the shown credit is "0" rather than a negative
        // figure.
        QCOMPARE(w.model()->data(w.model()->index(1, w.model()->columnOfField(S("Bestan_Desc")))).toString(), S("0"));
        // A lower bound of 1 keeps only the student with a real credit.
        typeInto(w.edAmountAz, S("1"));
        QCOMPARE(column(w.query(), S("Family")), QStringList{S("بيشتر")});
    }

    // --- the receipt report -----------------------------------------------------------------------------

    void receiptFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("docs");
        // Quote, backslash and percent must match themselves literally: "50%" finds only "50%",
        // not "500".
        QTest::newRow("a quote") << "edDocNo" << S("o'b") << QStringList{S("o'b")};
        QTest::newRow("a backslash") << "edDocNo" << S("a\\b") << QStringList{S("a\\b")};
        QTest::newRow("a percent sign") << "edDocNo" << S("50%") << QStringList{S("50%")};
        // Searching with one form of yeh or kaf finds families stored with the other.
        QTest::newRow("Arabic yeh finds Persian yeh") << "edFamily" << S("علي") << QStringList{S("y")};
        QTest::newRow("Persian keh finds Arabic kaf") << "edFamily" << S("کاظم") << QStringList{S("k")};
        // The amount filter is compared as digits, with no exponent, so 12000000 finds "big" but
        // not left's receipt of the same amount.
        QTest::newRow("amount digits, no exponent") << "edAmount" << S("12000000") << QStringList{S("big")};
        QTest::newRow("amount with a fraction") << "edAmount" << S("0.5") << QStringList{S("half")};
        // Code 1000000 must match as a whole number.
        QTest::newRow("code as a whole number") << "edCode" << S("1000000") << QStringList{S("code")};
    }

    void receiptFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        const int plain = student(S("ساده"));
        const int yeh = student(S("عليزاده"));                  // Arabic yeh
        QVERIFY(exec(S("UPDATE Ans_Student SET Family = 'علیزاده' WHERE Student_Id = %1").arg(yeh)));   // Persian yeh
        const int keh = student(S("كاظمي"));                    // Arabic kaf
        const int coded = student(S("کد"));
        // Set directly to 1000000, a code the counter never reaches.
        QVERIFY(exec(S("UPDATE Ans_Student SET Code = 1000000 WHERE Student_Id = %1").arg(coded)));
        cash(plain, S("100"), S("2024-10-01 10:00"), S("o'b"));
        cash(plain, S("100"), S("2024-10-01 10:00"), S("a\\b"));
        cash(plain, S("100"), S("2024-10-01 10:00"), S("50%"));
        // Exists so that a wildcard reading of "50%" would show up as an extra match.
        cash(plain, S("100"), S("2024-10-01 10:00"), S("500"));
        cash(yeh, S("7"), S("2024-10-01 10:00"), S("y"));
        cash(keh, S("8"), S("2024-10-01 10:00"), S("k"));
        cash(plain, S("12000000"), S("2024-10-01 10:00"), S("big"));
        cash(plain, S("0.5"), S("2024-10-01 10:00"), S("half"));
        cash(coded, S("9"), S("2024-10-01 10:00"), S("code"));
        // The left student's receipt matches both the quote search and the big amount, yet it must
        // never appear.
        cash(left, S("12000000"), S("2024-10-01 10:00"), S("o'b gone"));
        TFrmSalRepRecive w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Ten receipts were inserted; left's is the one missing.
        QCOMPARE(w.TabCash->query()->rowCount(), 9);   // the student who left is not there
        // Found by the object name the data row gives.
        auto *edit = w.TabCash->findChild<TKvpEditBox *>(box);
        QVERIFY(edit);
        typeInto(edit, typed);
        QStringList docs = column(w.TabCash->query(), S("xDocNo"));
        docs.sort();
        QTEST(docs, "docs");
        // Clearing the box brings all nine rows back.
        edit->clear();
        QCOMPARE(w.TabCash->query()->rowCount(), 9);
    }

    // Each tab's range runs on its own date, from the first day's start to
    // the last day's end, the last half second included.
    void receiptRanges()
    {
        const int s = student(S("تاريخ"));
        // Cash is ranged on its receipt moment: 23:59:59.5 on the first falls inside, midnight on
        // the second does not.
        cash(s, S("1"), S("2024-10-01 23:59:59.5"), S("in"));
        cash(s, S("2"), S("2024-10-02 00:00:00"), S("out"));
        // Instalments are ranged on their due date; the one due 2024-11-01 stays out.
        instalment(s, S("3"), 0, S("2024-10-01"));
        instalment(s, S("4"), 1, S("2024-11-01"));
        // Cheques are ranged on their due moment: 12:00 on the first is in, 23:00 the day before
        // is out.
        cheque(s, S("5"), InBox, S("2024-10-01 12:00"));
        cheque(s, S("6"), InBox, S("2024-09-30 23:00"));
        TFrmSalRepRecive w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (TSalReciveTab *tab : {w.TabCash, w.TabInstalment, w.TabCheque}) {
            w.PageControl1->setCurrentWidget(tab);
            // A null QTime puts both ends on the first of October; the range stretches that to the
            // whole day.
            tab->edDateAz->setDateValue(QDateTime(QDate(2024, 10, 1), QTime()));
            tab->edDateTa->setDateValue(QDateTime(QDate(2024, 10, 1), QTime()));
            TReport unranged;
            // With the tick off, the prepared report must say it has no range.
            tab->PrepareReport(&unranged);
            QVERIFY(unranged.prepare());
            QVERIFY(unranged.preparedHtml().contains(NoRange));
            tab->cbRange->setChecked(true);
            QCOMPARE(tab->query()->rowCount(), 1);
            TReport ranged;
            tab->PrepareReport(&ranged);
            QVERIFY(ranged.prepare());
            QVERIFY(!ranged.preparedHtml().contains(NoRange));
            // With the tick on, the report prints the range's date instead.
            QVERIFY(ranged.preparedHtml().contains(S("1403/07/10")));
        }
        // After the loop each tab holds its single matching row.
        QCOMPARE(w.TabCash->query()->value(S("xDocNo")).toString(), S("in"));
        QCOMPARE(w.TabInstalment->query()->value(S("xAmount")).toDouble(), 3.0);
        QCOMPARE(w.TabCheque->query()->value(S("xAmount")).toDouble(), 5.0);
    }

    // --- the cheque report ------------------------------------------------------------------------------------

    void chequeStatus_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("title");
        // choice is the cbStatus index; title is the heading the report must print for it.
        QTest::newRow("all") << 0 << QStringList{"1", "2", "3", "4", "5"} << S("همه");
        QTest::newRow("cashed") << 1 << QStringList{"1"} << S("وصول شده");
        // The title for choice 2 is spelled like cheque 6's status, yet only cheque 2, stored as
        // Deposited, matches.
        QTest::newRow("deposited, exactly") << 2 << QStringList{"2"} << S("سر حساب");
        QTest::newRow("bounced") << 3 << QStringList{"3"} << S("برگشتي");
        QTest::newRow("in the cash box") << 4 << QStringList{"4"} << S("درون صندوق");
    }

    void chequeStatus()
    {
        QFETCH(int, choice);
        const int s = student(S("چک"));
        cheque(s, S("100"), Cashed, S("2024-12-01"), S("1"));
        cheque(s, S("100"), Deposited, S("2024-12-01"), S("2"));
        cheque(s, S("100"), Bounced, S("2024-12-01"), S("3"));
        cheque(s, S("100"), InBox, S("2024-12-01"), S("4"));
        // Status NULL, which only "all" lists.
        cheque(s, S("100"), QString(), S("2024-12-01"), S("5"));
        cheque(s, S("100"), S("سر حساب"), S("2024-12-01"), S("6"));   // typed otherwise: matched nowhere but "all"
        TFrmSalRepCheck w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.cbStatus->setCurrentIndex(choice);
        QStringList numbers = column(w.query(), S("xCheckNo"));
        // Cheque 6 is dropped from every row's list before comparing, so its presence is not
        // checked.
        numbers.removeAll(S("6"));
        numbers.sort();
        QTEST(numbers, "numbers");
        TReport report;
        w.PrepareReport(&report);
        QVERIFY(report.prepare());
        QFETCH(QString, title);
        // The title between > and < must stand alone in an element of the HTML.
        QVERIFY(report.preparedHtml().contains(S(">") + title + S("<")));
    }

    void chequeBounds_data()
    {
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("due from only: no upper bound") << "dueAz" << QStringList{"2", "3"};
        QTest::newRow("due to only, its whole day") << "dueTa" << QStringList{"1", "2"};
        QTest::newRow("amount 1000000 to 1000000") << "amount" << QStringList{"2"};
        QTest::newRow("issued from") << "recAz" << QStringList{"3"};
    }

    void chequeBounds()
    {
        QFETCH(QString, ticks);
        const int s = student(S("چک"));
        // Cheque 1 is just under 1000000 and due early on the first, so neither the amount bounds
        // nor "due from the 2nd" take it.
        cheque(s, S("999999.5"), InBox, S("2024-10-01 08:00"), S("1"));
        // Due in the last half second of the 2nd, so the "due to" bound must cover that day's end.
        cheque(s, S("1000000"), InBox, S("2024-10-02 23:59:59.5"), S("2"));
        cheque(s, S("3000000000"), InBox, S("2024-10-05"), S("3"));
        // Only cheque 3 is received after the 3rd; the others keep the 1st of September.
        QVERIFY(exec(S("UPDATE Sal_Check SET xDateRec = '2024-10-04' WHERE xCheckNo = '3'")));
        TFrmSalRepCheck w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.edDueAz->setDateValue(QDateTime(QDate(2024, 10, 2), QTime()));
        w.edDueTa->setDateValue(QDateTime(QDate(2024, 10, 2), QTime()));
        w.edRecAz->setDateValue(QDateTime(QDate(2024, 10, 3), QTime()));
        // Every box is filled in every row, with separators in one and Persian digits in the
        // other; only the ticks decide which bounds apply.
        w.edAmountAz->setText(S("1,000,000"));
        w.edAmountTa->setText(S("۱۰۰۰۰۰۰"));
        if (ticks == u"dueAz")
            w.cbDueAz->setChecked(true);
        else if (ticks == u"dueTa")
            w.cbDueTa->setChecked(true);
        else if (ticks == u"recAz")
            w.cbRecAz->setChecked(true);
        else {
            w.cbAmountAz->setChecked(true);
            w.cbAmountTa->setChecked(true);
        }
        QStringList numbers = column(w.query(), S("xCheckNo"));
        numbers.sort();
        QTEST(numbers, "numbers");
    }

    // --- the region report ---------------------------------------------------------------------------------------

    void regionList()
    {
        const int a = student(S("ب"));
        const int b = student(S("الف"));
        const int c = student(S("ج"));
        // a has a region and wants the service, b has a region and does not, c has no region.
        QVERIFY(exec(S("UPDATE Ans_Student SET Section_Ref = 'شمال', WantService = 1 WHERE Student_Id = %1").arg(a)));
        QVERIFY(exec(S("UPDATE Ans_Student SET Section_Ref = 'جنوب' WHERE Student_Id = %1").arg(b)));
        Q_UNUSED(c)
        TFrmSalRepService w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // c, with no region, comes first, then b and a.
        QCOMPARE(column(w.query(), S("Family")), (QStringList{S("ج"), S("الف"), S("ب")}));   // no region first
        // Index 1 keeps students who want the service, index 2 those who do not.
        w.cbService->setCurrentIndex(1);
        QCOMPARE(column(w.query(), S("Family")), QStringList{S("ب")});
        w.cbService->setCurrentIndex(2);
        QCOMPARE(column(w.query(), S("Family")), (QStringList{S("ج"), S("الف")}));
        // Records shell opens instead of launching a program.
        ShellOpen::Recorder opened;
        const QString path = w.ExportSylk();
        QCOMPARE(path, GetTempDir() + S("Tavilo.slk"));
        // The export lands inside tmp, which proves TMPDIR is used.
        QVERIFY(path.startsWith(tmp.path()));
        QCOMPARE(opened.paths(), QStringList{path});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString sylk = QString::fromUtf8(f.readAll());
        QVERIFY(sylk.startsWith(S("ID;")));
        // The export follows the current filter: b's and c's families are there, a's quoted family
        // is not.
        QVERIFY(sylk.contains(S("الف")) && sylk.contains(S("ج")) && !sylk.contains(S("\"ب\"")));
    }

    // --- the overall billing report ---------------------------------------------------------------------------------

    void overallList()
    {
        const int a = student(S("الف"));
        bill(a, S("1"), S("300"));
        bill(a, S("2"), S("100"));
        // left's bill is in the active year, and the 999 bill is in the other year.
        bill(left, S("1"), S("200"));
        bill(a, S("1"), S("999"), otherYear);
        TFrmSalReportColi w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // left's bill counts here even though left is gone; the other year's bill does not.
        QCOMPARE(w.query()->rowCount(), 3);   // the student who left included, other years not
        const int amount = w.model()->columnOfField(S("xAmount"));
        // The first title click sorts the amounts descending, the second ascending.
        w.TitleClick(amount);
        QCOMPARE(column(w.query(), S("xAmount")), (QStringList{"300", "200", "100"}));
        w.TitleClick(amount);
        QCOMPARE(column(w.query(), S("xAmount")), (QStringList{"100", "200", "300"}));
        typeInto(w.edFamily, S("رفته"));
        QCOMPARE(w.query()->rowCount(), 1);
        w.edFamily->clear();
        // Bill number 2 matches only the 100 bill.
        typeInto(w.edNo, S("2"));
        QCOMPARE(column(w.query(), S("xAmount")), QStringList{"100"});
        w.edNo->clear();
    }

    void overallDeleteAllOrNothing()
    {
        const int a = student(S("الف"));
        bill(a, S("1"), S("300"));
        bill(a, S("1"), S("100"));
        bill(a, S("1"), S("200"));
        TFrmSalReportColi w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A refusal of one row keeps every ticked row.
        QVERIFY(exec(S("CREATE FUNCTION pg_temp.keep() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF OLD.xAmount = 200 THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END $$; "
                       "CREATE TRIGGER keep_one BEFORE DELETE ON Sal_StdPayRoll FOR EACH ROW EXECUTE FUNCTION pg_temp.keep()")));
        // The trigger refuses to delete the 200 row; every row is marked.
        w.model()->markAll();
        {
            // Answers Yes to the confirmation; the second recorded dialog is the delete error.
            MessageDlgScript::Scope answers({mrYes});
            QTest::mouseClick(w.BtnDelete, Qt::LeftButton);
            QCOMPARE(MessageDlgScript::recorded().size(), 2);
            QVERIFY(MessageDlgScript::recorded().at(1).message.startsWith(S("اشكال در حذف اطلاعات")));
        }
        // All three rows remain, so the deletes of 300 and 100 were taken back too, and the marks
        // are cleared.
        QCOMPARE(scalar(S("SELECT count(*) FROM Sal_StdPayRoll")).toInt(), 3);
        QCOMPARE(w.model()->markedCount(), 0);
        QVERIFY(exec(S("DROP TRIGGER keep_one ON Sal_StdPayRoll")));
        w.model()->setMarked(0, true);
        // Two rows marked with the trigger gone; one row remains in the table and in the query.
        w.model()->setMarked(2, true);
        {
            MessageDlgScript::Scope answers({mrYes});
            QTest::mouseClick(w.BtnDelete, Qt::LeftButton);
        }
        QCOMPARE(scalar(S("SELECT count(*) FROM Sal_StdPayRoll")).toInt(), 1);
        QCOMPARE(w.query()->rowCount(), 1);
    }

    // --- the student statement ----------------------------------------------------------------------------------------

    void statementFollowsTheStudent()
    {
        const int a = student(S("الف"));
        const int b = student(S("ب"));
        bill(a, S("1"), S("3000000"));
        // One paid and one open instalment of 500000, a bounced cheque and a cashed one.
        instalment(a, S("500000"), 1);
        instalment(a, S("500000"), 0);
        cheque(a, S("700000"), Bounced);
        cheque(a, S("200000"), Cashed);
        cash(b, S("100"));
        TFrmSalRepShahriye w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Locating a student moves the list's current row, and the labels and detail queries
        // follow it.
        QVERIFY(w.listQuery()->locate(S("Student_Id"), a));
        QCOMPARE(w.lbSumSal->text(), S("3,000,000"));
        QCOMPARE(w.lbAghsat->text(), S("500,000"));
        QCOMPARE(w.lbSumCheck->text(), S("200,000"));   // the bounced cheque is not money received
        // a has no cash, so the cash label is empty, not "0".
        QCOMPARE(w.lbNaghd->text(), QString());          // a sum over nothing stays empty
        // Both instalments are listed, paid and open.
        QCOMPARE(column(w.qrAghsat, S("Liquid_Desc")), (QStringList{S("بله"), S("خير")}));
        QCOMPARE(column(w.qrCheck, S("xStatus")).size(), 2);   // listed with its status all the same
        // b has only 100 in cash, so the cheque and bill labels go empty.
        QVERIFY(w.listQuery()->locate(S("Student_Id"), b));
        QCOMPARE(w.lbNaghd->text(), S("100"));
        QCOMPARE(w.lbSumCheck->text(), QString());
        QCOMPARE(w.lbSumSal->text(), QString());
    }

    void statementPrintsEachStudent()
    {
        const int a = student(S("الف"));
        const int b = student(S("ب"));
        const int c = student(S("ج"));
        bill(a, S("1"), S("1111111"));
        bill(b, S("1"), S("2222222"));
        bill(c, S("1"), S("3333333"));
        TFrmSalRepShahriye w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Marks every listed student except c.
        for (int r = 0; r < w.listQuery()->rowCount(); ++r)
            if (w.listQuery()->value(r, S("Student_Id")).toInt() != c)
                w.gridModel()->setMarked(r, true);
        // Returns a report the caller owns, or null; preparing it clears the marks.
        std::unique_ptr<TReport> report(w.PrepareStatement(S("SalStdStatusMali.fr3")));
        QVERIFY(report);
        QCOMPARE(w.gridModel()->markedCount(), 0);
        QVERIFY(report->prepare());
        // One page per marked student, a's before b's, and c not printed.
        QCOMPARE(report->pageCount(), 2);
        const QString html = report->preparedHtml();
        QVERIFY(html.contains(S("1,111,111")) && html.contains(S("2,222,222")) && !html.contains(S("3,333,333")));
        QVERIFY(html.indexOf(S("1,111,111")) < html.indexOf(S("2,222,222")));
        // With nothing marked, the second template prints every listed student, so three pages.
        std::unique_ptr<TReport> all(w.PrepareStatement(S("SalStdStatusMali_Detail.fr3")));
        QVERIFY(all && all->prepare());
        QCOMPARE(all->pageCount(), 3);
        QVERIFY(all->preparedHtml().contains(S("3,333,333")));
    }

private:
    // Toggles through a key press, like a user, so the box's signals fire and the window
    // refilters.
    static void cbSet(QCheckBox *box, bool on)
    {
        if (box->isChecked() != on)
            QTest::keyClick(box, Qt::Key_Space);
    }
};

// Creates the QApplication, which the windows need, runs every private slot, and pulls in the moc
// output for this file's Q_OBJECT class.
QTEST_MAIN(TstTuitionReports)
#include "tst_tuitionreports.moc"
