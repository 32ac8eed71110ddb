/*
 * Drives the sent and received SMS report windows over a station database started once by
 * startSmsStation, with one school and eight members kept in member for every test. Each test
 * writes its own Sms_SMS, Sms_RecSMS or Ans_IO rows, opens a window with make and checks the
 * window's query after changing filters, marking rows or calling its handlers. Dialog answers are
 * scripted with MessageDlgScript::Scope, and the reply window is caught by whenShown and
 * closeWhenWaiting. Opened files are recorded by ShellOpen::Recorder. Times come from serverNow,
 * so rows fall in the windows' default range of today. cleanup deletes the rows and calls
 * closeSmsQueries after each test.
 */
#include "../records/RecordsFixture.h"
#include "SmsFixture.h"

#include "DMSmsMain.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "FrmSmsRepReciveSms.h"
#include "FrmSmsRepSendSms.h"
#include "GridExport.h"
#include "GroupedHeaderView.h"
#include "FrmSmsSendReplyMany.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ShellOpen.h"
#include "SmsServerScript.h"
#include "SmsWindows.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TimeEdit.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace RecordsFixture;
using namespace SmsFixture;
using TestSupport::exec;

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
}

// The sent and received reports over queue rows the scripted SMS server
// worked on and over received messages.
// Fixture: one school with class "101"; members
//   ali   student, own 09120000001, father 09120000002 (code 12)
//   bita  student, own 9121111111 (ten digits, no leading 0)
//   twin1, twin2  students sharing their father's 09125555555
//   short student whose mother's number has nine characters, 912333333
//   gone  discharged student, own 09127777777
//   zahra staff, own 09140000001
//   spaced student whose mother's number was typed "+98 912 101 0101"
// The sent report's rows are written per test (the server's clock is the
// database's, so "two days late" is counted from the server's today).
class TstSmsReports : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Handed to startSmsStation; the export test expects the exported files to be written under
    // it.
    QTemporaryDir tmp;
    // From makeSchool; every student row gets cls as its Class_ref.
    int school = 0, cls = 0;
    // Member key to Student_Id, filled by initTestCase.
    QHash<QString, int> member;

    // The exact confirmation texts; tests compare them with the texts MessageDlgScript recorded.
    const QString askDelete = S("آيا حذف رکورد را تاييد مي کنيد ؟");
    const QString askValid = S("اعتبار پيام هاي انتخابي را تغيير مي دهيد ؟");
    const QString askMark = S("آيا عمل خود را تاييد مي كنيد ؟");

    static int count(const QString &sql) { return scalar(sql).toInt(); }

    // The reply window opens under its own busy box: it is read and closed
    // once it waits for the user (closing it while it opens would leave its
    // modal loop running).
    static void closeWhenWaiting(TFrmSmsSendReplyMany *window, std::function<void(TFrmSmsSendReplyMany *)> read)
    {
        // Polls every 10 ms on an unparented timer. While the reply window exists but is not the
        // active modal widget, it keeps waiting. Once the window is active, or gone, the timer
        // stops and frees itself, and a live window is read and closed. Closing it ends its modal
        // loop so the click that opened it can return. The QPointer keeps a window destroyed
        // meanwhile from being used.
        QPointer<TFrmSmsSendReplyMany> reply(window);
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, reply, read] {
            if (reply && QApplication::activeModalWidget() != reply.data())
                return;
            timer->stop();
            timer->deleteLater();
            if (reply) {
                read(reply.data());
                reply->close();
            }
        });
        timer->start();
    }

    // Uses the database's clock, the same clock the scripted server and the report windows count
    // "today" from.
    static QDateTime serverNow() { return DMMain->GetServerDate(); }

    // One queue row; its id.
    static int queue(const QString &phone, const QDateTime &at, const QVariant &student = QVariant(), int isValid = 0,
                     const QVariant &activeYet = QVariant())
    {
        // Writes user 100100, label 'جلسه', TryMax 2 and SendPriority 1. A missing student or
        // ActiveYet is bound as a typed NULL integer rather than an invalid QVariant. Returns the
        // new Sms_Id.
        return insertId(S("INSERT INTO Sms_SMS (User_Ref, Student_Ref, GrpSmsName_Ref, Msg, Phone, AutoSendDate, TryMax,"
                          " IsValid, ActiveYet, SendPriority) VALUES (100100, ?, 'جلسه', 'متن', ?, ?, 2, ?, ?, 1)"
                          " RETURNING Sms_Id"),
                        {student.isNull() ? QVariant(QMetaType(QMetaType::Int)) : student, phone, at, isValid,
                         activeYet.isNull() ? QVariant(QMetaType(QMetaType::Int)) : activeYet});
    }

    // Sorted, so comparisons do not depend on the report's row order.
    static QStringList phones(TDataSet *ds)
    {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->value(r, S("Phone")).toString();
        std::sort(out.begin(), out.end());
        return out;
    }

    // Marks every matching row and clears none, so two calls mark both rows.
    static void markWhere(TFrmList *w, const QString &field, const QVariant &value)
    {
        TDataSet *ds = w->listQuery();
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ds->value(r, field) == value)
                w->gridModel()->setMarked(r, true);
    }

    // Returns the first matching row, or -1 if no row matches.
    static int rowOf(TDataSet *ds, const QString &field, const QVariant &value)
    {
        for (int r = 0; r < ds->rowCount(); ++r)
            if (ds->value(r, field) == value)
                return r;
        return -1;
    }

    // The scripted server's day: twelve numbers answered with codes 1-12,
    // one tried and left waiting (0), one waiting for later today, one held
    // for later, and, written after the server's run, one two days late
    // never tried and one late and held.
    void writeServerDay()
    {
        // Worked phone: code 7 gives "09110000007". Each of codes 1 to 12 is due an hour ago and
        // answered with its own code; code 1's row belongs to Ali.
        const QDateTime now = serverNow();
        SmsServerScript server;
        for (int code = 1; code <= 12; ++code) {
            const QString phone = S("091100000%1").arg(code, 2, 10, QLatin1Char('0'));
            server.statusOf[phone] = code;
            queue(phone, now.addSecs(-3600), code == 1 ? QVariant(member[S("ali")]) : QVariant());
        }
        // Zahra's row, due a minute ago, answers 0, so after its one try it still waits.
        server.statusOf[S("09110000000")] = 0;
        queue(S("09110000000"), now.addSecs(-60), member[S("zahra")]);
        // Twelve coded rows plus Zahra's: all thirteen are due and taken.
        QCOMPARE(server.run(now), 13);
        // Written after the run so the server never takes them. The first is at 23:58:01 today for
        // Ali with ActiveYet 1, the second tomorrow and held. The last two are three days back,
        // one free and one held.
        queue(S("09119000001"), QDateTime(now.date(), QTime(23, 58)).addSecs(1), member[S("ali")], 0, 1);
        queue(S("09119000002"), now.addDays(1), QVariant(), 1);
        queue(S("09119000003"), now.addDays(-3));
        queue(S("09119000004"), now.addDays(-3), QVariant(), 1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Returns the failure text; empty means the station is ready.
        const QString failed = startSmsStation(this, db, tmp);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const School site = makeSchool();
        school = site.center;
        cls = site.cls;
        // Builds one "?" per value, so three values give "?, ?, ?". Inserts the listed columns and
        // stores the returned id under key.
        const auto add = [this](const char *key, const char *columns, const QVariantList &values) {
            QString marks;
            for (int i = 0; i < values.size(); ++i)
                marks += i ? S(", ?") : S("?");
            member[QString::fromLatin1(key)] =
                insertId(S("INSERT INTO Ans_Student (%1) VALUES (%2) RETURNING Student_Id").arg(QString::fromLatin1(columns), marks),
                         values);
        };
        add("ali", "PersonType, Code, Name, Family, Class_ref, Mobile, FatherMobile, ActiveYet",
            {0, 12, S("علي"), S("رضايي"), cls, S("09120000001"), S("09120000002"), 1});
        add("bita", "PersonType, Code, Name, Family, Class_ref, Mobile", {0, 2, S("بيتا"), S("نوري"), cls, S("9121111111")});
        add("twin1", "PersonType, Code, Name, Family, Class_ref, FatherMobile",
            {0, 3, S("حسن"), S("صالحي"), cls, S("09125555555")});
        add("twin2", "PersonType, Code, Name, Family, Class_ref, FatherMobile",
            {0, 4, S("حسين"), S("صالحي"), cls, S("09125555555")});
        add("short", "PersonType, Code, Name, Family, Class_ref, ModerMobile",
            {0, 5, S("كوتاه"), S("عددي"), cls, S("912333333")});
        add("gone", "PersonType, Code, Name, Family, Class_ref, Mobile, OutPutDate",
            {0, 6, S("رفته"), S("قبلي"), cls, S("09127777777"), QDateTime(QDate(2024, 1, 1), QTime())});
        add("zahra", "PersonType, Code, Name, Family, JobName_Ref, Mobile",
            {1, 7, S("زهرا"), S("كريمي"), S("معلم"), S("09140000001")});
        add("spaced", "PersonType, Code, Name, Family, Class_ref, ModerMobile",
            {0, 8, S("مينا"), S("فاصله"), cls, S("+98 912 101 0101")});
        // Every id must be set, and twin2 must have the higher id: the "newest member" matcher
        // rows expect twin2.
        for (const QString &key : member.keys())
            QVERIFY2(member[key] > 0, qPrintable(key));
        QVERIFY(member[S("twin2")] > member[S("twin1")]);
    }

    void cleanup()
    {
        // Punches hold SMS_Ref links to queue rows and are cleared first.
        exec(S("DELETE FROM Ans_IO"));
        exec(S("DELETE FROM Sms_SMS"));
        exec(S("DELETE FROM Sms_RecSMS"));
        closeSmsQueries();
    }

    void everyCommandOpensItsWindow()
    {
        // Both report windows must be registered by class name.
        for (const char *name : {"TFrmSmsRepSendSms", "TFrmSmsRepReciveSms"})
            QVERIFY2(IsWindowClassRegistered(QString::fromLatin1(name)), name);
    }

    // --- sent report -------------------------------------------------------------------------------
    // Every item of the status choice against the rows of the scripted day.
    void sentStatusItems_data()
    {
        // Columns: index in cbStatus, its text, sorted expected phones; "all" is writeServerDay's
        // 17 numbers. Items 2 to 8 are server codes 1 to 7 (item minus 1), so item 4 lists
        // 09110000003. Items 11 to 15 take codes 10, 8, 9, 11 and 12 out of order.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const auto code = [](int c) { return S("091100000%1").arg(c, 2, 10, QLatin1Char('0')); };
        QStringList all;
        for (int c = 0; c <= 12; ++c)
            all << code(c);
        all << S("09119000001") << S("09119000002") << S("09119000003") << S("09119000004");
        QTest::newRow("0 all") << 0 << S("نمايش همه") << all;
        // Waiting lists only the two rows still waiting and due no earlier than yesterday: the one
        // tried and answered 0, and the one due tonight. Held and late rows are left out.
        QTest::newRow("1 waiting, not held") << 1 << S("در صف ارسال") << QStringList{code(0), S("09119000001")};
        const char *const serverTexts[] = {"خطا در ارسال", "نامشخص", "رسيده به گوشي", "نرسيده به گوشي",
                                           "رسيده به مخابرات", "نرسيده به مخابرات", "نامشخص در مخابرات"};
        for (int item = 2; item <= 8; ++item)
            QTest::addRow("%d server code %d", item, item - 1) << item << S(serverTexts[item - 2])
                                                               << QStringList{code(item - 1)};
        // Held lists the late held row too, while item 10 lists it as late.
        QTest::newRow("9 held") << 9 << S("غير فعال") << QStringList{S("09119000002"), S("09119000004")};
        QTest::newRow("10 late, never tried, held or not")
            << 10 << S("تاريخ گذشته") << QStringList{S("09119000003"), S("09119000004")};
        QTest::newRow("11 no report (10)") << 11 << S("عدم دريافت گزارش") << QStringList{code(10)};
        QTest::newRow("12 no credit (8)") << 12 << S("کمبود شارژ") << QStringList{code(8)};
        QTest::newRow("13 wrong number (9)") << 13 << S("شماره اشتباه") << QStringList{code(9)};
        QTest::newRow("14 black list (11)") << 14 << S("بلک ليست") << QStringList{code(11)};
        QTest::newRow("15 wrong text (12)") << 15 << S("متن اشتباه") << QStringList{code(12)};
    }

    void sentStatusItems()
    {
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        writeServerDay();
        std::unique_ptr<TFrmSmsRepSendSms> w(make<TFrmSmsRepSendSms>());
        w->show();
        // Unchecking the date filter lists rows of every day, including tomorrow's and the late
        // ones.
        w->cbDate->setChecked(false);
        // Sixteen items, from 0 to 15.
        QCOMPARE(w->cbStatus->count(), 16);
        QCOMPARE(w->cbStatus->itemText(item), text);
        w->cbStatus->setCurrentIndex(item);
        // Changing the item reruns the query, which must stay open.
        QVERIFY2(w->qrStdSmsList->isActive(), qPrintable(w->qrStdSmsList->lastError()));
        std::sort(expected.begin(), expected.end());
        QCOMPARE(phones(w->qrStdSmsList), expected);
    }

    // The state each row shows (picture index) and the hint over it.
    void sentStateAndHint_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("hint");
        // The state is the computed Send_FeedBack_Calc and the hint the window's RowHint. Late and
        // held reads 14, the same order StatusCode applies.
        QTest::newRow("waiting") << S("09119000001") << 0 << S("در صف ارسال");
        QTest::newRow("delivered") << S("09110000003") << 3 << S("رسيده به گوشي");
        QTest::newRow("wrong number") << S("09110000009") << 9 << S("شماره اشتباه");
        QTest::newRow("held") << S("09119000002") << 13 << S("غير فعال");
        QTest::newRow("two days late, never tried") << S("09119000003") << 14 << S("تاريخ گذشته");
        QTest::newRow("late and held: late wins") << S("09119000004") << 14 << S("تاريخ گذشته");
    }

    void sentStateAndHint()
    {
        QFETCH(QString, phone);
        QFETCH(int, state);
        QFETCH(QString, hint);
        writeServerDay();
        std::unique_ptr<TFrmSmsRepSendSms> w(make<TFrmSmsRepSendSms>());
        w->show();
        w->cbDate->setChecked(false);
        const int row = rowOf(w->qrStdSmsList, S("Phone"), phone);
        QVERIFY(row >= 0);
        QCOMPARE(w->qrStdSmsList->value(row, S("Send_FeedBack_Calc")).toInt(), state);
        QCOMPARE(w->RowHint(row), hint);
    }

    // Recipient, kind, parent and user columns; the searches.
    void sentColumnsAndSearches()
    {
        writeServerDay();
        std::unique_ptr<TFrmSmsRepSendSms> w(make<TFrmSmsRepSendSms>());
        w->show();
        w->cbDate->setChecked(false);
        TDataSet *qr = w->qrStdSmsList;
        int row = rowOf(qr, S("Phone"), S("09119000001"));
        // The row due tonight is Ali's with ActiveYet 1, so its parent column reads father.
        QCOMPARE(qr->value(row, S("NameD")).toString(), S("علي رضايي"));
        QCOMPARE(qr->value(row, S("PersonDesc")).toString(), S("دانش آموز"));
        QCOMPARE(qr->value(row, S("ParentDesc")).toString(), S("پدر"));
        // A row with no member has no name and counts as staff, as the SrchType checks below show.
        row = rowOf(qr, S("Phone"), S("09119000003"));
        QCOMPARE(qr->value(row, S("NameD")).toString(), QString());
        QCOMPARE(qr->value(row, S("PersonDesc")).toString(), S("پرسنل"));
        shoot(w.get(), S("sms_sentreport"));
        // The first name finds the rows too ("علي" is in "علي رضايي"); Arabic
        // yeh typed finds the Persian one.
        w->SrchFamily->setText(S("لی"));
        // The family search also matches the first name, finding both of Ali's rows.
        QCOMPARE(phones(qr), (QStringList{S("09110000001"), S("09119000001")}));
        w->SrchFamily->clear();
        // Seventeen rows minus Ali's two leaves fifteen: Zahra's plus fourteen rows with no
        // member.
        w->SrchType->setCurrentIndex(2);   // staff: Zahra's row and the rows without member
        QCOMPARE(qr->rowCount(), 15);
        w->SrchType->setCurrentIndex(1);
        // Students: only Ali's two rows.
        QCOMPARE(qr->rowCount(), 2);
        w->SrchType->setCurrentIndex(0);
        w->SrchMobile->setText(S("0911900"));
        // The four numbers starting "0911900".
        QCOMPARE(qr->rowCount(), 4);
        w->SrchMobile->setText(S("0911'%"));
        // A quote and a percent sign are searched as text: they neither break the query nor match
        // every row.
        QCOMPARE(qr->rowCount(), 0);
    }

    // The range: from the first day's time to the last day's minute, that
    // minute counted whole.
    void sentDateRange()
    {
        const QDate day = serverNow().date().addDays(5);
        // Four rows five days ahead, at 00:00:30, 00:01 and 23:59:30, and at midnight the next
        // day.
        queue(S("09118000001"), QDateTime(day, QTime(0, 0, 30)));
        queue(S("09118000002"), QDateTime(day, QTime(0, 1)));
        queue(S("09118000003"), QDateTime(day, QTime(23, 59, 30)));
        queue(S("09118000004"), QDateTime(day.addDays(1), QTime(0, 0)));
        std::unique_ptr<TFrmSmsRepSendSms> w(make<TFrmSmsRepSendSms>());
        w->show();
        QCOMPARE(w->qrStdSmsList->rowCount(), 0);   // today only
        w->DEditRecAz->setDateValue(QDateTime(day, QTime()));
        w->DEditRecTa->setDateValue(QDateTime(day, QTime()));
        // With both editors on that day, the 00:00:30 row and the next day's midnight are left
        // out. The 23:59:30 row counts because the last minute counts whole.
        QCOMPARE(phones(w->qrStdSmsList), (QStringList{S("09118000002"), S("09118000003")}));
        // A cleared end date lists nothing.
        w->DEditRecTa->setDateValue(QDateTime());
        QCOMPARE(w->qrStdSmsList->rowCount(), 0);
    }

    // A mixed selection: each held row turns free and each free row held,
    // in one statement.
    void sentHoldAndFree()
    {
        const QDateTime later = serverNow().addDays(1);
        // Both rows are due tomorrow so no default list or earlier run touches them; one is held
        // (IsValid 1) and one free.
        const int held = queue(S("09117000001"), later, QVariant(), 1);
        const int free = queue(S("09117000002"), later);
        std::unique_ptr<TFrmSmsRepSendSms> w(make<TFrmSmsRepSendSms>());
        w->show();
        w->cbDate->setChecked(false);
        markWhere(w.get(), S("Sms_Id"), held);
        markWhere(w.get(), S("Sms_Id"), free);
        {
            MessageDlgScript::Scope answers({mrOk});
            // One confirmation flips each marked row and clears the marks.
            w->ToggleValidClick();
            QCOMPARE(answers.texts(), QStringList{askValid});
        }
        QCOMPARE(count(S("SELECT IsValid FROM Sms_SMS WHERE Sms_Id = %1").arg(held)), 0);
        QCOMPARE(count(S("SELECT IsValid FROM Sms_SMS WHERE Sms_Id = %1").arg(free)), 1);
        QCOMPARE(w->gridModel()->markedCount(), 0);
        // The scripted server now takes the freed row and leaves the held one.
        SmsServerScript server;
        // A minute after their due time the server takes only the formerly held row, now free,
        // giving it TryNo 1.
        QCOMPARE(server.run(later.addSecs(60)), 1);
        QCOMPARE(count(S("SELECT COALESCE(TryNo, 0) FROM Sms_SMS WHERE Sms_Id = %1").arg(held)), 1);
    }

    // Deleting a row a punch told of leaves the punch without reference.
    void sentDeleteFreesThePunch()
    {
        const QDateTime now = serverNow();
        const int told = queue(S("09120000002"), now, member[S("ali")]);
        const int other = queue(S("09120000003"), now);
        // A punch whose SMS_Ref points at the row to delete.
        const int punch = insertId(S("INSERT INTO Ans_IO (Student_Ref, xDate, xTime, Type, SMS_Ref) VALUES (?, '1404/01/01',"
                                     " '07:30', 1, ?) RETURNING Io_Id"),
                                   {member[S("ali")], told});
        std::unique_ptr<TFrmSmsRepSendSms> w(make<TFrmSmsRepSendSms>());
        w->show();
        w->cbDate->setChecked(false);
        markWhere(w.get(), S("Sms_Id"), told);
        {
            MessageDlgScript::Scope answers({mrCancel});
            // Cancel must leave both rows.
            w->NDeleteClick();
        }
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS")), 2);
        {
            MessageDlgScript::Scope answers({mrOk});
            w->NDeleteClick();
            QCOMPARE(answers.texts(), QStringList{askDelete});
        }
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE Sms_Id = %1").arg(told)), 0);
        QCOMPARE(count(S("SELECT count(*) FROM Sms_SMS WHERE Sms_Id = %1").arg(other)), 1);
        // The deleted row's punch stays, with SMS_Ref NULL.
        QCOMPARE(count(S("SELECT count(*) FROM Ans_IO WHERE Io_Id = %1 AND SMS_Ref IS NULL").arg(punch)), 1);
        QCOMPARE(w->qrStdSmsList->rowCount(), 1);
    }

    // The marked rows' numbers go to the reply window; the list is exported
    // to the temporary folder and opened.
    void sentResendAndExport()
    {
        const QDateTime now = serverNow();
        // Three rows but two numbers, one sent twice.
        queue(S("09116000001"), now);
        queue(S("09116000001"), now.addSecs(60));
        queue(S("09116000002"), now);
        std::unique_ptr<TFrmSmsRepSendSms> w(make<TFrmSmsRepSendSms>());
        w->show();
        w->cbDate->setChecked(false);
        w->cbSelectAll->click();
        QCOMPARE(w->gridModel()->markedCount(), 3);
        QStringList handed;
        int distinct = 0;
        // The handler records every number handed to lbPhone and how many entries lbPhoneMain
        // holds: three handed, two distinct.
        whenShown<TFrmSmsSendReplyMany>([&](TFrmSmsSendReplyMany *reply) {
            closeWhenWaiting(reply, [&](TFrmSmsSendReplyMany *r) {
                for (int i = 0; i < r->lbPhone->count(); ++i)
                    handed << r->lbPhone->item(i)->text();
                distinct = r->lbPhoneMain->count();
            });
        });
        w->ResendClick();
        QCOMPARE(handed.size(), 3);
        QCOMPARE(distinct, 2);
        // Handing the numbers over clears the marks.
        QCOMPARE(w->gridModel()->markedCount(), 0);

        ShellOpen::Recorder opened;
        w->Html1Click();
        // The export file name comes from TFrmList, lies under tmp and is the one path the
        // recorder saw opened.
        const QString path = TFrmList::exportFileName(TFrmList::ExportHtml);
        QCOMPARE(opened.paths(), QStringList{path});
        QVERIFY(path.startsWith(tmp.path()));
        QFile html(path);
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(html.readAll());
        QVERIFY(page.contains(S("گزارش ارسال پيام كوتاه")));
        QVERIFY(page.contains(S("09116000002")));
        // Eight inches wide, the spreadsheet's columns together too.
        QVERIFY(page.contains(S("<table style=\"width: 8in\">")));
        w->Excel1Click();
        QFile slk(TFrmList::exportFileName(TFrmList::ExportSylk));
        QVERIFY(slk.open(QIODevice::ReadOnly));
        int columns = 0, total = 0;
        // SYLK width records start "F;W" and end with the width in characters. There must be 14 of
        // them, summing to eight inches of SylkCharsPerInch, give or take one character per column
        // for rounding.
        for (const QByteArray &line : slk.readAll().split('\n')) {
            if (!line.startsWith("F;W"))
                continue;
            ++columns;
            total += line.trimmed().split(' ').last().toInt();
        }
        QCOMPARE(columns, 14);   // every column but the check boxes
        QVERIFY2(qAbs(total - 8 * GridExport::SylkCharsPerInch) <= columns, qPrintable(QString::number(total)));
    }

    // The two date and time pairs stand under their group titles, the other
    // columns' titles fill both rows of the header.
    void sentHeaderGroups()
    {
        writeServerDay();
        std::unique_ptr<TFrmSmsRepSendSms> w(make<TFrmSmsRepSendSms>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *header = qobject_cast<TGroupedHeaderView *>(w->DBGrid1->horizontalHeader());
        QVERIFY(header);
        const TDataSetModel *m = w->gridModel();
        auto groupTitle = [&](const char *field) {
            // groupOf returns a negative index for a column outside any group, shown as an empty
            // title.
            const int g = header->groupOf(m->columnOfField(S(field)));
            return g < 0 ? QString() : header->groups().at(g).title;
        };
        QCOMPARE(groupTitle("AutoSendDate"), S("زمان بندي ارسال"));
        QCOMPARE(groupTitle("AutoSendTime"), S("زمان بندي ارسال"));
        QCOMPARE(groupTitle("SendDate"), S("زمان واقعي ارسال"));
        QCOMPARE(groupTitle("SendTime"), S("زمان واقعي ارسال"));
        QCOMPARE(groupTitle("Msg"), QString());
        QCOMPARE(groupTitle("Phone"), QString());
        // A group's title spans exactly its two columns, above their titles.
        const int date = m->columnOfField(S("AutoSendDate")), time = m->columnOfField(S("AutoSendTime"));
        const QRect span = header->groupRect(header->groupOf(date));
        QCOMPARE(span.width(), header->sectionSize(date) + header->sectionSize(time));
        // qMin keeps the check true whichever of the two sections is drawn first.
        QCOMPARE(span.left(), qMin(header->sectionViewportPosition(date), header->sectionViewportPosition(time)));
        // Two header rows: the group titles above and the column titles below.
        QVERIFY(header->height() >= 2 * header->fontMetrics().height());
        shoot(w.get(), S("sms_sentreport_header"));
    }

    // --- received report -----------------------------------------------------------------------------
    // Which member a message is tied to, by each matcher.
    void receivedMatchers_data()
    {
        // exact runs SetStudentClick, otherwise UpdateSMS. A nine-character stored number and a
        // discharged member never match. A shared number goes to twin2, the higher id. The
        // ten-days-back row lies outside the window's range of today.
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("caller");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("expected");   // member key, empty: none
        QTest::newRow("suffix: country prefix") << false << S("+989121111111") << 0 << S("bita");
        QTest::newRow("exact: country prefix") << true << S("+989121111111") << 0 << S("bita");
        QTest::newRow("suffix: leading zero") << false << S("09121111111") << 0 << S("bita");
        QTest::newRow("suffix: the father's number") << false << S("+989120000002") << 0 << S("ali");
        QTest::newRow("suffix: member stored with +98 and blanks") << false << S("09121010101") << 0 << S("spaced");
        QTest::newRow("exact: caller in Persian digits, member with blanks")
            << true << S("۰۹۱۲۱۰۱۰۱۰۱") << 0 << S("spaced");
        QTest::newRow("exact: caller with blanks") << true << S("0912 000 0002") << 0 << S("ali");
        QTest::newRow("exact: the father's number") << true << S("09120000002") << 0 << S("ali");
        QTest::newRow("suffix: shared number, newest member") << false << S("09125555555") << 0 << S("twin2");
        QTest::newRow("exact: shared number, newest member") << true << S("09125555555") << 0 << S("twin2");
        QTest::newRow("suffix: nine stored characters never") << false << S("0912333333") << 0 << QString();
        QTest::newRow("exact: nine stored characters never") << true << S("912333333") << 0 << QString();
        QTest::newRow("suffix: discharged member never") << false << S("09127777777") << 0 << QString();
        QTest::newRow("exact: outside the date range") << true << S("09120000002") << 10 << QString();
        QTest::newRow("exact: staff") << true << S("09140000001") << 0 << S("zahra");
        QTest::newRow("suffix: stranger") << false << S("09350000000") << 0 << QString();
    }

    void receivedMatchers()
    {
        QFETCH(bool, exact);
        QFETCH(QString, caller);
        QFETCH(int, daysAgo);
        QFETCH(QString, expected);
        const QDateTime at = serverNow().addDays(-daysAgo);
        // Written with Student_Ref 0 as untied; NULLIF below reads 0 and NULL alike as no member.
        const int id = insertId(S("INSERT INTO Sms_RecSMS (CallerNo, RecDate, RealDate, Msg, Student_Ref)"
                                  " VALUES (?, ?, ?, 'سلام', 0) RETURNING RecSms_Id"),
                                {caller, at, at});
        std::unique_ptr<TFrmSmsRepReciveSms> w(make<TFrmSmsRepReciveSms>());
        const QDate today = serverNow().date();
        // Both ends set to today; the window is not shown for this test.
        w->DEditRecAz->setDateValue(QDateTime(today, QTime()));
        w->DEditRecTa->setDateValue(QDateTime(today, QTime()));
        QVERIFY(exact ? w->SetStudentClick() : w->UpdateSMS());
        const QVariant tied = scalar(S("SELECT NULLIF(Student_Ref, 0) FROM Sms_RecSMS WHERE RecSms_Id = %1").arg(id));
        if (expected.isEmpty())
            QVERIFY2(tied.isNull(), qPrintable(tied.toString()));
        else
            QCOMPARE(tied.toInt(), member[expected]);
    }

    // Opening ties and lists; the filters and the date range.
    void receivedListAndFilters()
    {
        const QDateTime now = serverNow();
        const auto receive = [](const QString &caller, const QDateTime &at, const QString &msg, int flag) {
            return insertId(S("INSERT INTO Sms_RecSMS (CallerNo, RecDate, RealDate, Msg, Answer, RecKind, Flag)"
                              " VALUES (?, ?, ?, ?, 'پاسخ', 0, ?) RETURNING RecSms_Id"),
                            {caller, at, at, msg, flag});
        };
        // Ali's number arrives with +98 now, Zahra's one minute earlier and already read (Flag 1),
        // and a stranger's five days back.
        receive(S("+989120000001"), now, S("كارنامه لطفا"), 0);
        receive(S("09140000001"), now.addSecs(-60), S("سلام"), 1);
        receive(S("09350000000"), now.addDays(-5), S("قديمي"), 0);
        std::unique_ptr<TFrmSmsRepReciveSms> w(make<TFrmSmsRepReciveSms>());
        w->show();
        TDataSet *qr = w->qrRecSms;
        // The default range is today, so the stranger's row is left out.
        QCOMPARE(qr->rowCount(), 2);
        // "+98912..." and Ali's "0912..." share their last ten digits.
        QCOMPARE(qr->value(0, S("xName")).toString(), S("علي رضايي"));
        QCOMPARE(qr->value(1, S("xName")).toString(), S("زهرا كريمي"));
        QCOMPARE(qr->value(1, S("PersonDesc")).toString(), S("پرسنل"));
        QCOMPARE(qr->value(1, S("FlagDesc")).toString(), S("خوانده شده"));
        shoot(w.get(), S("sms_receivedreport"));
        // Searching with Arabic kaf and with Persian keh finds the same message.
        w->SrchBody->setText(S("كارنامه"));
        QCOMPARE(qr->rowCount(), 1);
        w->SrchBody->setText(S("کارنامه"));   // Persian keh typed
        QCOMPARE(qr->rowCount(), 1);
        w->SrchBody->clear();
        w->cbDate->setChecked(false);
        // Without the date filter, all three messages.
        QCOMPARE(qr->rowCount(), 3);
        w->SrchMobile->setText(S("0935"));
        QCOMPARE(qr->rowCount(), 1);
        w->SrchMobile->clear();
        // Ali is tied directly so the code and class searches have a member.
        exec(S("UPDATE Sms_RecSMS SET Student_Ref = %1 WHERE CallerNo = '+989120000001'").arg(member[S("ali")]));
        w->srch_Code->setText(S("12"));
        QCOMPARE(qr->rowCount(), 1);
        // "12" finds code 12, but "12.0" finds nothing.
        w->srch_Code->setText(S("12.0"));
        QCOMPARE(qr->rowCount(), 0);
        w->srch_Code->clear();
        // Part of a class name is enough: "10" finds class "101".
        w->srch_Class->setText(S("10"));
        QCOMPARE(qr->rowCount(), 1);
        QCOMPARE(qr->value(0, S("ClassName")).toString(), S("101"));
    }

    // A double click marks the row read; the reply window opens only for
    // marked rows and a click in the reply column.
    void receivedReplyAndMarks()
    {
        const QDateTime now = serverNow();
        // Two unread messages, the second ten seconds older.
        const int first = insertId(S("INSERT INTO Sms_RecSMS (CallerNo, RecDate, RealDate, Msg, Flag) VALUES"
                                     " ('09121111111', ?, ?, 'الف', 0) RETURNING RecSms_Id"), {now, now});
        const int second = insertId(S("INSERT INTO Sms_RecSMS (CallerNo, RecDate, RealDate, Msg, Flag) VALUES"
                                      " ('09350000000', ?, ?, 'ب', 0) RETURNING RecSms_Id"),
                                    {now.addSecs(-10), now.addSecs(-10)});
        std::unique_ptr<TFrmSmsRepReciveSms> w(make<TFrmSmsRepReciveSms>());
        w->show();
        TDataSet *qr = w->qrRecSms;
        const int replyColumn = w->gridModel()->columnOfField(S("Reply"));
        const int msgColumn = w->gridModel()->columnOfField(S("Msg"));
        int windows = 0;
        QStringList handed;
        // Returns the timer whenShown installs. It counts each reply window and collects the
        // numbers handed to it, then is deleted after one click so later windows are not counted.
        auto watch = [&] {
            return whenShown<TFrmSmsSendReplyMany>([&](TFrmSmsSendReplyMany *reply) {
                ++windows;
                closeWhenWaiting(reply, [&](TFrmSmsSendReplyMany *r) {
                    for (int i = 0; i < r->lbPhone->count(); ++i)
                        handed << r->lbPhone->item(i)->text();
                });
            });
        };
        // No marks: a double click on the reply picture reads the row and
        // opens nothing.
        const QRect cell = w->DBGrid1->visualRect(w->gridModel()->index(rowOf(qr, S("RecSms_Id"), first), replyColumn));
        // With no marks, a double click on the reply cell marks the row read in the table and in
        // the dataset.
        QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(count(S("SELECT Flag FROM Sms_RecSMS WHERE RecSms_Id = %1").arg(first)), 1);
        QCOMPARE(qr->value(rowOf(qr, S("RecSms_Id"), first), S("Flag")).toInt(), 1);
        // Marks, but another column: read, no window.
        markWhere(w.get(), S("RecSms_Id"), first);
        markWhere(w.get(), S("RecSms_Id"), second);
        // The current row is the one a click in another column marks read.
        qr->setCurrentRow(rowOf(qr, S("RecSms_Id"), second));
        w->ReplyClick(msgColumn);
        QCOMPARE(count(S("SELECT Flag FROM Sms_RecSMS WHERE RecSms_Id = %1").arg(second)), 1);
        // Gives a queued window time to appear before checking that none did.
        QTest::qWait(50);
        QCOMPARE(windows, 0);
        // Marks and the reply column: the senders' numbers.
        markWhere(w.get(), S("RecSms_Id"), first);
        markWhere(w.get(), S("RecSms_Id"), second);
        QPointer<QTimer> watcher = watch();
        w->ReplyClick(replyColumn);
        // The watcher is removed once ReplyClick returns, and by then the window has been read and
        // closed.
        delete watcher.data();
        QCOMPARE(windows, 1);
        std::sort(handed.begin(), handed.end());
        // The numbers of both marked senders.
        QCOMPARE(handed, (QStringList{S("09121111111"), S("09350000000")}));

        // Unread, then delete.
        w->cbSelectAll->click();
        {
            MessageDlgScript::Scope answers({mrOk});
            // OK sets both rows unread and unchecks the select-all box.
            w->SetFlag(0);
            QCOMPARE(answers.texts(), QStringList{askMark});
        }
        QCOMPARE(count(S("SELECT count(*) FROM Sms_RecSMS WHERE Flag = 0")), 2);
        QVERIFY(!w->cbSelectAll->isChecked());
        markWhere(w.get(), S("RecSms_Id"), second);
        {
            MessageDlgScript::Scope answers({mrOk});
            // Only the row marked after the unread step is deleted, in the table and in the list.
            w->NDeleteClick();
            QCOMPARE(answers.texts(), QStringList{askDelete});
        }
        QCOMPARE(count(S("SELECT count(*) FROM Sms_RecSMS")), 1);
        QCOMPARE(qr->rowCount(), 1);
    }
};

// Unlike the queue test, these windows need a QApplication.
QTEST_MAIN(TstSmsReports)
#include "tst_smsreports.moc"
