/*
 * Drives the status dashboard against a live test database. Each test writes rows into the SMS,
 * received-message, call and config tables, calls Refresh, and reads the result off the
 * dashboard's child labels and lamps by object name. initTestCase builds one shared dashboard with
 * a date label holding today's Jalali date and routes https links to openUrl, so clicks record
 * URLs instead of opening them. init empties the message and call tables and rewrites the three
 * status rows before each test. Several tests use libpq's transaction status to check that a
 * failed Refresh leaves the connection's transaction state as it was.
 */
#include <QtTest>
#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>

#include "StatusCircle.h"
#include "StatusDashboard.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <libpq-fe.h>

using TestSupport::exec;

// The main window's dashboard on a real database: the counts of the SMS
// queue and of the day's calls, the server lamps, failures that change
// nothing but what they must, and the clicks.
class TstStatusDashboard : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // One dashboard serves every test, so a lamp keeps its colour from the previous test until a
    // Refresh reads a status that changes it.
    TStatusDashboard *board = nullptr;
    // Its Jalali date decides which day's calls the dashboard counts; the dashboard is given it
    // through setDateLabel.
    QLabel *dateLabel = nullptr;
    // URLs the dashboard asked QDesktopServices to open, collected by openUrl.
    QList<QUrl> opened;

    // Each name must be that of an existing child of that type; findChild's result is used without
    // a check.
    QString text(const char *name) const { return board->findChild<QLabel *>(QLatin1String(name))->text(); }
    QColor lamp(const char *name) const { return board->findChild<TStatusCircle *>(QLatin1String(name))->color(); }
    // Rewrites one Str_Config status row, with the key in xValue and the value in xDescription.
    // Rows whose key matches case-insensitively are deleted first, so at most one remains. A null
    // value leaves no row at all, the case the dashboard reads as missing. A failing QVERIFY here
    // returns only from this helper.
    static void setStatus(const char *key, const char *value)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("DELETE FROM Str_Config WHERE lower(xValue) = lower(:k)"));
        q.bindValue(QStringLiteral(":k"), QLatin1String(key));
        QVERIFY(q.exec());
        if (!value)
            return;
        q.prepare(QStringLiteral("INSERT INTO Str_Config (xValue, xDescription) VALUES (:k, :v)"));
        q.bindValue(QStringLiteral(":k"), QLatin1String(key));
        q.bindValue(QStringLiteral(":v"), QString::fromUtf8(value));
        QVERIFY(q.exec());
    }
    // Reads the default connection's transaction state straight from libpq, through the driver
    // handle that holds a PGconn pointer. This lets tests tell idle, in-transaction and
    // failed-transaction apart.
    static PGTransactionStatusType status()
    {
        const QVariant handle = QSqlDatabase::database().driver()->handle();
        return PQtransactionStatus(*static_cast<PGconn *const *>(handle.data()));
    }

public Q_SLOTS:
    // Receives every https URL while the handler from initTestCase is set. It must be a slot,
    // because setUrlHandler names it by string.
    void openUrl(const QUrl &url) { opened << url; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        dateLabel = new QLabel;
        dateLabel->setText(DateToJalaliStr(QDate::currentDate()));
        board = new TStatusDashboard;
        board->setDateLabel(dateLabel);
        board->show();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    }
    void cleanupTestCase()
    {
        // The handler is removed before the board is deleted, so no later URL reaches this object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        delete board;
        delete dateLabel;
    }
    void init()
    {
        // Every test starts with empty queues and calls, both status rows at 1 and a credit row of
        // 12500.
        QVERIFY(exec(QStringLiteral("TRUNCATE Sms_SMS, Sms_RecSMS, Sms_SmsNumber, Ans_IncomeCall CASCADE")));
        setStatus("IVR_Status", "1");
        setStatus("SMS_Status", "1");
        setStatus("SMS_Charj", "12500");
    }

    void nothingShownBeforeTheFirstTick()
    {
        TStatusDashboard fresh;
        // A dashboard fresh from construction has its timer stopped, at a 5 second interval, and
        // shows no counts until Refresh or Start.
        QVERIFY(!fresh.TimerRefresh->isActive());
        QCOMPARE(fresh.TimerRefresh->interval(), 5000);
        QVERIFY(fresh.findChild<QLabel *>(QStringLiteral("DBText5"))->text().isEmpty());
        // Neither server is shown running (nor stopped) before it was read.
        for (const char *name : {"shIVRServer", "shSMSServer"}) {
            const TStatusCircle *circle = fresh.findChild<TStatusCircle *>(QLatin1String(name));
            QVERIFY(circle->isUnknown());
            QCOMPARE(circle->toolTip(), QStringLiteral("وضعيت نامشخص"));
            // grab is not const, hence the cast. The pixel is taken 4 pixels left of centre, and a
            // saturation under 30 means grey.
            const QImage shown = const_cast<TStatusCircle *>(circle)->grab().toImage();
            const QColor middle = shown.pixelColor(shown.width() / 2 - 4, shown.height() / 2);
            QVERIFY2(middle.saturation() < 30, qPrintable(middle.name()));   // grey, not lime or red
        }
        fresh.setDateLabel(dateLabel);
        // The first Refresh reads IVR_Status 1 written by init, turns the lamp lime and clears the
        // unknown-state tooltip.
        QVERIFY(fresh.Refresh());
        QCOMPARE(fresh.findChild<TStatusCircle *>(QStringLiteral("shIVRServer"))->color(), QColor(0, 255, 0));
        QVERIFY(fresh.findChild<TStatusCircle *>(QStringLiteral("shIVRServer"))->toolTip().isEmpty());
        fresh.Start();
        QVERIFY(fresh.TimerRefresh->isActive());
        fresh.Stop();
        QVERIFY(!fresh.TimerRefresh->isActive());
    }

    // One queued message at a time, its send time relative to the server's
    // day: which counts it lands in.
    void queueCounts_data()
    {
        QTest::addColumn<QString>("sendTime");
        QTest::addColumn<QString>("feedBack");
        QTest::addColumn<QString>("tryNo");
        QTest::addColumn<QString>("tryMax");
        QTest::addColumn<int>("waiting");
        QTest::addColumn<int>("expired");
        QTest::addColumn<int>("later");
        // today is the server's midnight. Due yesterday (12 hours back) counts both as waiting and
        // as expired; 36 hours back counts as expired only; only two days ahead or more counts as
        // later. TryNo equal to TryMax, a NULL TryMax, a NULL send time or a feedback of 3 puts a
        // message in no count.
        const QString today = QStringLiteral("clock_timestamp()::date");
        QTest::newRow("due earlier today") << today << "0" << "0" << "3" << 1 << 0 << 0;
        QTest::newRow("due yesterday") << today + " - interval '12 hours'" << "0" << "1" << "3" << 1 << 1 << 0;
        QTest::newRow("two days ago") << today + " - interval '36 hours'" << "NULL" << "NULL" << "3" << 0 << 1 << 0;
        QTest::newRow("later today") << today + " + interval '23:59:59.999'" << "0" << "0" << "3" << 0 << 0 << 0;
        QTest::newRow("tomorrow") << today + " + interval '36 hours'" << "0" << "0" << "3" << 0 << 0 << 0;
        QTest::newRow("after tomorrow") << today + " + interval '2 days'" << "0" << "0" << "3" << 0 << 0 << 1;
        QTest::newRow("failed, retried") << today << "-1" << "2" << "3" << 1 << 0 << 0;
        QTest::newRow("sent") << today << "3" << "1" << "3" << 0 << 0 << 0;
        QTest::newRow("given up") << today + " - interval '36 hours'" << "0" << "3" << "3" << 0 << 0 << 0;
        QTest::newRow("no try limit") << today + " - interval '36 hours'" << "0" << "0" << "NULL" << 0 << 0 << 0;
        QTest::newRow("no send time") << "NULL" << "0" << "0" << "3" << 0 << 0 << 0;
    }
    void queueCounts()
    {
        QFETCH(QString, sendTime);
        QFETCH(QString, feedBack);
        QFETCH(QString, tryNo);
        QFETCH(QString, tryMax);
        QFETCH(int, waiting);
        QFETCH(int, expired);
        QFETCH(int, later);
        // Each column is SQL text spliced in as is, so NULL here is the SQL null and sendTime is
        // evaluated by the server.
        QVERIFY(exec(QStringLiteral("INSERT INTO Sms_SMS (Msg, AutoSendDate, Send_FeedBack, TryNo, TryMax) "
                                    "VALUES ('x', %1, %2, %3, %4)").arg(sendTime, feedBack, tryNo, tryMax)));
        QVERIFY(board->Refresh());
        QCOMPARE(text("DBText5").toInt(), waiting);
        QCOMPARE(text("DBText2").toInt(), expired);
        // waiting is read from DBText5 and expired from DBText2; later has no label and comes from
        // CountDarNext.
        QCOMPARE(board->CountDarNext(), later);
    }

    void messageAndCallCounts()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO Sms_SMS (Msg, IsValid) VALUES ('a', 1), ('b', 1), ('c', 0), ('d', NULL)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO Sms_RecSMS (Msg, Flag) VALUES ('a', NULL), ('b', 0), ('c', 1)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_IncomeCall (CallNumber, StartTime) VALUES "
                                    "('1', localtimestamp), ('2', localtimestamp), "
                                    "('3', localtimestamp - interval '1 day'), ('4', localtimestamp + interval '1 day')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO Sms_SmsNumber (SMSNumber, UserName) VALUES ('30001234', 'school 7')")));
        QVERIFY(board->Refresh());
        // Traced from the rows above: two messages with IsValid 1 give DBText8 2. Received rows
        // with Flag NULL or 0 give DBText4 2 of DBText3's 3. Two of the four calls start today, so
        // DBText6 is 2. DBText9 shows the SMS_Charj value, with a tooltip of the same text.
        QCOMPARE(text("DBText8"), QStringLiteral("2"));
        QCOMPARE(text("DBText4"), QStringLiteral("2"));
        QCOMPARE(text("DBText3"), QStringLiteral("3"));
        QCOMPARE(text("DBText6"), QStringLiteral("2"));
        QCOMPARE(text("DBText9"), QStringLiteral("اعتبار 12500 ريال"));
        QCOMPARE(board->findChild<QLabel *>(QStringLiteral("DBText9"))->toolTip(), text("DBText9"));

        // The calls counted are those of the start-up date in the date label.
        dateLabel->setText(DateToJalaliStr(QDate::currentDate().addDays(-1)));
        QVERIFY(board->Refresh());
        // Only the call started a day back matches yesterday's date.
        QCOMPARE(text("DBText6"), QStringLiteral("1"));
        // A date label that holds no date: the queue refreshes, the call count goes blank.
        dateLabel->setText(QStringLiteral("1403/13/40"));
        QVERIFY(exec(QStringLiteral("INSERT INTO Sms_RecSMS (Msg) VALUES ('d')")));
        // Refresh reports false for a label with no valid date, yet the received count still moves
        // from 3 to 4.
        QVERIFY(!board->Refresh());
        QCOMPARE(text("DBText3"), QStringLiteral("4"));
        QVERIFY(text("DBText6").isEmpty());
        dateLabel->setText(DateToJalaliStr(QDate::currentDate()));

        // Without a credit row the credit text is empty.
        setStatus("SMS_Charj", nullptr);
        QVERIFY(board->Refresh());
        QVERIFY(text("DBText9").isEmpty());
    }

    // Each step's state value and the colours after it (the lamps keep their
    // colour from step to step).
    void lamps_data()
    {
        // Each row is a sequence of steps. A null QString stands for no status row, and each
        // colour is the one expected after that step.
        QTest::addColumn<QStringList>("ivr");
        QTest::addColumn<QStringList>("sms");
        QTest::addColumn<QList<QColor>>("ivrColours");
        QTest::addColumn<QList<QColor>>("smsColours");
        const QColor lime(0, 255, 0), red(255, 0, 0), yellow(255, 255, 0);
        QTest::newRow("missing rows read as stopped")
            << QStringList{QString()} << QStringList{QString()} << QList<QColor>{red} << QList<QColor>{red};
        // A padded ' 2 ' still counts as non-zero, so the IVR lamp stays lime.
        QTest::newRow("any non-zero runs the IVR server")
            << QStringList{"1", " 2 ", "0"} << QStringList{"1", "1", "1"}
            << QList<QColor>{lime, lime, red} << QList<QColor>{lime, lime, lime};
        // For SMS, 2 gives yellow, 0 red and 1 lime; 7 leaves the colour of the step before.
        QTest::newRow("SMS 2 is yellow, an unknown state keeps it")
            << QStringList{"1", "1", "1", "1"} << QStringList{"2", "7", "0", "1"}
            << QList<QColor>{lime, lime, lime, lime} << QList<QColor>{yellow, yellow, red, lime};
        // With IVR text 'running', the SMS value 2 is not shown either: the SMS lamp stays red in
        // that step.
        QTest::newRow("IVR text that is no number changes neither lamp")
            << QStringList{"0", "running", "1"} << QStringList{"0", "2", "2"}
            << QList<QColor>{red, red, lime} << QList<QColor>{red, red, yellow};
        QTest::newRow("SMS text that is no number keeps only its lamp")
            << QStringList{"0", "1"} << QStringList{"1", "x"}
            << QList<QColor>{red, lime} << QList<QColor>{lime, lime};
    }
    void lamps()
    {
        QFETCH(QStringList, ivr);
        QFETCH(QStringList, sms);
        QFETCH(QList<QColor>, ivrColours);
        QFETCH(QList<QColor>, smsColours);
        // Steps run on the shared board, so each expected colour can depend on the step before.
        for (int i = 0; i < ivr.size(); ++i) {
            setStatus("IVR_Status", ivr[i].isNull() ? nullptr : ivr[i].toUtf8().constData());
            setStatus("SMS_Status", sms[i].isNull() ? nullptr : sms[i].toUtf8().constData());
            QVERIFY(exec(QStringLiteral("INSERT INTO Sms_RecSMS (Msg) VALUES ('x')")));
            // The result is not checked; only labels and lamps are. Each step adds one received
            // row after init emptied the table, so DBText3 equals the step number.
            board->Refresh();
            QCOMPARE(text("DBText3").toInt(), i + 1);   // the counts refresh in every case
            QCOMPARE(lamp("shIVRServer"), ivrColours[i]);
            QCOMPARE(lamp("shSMSServer"), smsColours[i]);
        }
    }

    void secondSmsNumberBlanksTheQueueOnly()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_IncomeCall (CallNumber, StartTime) VALUES ('1', localtimestamp)")));
        QVERIFY(exec(QStringLiteral("INSERT INTO Sms_RecSMS (Msg) VALUES ('x')")));
        setStatus("SMS_Status", "2");
        QVERIFY(board->Refresh());
        QCOMPARE(lamp("shSMSServer"), QColor(255, 255, 0));
        // Two rows in Sms_SmsNumber make Refresh fail: every queue and credit label goes blank,
        // and the call count keeps 1. The SMS lamp keeps yellow even though the status row now
        // says 0. With one number left, the 0 is read and the lamp turns red.
        QVERIFY(exec(QStringLiteral("INSERT INTO Sms_SmsNumber (SMSNumber) VALUES ('1'), ('2')")));
        setStatus("SMS_Status", "0");
        QVERIFY(!board->Refresh());
        for (const char *name : {"DBText5", "DBText4", "DBText2", "DBText3", "DBText8", "DBText9"})
            QVERIFY2(text(name).isEmpty(), name);
        QCOMPARE(text("DBText6"), QStringLiteral("1"));
        QCOMPARE(lamp("shSMSServer"), QColor(255, 255, 0));
        QVERIFY(exec(QStringLiteral("DELETE FROM Sms_SmsNumber WHERE SMSNumber = '2'")));
        QVERIFY(board->Refresh());
        QCOMPARE(text("DBText3"), QStringLiteral("1"));
        QCOMPARE(lamp("shSMSServer"), QColor(255, 0, 0));
    }

    // A failing refresh is silent and leaves the connection as it found it:
    // idle outside a transaction, the caller's transaction still usable inside one.
    void failuresNeverAbortTheConnection()
    {
        QVERIFY(board->Refresh());
        QVERIFY(exec(QStringLiteral("ALTER TABLE Sms_RecSMS RENAME TO Sms_RecSMS_away")));
        // Refresh fails, but the received label goes blank rather than keeping an old count, and
        // no transaction is left open.
        QVERIFY(!board->Refresh());
        QVERIFY(text("DBText3").isEmpty());
        QCOMPARE(status(), PQTRANS_IDLE);
        QVERIFY(exec(QStringLiteral("ALTER TABLE Sms_RecSMS_away RENAME TO Sms_RecSMS")));
        QVERIFY(board->Refresh());
        QCOMPARE(text("DBText3"), QStringLiteral("0"));

        QSqlDatabase conn = QSqlDatabase::database();
        QVERIFY(conn.transaction());
        QVERIFY(exec(QStringLiteral("INSERT INTO Sms_RecSMS (Msg) VALUES ('mine')")));
        // The dashboard sees rows inserted in the caller's own uncommitted transaction.
        QVERIFY(board->Refresh());   // sees the caller's own rows
        QCOMPARE(text("DBText3"), QStringLiteral("1"));
        QVERIFY(exec(QStringLiteral("ALTER TABLE Sms_SMS RENAME TO Sms_SMS_away")));
        // libpq still reports in-transaction, not failed, after both the prepared run and a fresh
        // prepare fail. The caller's own insert is therefore still readable below.
        QVERIFY(!board->Refresh());   // the prepared statement fails
        QCOMPARE(status(), PQTRANS_INTRANS);
        QVERIFY(!board->Refresh());   // and so does preparing it again
        QCOMPARE(status(), PQTRANS_INTRANS);
        QSqlQuery q;
        QVERIFY2(q.exec(QStringLiteral("SELECT count(*) FROM Sms_RecSMS")) && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(conn.rollback());
        QVERIFY(board->Refresh());
        QCOMPARE(text("DBText3"), QStringLiteral("0"));

        // An already failed transaction of the caller is left to the caller.
        QVERIFY(conn.transaction());
        QSqlQuery bad;
        // Division by zero puts the caller's transaction into the failed state. Refresh fails and
        // leaves the rollback to the caller.
        QVERIFY(!bad.exec(QStringLiteral("SELECT 1/0")));
        QVERIFY(!board->Refresh());
        QCOMPARE(status(), PQTRANS_INERROR);
        QVERIFY(conn.rollback());

        // A lost connection: nothing but blank queue labels.
        conn.close();
        // With the connection closed, the queue labels go blank. Once it is reopened, the next
        // Refresh fills them again.
        QVERIFY(!board->Refresh());
        QVERIFY(text("DBText5").isEmpty());
        QVERIFY(conn.open());
        QVERIFY(board->Refresh());
        QCOMPARE(text("DBText5"), QStringLiteral("0"));
    }

    // Another session holds a table the dashboard reads (a restore, a schema
    // change): a refresh gives up after a short wait and changes nothing
    // shown, in or out of the station's own transaction, and the session's
    // lock setting is left as it was.
    void lockedTableChangesNothingShown()
    {
        QVERIFY(exec(QStringLiteral("INSERT INTO Sms_RecSMS (Msg) VALUES ('x')")));
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_IncomeCall (CallNumber, StartTime) VALUES ('1', localtimestamp)")));
        setStatus("SMS_Status", "2");
        QVERIFY(board->Refresh());
        const char *labels[] = {"DBText6", "DBText5", "DBText4", "DBText2", "DBText3", "DBText8", "DBText9"};
        QStringList shown;
        for (const char *name : labels)
            shown << text(name);
        const QColor ivr = lamp("shIVRServer"), sms = lamp("shSMSServer");
        // Should the wait for the lock never end, the statement still does.
        QVERIFY(exec(QStringLiteral("SET statement_timeout = '20s'")));

        QSqlDatabase other = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("locker"));
        QVERIFY(other.open());
        {
            QSqlQuery hold(other);
            QVERIFY(hold.exec(QStringLiteral("BEGIN")));
            QVERIFY(hold.exec(QStringLiteral("INSERT INTO Sms_RecSMS (Msg) VALUES ('y')")));
            // The other session's insert and its status change of 0 stay invisible until the
            // COMMIT below. They show afterwards as DBText3 2 and a red SMS lamp.
            QVERIFY(hold.exec(QStringLiteral("UPDATE Str_Config SET xDescription = '0' WHERE xValue = 'SMS_Status'")));
            QVERIFY(hold.exec(QStringLiteral("LOCK TABLE Sms_RecSMS IN ACCESS EXCLUSIVE MODE")));

            // With the exclusive lock held, Refresh fails both outside and inside the station's
            // own transaction. Every label and both lamps keep what the snapshot above recorded.
            QVERIFY(!board->Refresh());
            QSqlDatabase conn = QSqlDatabase::database();
            QVERIFY(conn.transaction());
            QVERIFY(!board->Refresh());
            QCOMPARE(status(), PQTRANS_INTRANS);
            QVERIFY(conn.rollback());
            QStringList after;
            for (const char *name : labels)
                after << text(name);
            QCOMPARE(after, shown);
            QCOMPARE(lamp("shIVRServer"), ivr);
            QCOMPARE(lamp("shSMSServer"), sms);
            QCOMPARE(status(), PQTRANS_IDLE);
            // lock_timeout 0 means no limit. Whatever wait the refresh used is not left set on the
            // session.
            QCOMPARE(TestSupport::scalar(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("0"));

            QVERIFY(hold.exec(QStringLiteral("COMMIT")));
        }
        other.close();
        // The handle is dropped before removeDatabase so that Qt finds the connection unused.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        QVERIFY(exec(QStringLiteral("RESET statement_timeout")));
        QVERIFY(board->Refresh());
        QCOMPARE(text("DBText3"), QStringLiteral("2"));
        QCOMPARE(lamp("shSMSServer"), QColor(255, 0, 0));
    }

    void clicks()
    {
        // The space in the number and the ampersand in the user name must survive URL encoding in
        // the link checked at the end.
        QVERIFY(exec(QStringLiteral("INSERT INTO Sms_SmsNumber (SMSNumber, UserName) VALUES ('3000 12', 'a&b')")));
        QVERIFY(board->Refresh());
        QAction calls, received;
        QSignalSpy callsRun(&calls, &QAction::triggered), receivedRun(&received, &QAction::triggered);
        board->setCallReportAction(&calls);
        board->setReceivedReportAction(&received);
        QLabel *count = board->findChild<QLabel *>(QStringLiteral("DBText6"));
        QLabel *unread = board->findChild<QLabel *>(QStringLiteral("DBText4"));
        // A double click on the call count runs the call report action, and one on the unread
        // count runs the received report action. A disabled action is not triggered.
        QTest::mouseDClick(count, Qt::LeftButton);
        QTest::mouseDClick(unread, Qt::LeftButton);
        QCOMPARE(callsRun.count(), 1);
        QCOMPARE(receivedRun.count(), 1);
        calls.setEnabled(false);
        QTest::mouseDClick(count, Qt::LeftButton);
        QCOMPARE(callsRun.count(), 1);

        opened.clear();
        // A single click on the credit label opens the charge page, with the SMS number and user
        // name as query items decoded back to the stored text.
        QTest::mouseClick(board->findChild<QLabel *>(QStringLiteral("DBText9")), Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].path(), QStringLiteral("/public/ChargFromPanel.aspx"));
        const QUrlQuery query(opened[0]);
        QCOMPARE(query.queryItemValue(QStringLiteral("number"), QUrl::FullyDecoded), QStringLiteral("3000 12"));
        QCOMPARE(query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded), QStringLiteral("a&b"));
    }
};

QTEST_MAIN(TstStatusDashboard)
#include "tst_statusdashboard.moc"
