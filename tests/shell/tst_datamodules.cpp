/*
 * Exercises the connection module and the central data module against a database that TestDatabase
 * creates for the run. initTestCase builds that database, constructs both modules, fills the
 * global login context and seeds two schools, one with a full branch-to-class chain and one with
 * only a school year. The slots share the module pointers and the seeded ids, and QtTest runs them
 * in declaration order, so later checks rely on earlier ones leaving rows as they found them (the
 * year 1404 added and removed, the restored login fields). cleanup closes every dataset of the
 * central module after each slot and clears its window flags, so no open list or cascade carries
 * into the next slot.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

#include "AnsMainDM.h"
#include "DataSet.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SqlCommand.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using TestSupport::exec;
using TestSupport::scalar;

// The connection module's clock and counters, the central data module's
// audit log, settings, hierarchy cascade and member numbering, on a real
// database.
class TstDataModules : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Set once in initTestCase; the module is parented to this object, which frees it.
    TDMMain *dmMain = nullptr;
    TDMAnsMain *dm = nullptr;
    // Ids returned by the seeding inserts; later slots use them to locate rows and to bind class
    // and grade references.
    int center1 = 0, center2 = 0, paye1 = 0, class1a = 0, class1b = 0;

    // Slots compare this count before and after a call, so the difference shows how many audit
    // rows that call wrote.
    static int logCount() { return scalar(QStringLiteral("SELECT count(*) FROM Ans_Log")).toInt(); }
    static QString lastLog(const QString &column)
    {
        // The column name is pasted into the SQL text as given, so only literal column names are
        // passed; the row with the highest Log_Id is read.
        return scalar(QStringLiteral("SELECT %1 FROM Ans_Log ORDER BY Log_Id DESC LIMIT 1").arg(column)).toString();
    }
    void closeAll()
    {
        // Covers every dataset child, including lists that a cascade opened as a side effect of a
        // locate.
        for (TDataSet *ds : dm->findChildren<TDataSet *>())
            ds->close();
        // These flags decide which lists a class move reloads, as
        // classMoveReloadsTheListsOfOpenWindows shows; left set, they would make later locates
        // open extra datasets.
        dm->StudentListFormOpen = dm->VipListFormOpen = dm->TeacherLessonFormOpen = false;
        dm->ScoreListFormOpen = dm->WorksheetFormOpen = dm->StdVahedFormOpen = false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The database and its default connection must exist before the modules are built, since
        // creatingTheModuleLeavesAnExistingConnectionAsItIs expects the module to take that
        // connection as it is.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        dmMain = new TDMMain(this);
        dm = new TDMAnsMain(this);
        // Each constructor sets the matching global pointer; other code reaches the modules
        // through these globals, so they must point at these instances.
        QCOMPARE(DMMain, dmMain);
        QCOMPARE(DMAnsMain, dm);
        // BuiltInAdminId is a user the database accepts in audit rows; the station code later
        // appears in the Ip column and in QrFindUserSys's parameter.
        TLoginContext &ctx = LoginContext();
        ctx.UserId = BuiltInAdminId;
        ctx.StationCode = QStringLiteral("10.0.0.7");
        ctx.StationName = QStringLiteral("office-pc");

        // Two schools; the first with branch > major > grade > two classes,
        // the second with nothing below it.
        QSqlQuery q;
        // RETURNING plus q.next() yields the generated id; both the insert and the read must
        // succeed before the value is taken.
        QVERIFY(q.exec("INSERT INTO Ans_Center (CenterName) VALUES ('الف') RETURNING Center_Id") && q.next());
        center1 = q.value(0).toInt();
        QVERIFY(q.exec("INSERT INTO Ans_Center (CenterName) VALUES ('ب') RETURNING Center_Id") && q.next());
        center2 = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'نظري') "
                                      "RETURNING Shakhe_Id").arg(center1)) && q.next());
        const int shakhe = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'رياضي') "
                                      "RETURNING Reshte_Id").arg(shakhe)) && q.next());
        const int reshte = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'اول') "
                                      "RETURNING Paye_Id").arg(reshte)) && q.next());
        paye1 = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, '101') "
                                      "RETURNING Class_Id").arg(paye1)) && q.next());
        class1a = q.value(0).toInt();
        // Only the second class sets ScoreType to 1; the first keeps the column default, which
        // gives the two different ScoreTypeDesc texts in the hierarchy slot.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName, ScoreType) VALUES (%1, '102', 1) "
                                      "RETURNING Class_Id").arg(paye1)) && q.next());
        class1b = q.value(0).toInt();
        // The first school gets two years with 1403 active and the second one active year, giving
        // the counts 2, 1 and 1 checked in hierarchyFollowsTheSchool.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES "
                                    "(%1, '1402', 0), (%1, '1403', 1), (%2, '1403', 1)").arg(center1).arg(center2)));
    }

    // Runs after every slot, even a failed one, so one slot's open datasets never affect the next.
    void cleanup() { closeAll(); }

    // --- connection module --------------------------------------------------------

    // The module's statements are indented ("  WHERE ..." under their FROM):
    // a window's SetWhereCondition replaces their WHERE line and adds no
    // second one.
    void designedStatementsTakeANewWhereCondition()
    {
        // Counts the datasets that have a designed WHERE line and so are actually checked.
        int withWhere = 0;
        for (TDataSet *ds : dm->findChildren<TDataSet *>()) {
            const QStringList designed = ds->sql();
            int at = -1;
            // Stops at the first line whose trimmed text starts with WHERE in any case; that index
            // must be the line SetWhereCondition replaces.
            for (int i = 0; i < designed.size() && at < 0; ++i)
                if (designed[i].trimmed().startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive))
                    at = i;
            if (at < 0)
                continue;
            ++withWhere;
            // "1=0" differs from any designed condition, so the line at index at has to change for
            // the comparison below to pass.
            SetWhereCondition(ds, QStringLiteral("1=0"));
            const QStringList edited = ds->sql();
            // An unchanged line count shows the condition replaced the WHERE line instead of
            // adding one; the message shows the dataset name and its lines joined by '|'.
            QVERIFY2(edited.size() == designed.size(), qPrintable(ds->objectName() + QStringLiteral(": ") + edited.join(QLatin1Char('|'))));
            QCOMPARE(edited[at].trimmed(), QStringLiteral("WHERE 1=0"));
            // Restores the designed text so later slots open the statements as designed.
            ds->setSql(designed);
        }
        // Requires at least 20 checked datasets, so the loop cannot pass by finding no WHERE line
        // at all.
        QVERIFY(withWhere >= 20);
    }

    void creatingTheModuleLeavesAnExistingConnectionAsItIs()
    {
        QVERIFY(TDMMain::HisDB().isOpen());
        QCOMPARE(TDMMain::HisDB().connectionName(), QString::fromLatin1(QSqlDatabase::defaultConnection));
        // Datasets use it without being told.
        TDataSet ds;
        // No connection is named, so the open below succeeds only through the default connection.
        ds.setSql({"SELECT 1 AS one"});
        QVERIFY2(ds.open(), qPrintable(ds.lastError()));
    }

    void serverClockMovesEvenInsideATransaction()
    {
        QString error;
        // The optional error string is filled when the read fails; a valid result must lie within
        // 300 seconds of the local clock.
        const QDateTime a = dmMain->GetServerDate(&error);
        QVERIFY2(a.isValid(), qPrintable(error));
        QVERIFY(qAbs(a.secsTo(QDateTime::currentDateTime())) < 300);
        // The server's clock is read to the millisecond: let one pass.
        QTest::qWait(5);
        // In PostgreSQL now() stays fixed for the whole transaction, so c > b holds only if the
        // module reads a clock that keeps moving.
        QVERIFY(TDMMain::HisDB().transaction());
        const QDateTime b = dmMain->GetServerDate();
        QTest::qWait(5);
        const QDateTime c = dmMain->GetServerDate();
        // The transaction exists only for the clock check and writes nothing, so rollback just
        // ends it.
        QVERIFY(TDMMain::HisDB().rollback());
        QVERIFY(b > a);
        QVERIFY2(c > b, "the clock must not stand still within a transaction");
    }

    void nextIdCountsUp()
    {
        QString error;
        // The counter is named by text; the first value must be positive, and an error text
        // explains a failure.
        const int first = dmMain->GetNextId(QStringLiteral("Tst_Counter"), &error);
        QVERIFY2(first > 0, qPrintable(error));
        QCOMPARE(dmMain->GetNextId(QStringLiteral("Tst_Counter")), first + 1);
        // A lower-case name with trailing blanks reaches the same counter: with first = 1 the
        // calls give 1, 2 and 3.
        QCOMPARE(dmMain->GetNextId(QStringLiteral("tst_counter  ")), first + 2);
    }

    void stationWithoutLoginRowFindsNoUser()
    {
        // The station parameter is taken from the login context, and no login row was seeded for
        // that station, so the result is empty.
        QVERIFY2(dmMain->QrFindUserSys->open(), qPrintable(dmMain->QrFindUserSys->lastError()));
        QVERIFY(dmMain->QrFindUserSys->isEmpty());
        QCOMPARE(dmMain->QrFindUserSys->param("Ar_StationCode").toString(), QStringLiteral("10.0.0.7"));
        dmMain->QrFindUserSys->close();
    }

    // --- audit log ------------------------------------------------------------------

    void auditRowCarriesTheLoginContext()
    {
        // With no caption the LogType column stays empty, as the comparison below checks.
        LoginContext().ActionCaption = QString();
        // The surrounding blanks are dropped before the text is stored.
        dm->WriteAuditLog(QStringLiteral("  ورود به فرم  "));
        QCOMPARE(lastLog("xDescLOg"), QStringLiteral("ورود به فرم"));
        QCOMPARE(lastLog("User_Ref").toInt(), BuiltInAdminId);
        QCOMPARE(lastLog("Ip"), QStringLiteral("10.0.0.7"));
        QCOMPARE(lastLog("StationName"), QStringLiteral("office-pc"));
        QCOMPARE(lastLog("LogType"), QString());   // no menu command chosen yet
        // LogDate must be within 5 seconds of the server clock, so the row is stamped with server
        // time.
        const QDateTime at = scalar("SELECT LogDate FROM Ans_Log ORDER BY Log_Id DESC LIMIT 1").toDateTime();
        QVERIFY(qAbs(at.secsTo(dmMain->GetServerDate())) < 5);

        // The caption is trimmed the same way before it goes into LogType.
        LoginContext().ActionCaption = QStringLiteral(" تعريف دانش آموز ");
        dm->WriteAuditLog(QStringLiteral("x"));
        QCOMPARE(lastLog("LogType"), QStringLiteral("تعريف دانش آموز"));
        LoginContext().ActionCaption.clear();
    }

    void overLongTextsAreCutNotLost()
    {
        const int before = logCount();
        // 310 characters are stored as their first 300; the 60-character caption and the long
        // station code are each cut to 50.
        const QString text = QString(310, QChar(u'ع'));
        LoginContext().ActionCaption = QString(60, QChar(u'م'));
        LoginContext().StationCode = QStringLiteral("fe80::1234:5678:9abc:def0:1234:5678:9abc:def0%eth0-long");
        dm->WriteAuditLog(text);
        LoginContext().ActionCaption.clear();
        // Restores the seeded station so later audit rows and QrFindUserSys see it again.
        LoginContext().StationCode = QStringLiteral("10.0.0.7");
        QCOMPARE(logCount(), before + 1);
        QCOMPARE(lastLog("xDescLOg"), text.left(300));
        QCOMPARE(lastLog("LogType").size(), 50);
        QCOMPARE(lastLog("Ip").size(), 50);
    }

    void failingAuditNeverHurtsTheCallersTransaction()
    {
        // An audit row that the database refuses (a user that does not
        // exist) inside the caller's transaction: the caller's work goes on
        // and commits.
        const int before = logCount();
        // The copy refers to the same default connection, so the insert, both audit writes and the
        // update all run inside this one transaction.
        QSqlDatabase his = TDMMain::HisDB();
        QVERIFY(his.transaction());
        QVERIFY(exec("INSERT INTO Str_Config (xValue, xDescription) VALUES ('TstAuditTx', 'kept')"));
        // In PostgreSQL one failed statement aborts the whole transaction, so the refused audit
        // insert must be kept from the caller's transaction for the UPDATE below to run.
        LoginContext().UserId = 987654;
        dm->WriteAuditLog(QStringLiteral("refused"));
        LoginContext().UserId = BuiltInAdminId;
        dm->WriteAuditLog(QStringLiteral("written"));
        QVERIFY2(exec("UPDATE Str_Config SET xDescription = 'kept too' WHERE xValue = 'TstAuditTx'"),
                 "the caller's transaction was aborted by the audit log");
        QVERIFY(his.commit());
        QCOMPARE(scalar("SELECT xDescription FROM Str_Config WHERE xValue = 'TstAuditTx'").toString(),
                 QStringLiteral("kept too"));
        // Exactly one new row: the refused write adds nothing and the second write is kept.
        QCOMPARE(logCount(), before + 1);
        QCOMPARE(lastLog("xDescLOg"), QStringLiteral("written"));
    }

    void auditInsideAFailedTransactionIsSilent()
    {
        QSqlDatabase his = TDMMain::HisDB();
        QVERIFY(his.transaction());
        QSqlQuery q;
        // Division by zero fails and leaves the transaction in an aborted state, where every later
        // statement fails.
        QVERIFY(!q.exec("SELECT 1/0"));
        // The scope collects message dialogs raised while it lives; an empty list shows the audit
        // failure stayed silent.
        MessageDlgScript::Scope messages;
        dm->WriteAuditLog(QStringLiteral("after a failure"));
        QVERIFY(messages.messages().isEmpty());
        QVERIFY(his.rollback());
        // After the rollback a plain statement runs, so the connection is usable again.
        QVERIFY(exec("SELECT 1"));
    }

    void auditWithoutAConnectionIsSilent()
    {
        QSqlDatabase his = TDMMain::HisDB();
        // With the default connection closed the audit write cannot reach the database; reopening
        // it afterwards is needed by every later slot.
        his.close();
        MessageDlgScript::Scope messages;
        dm->WriteAuditLog(QStringLiteral("nobody listens"));
        QVERIFY(messages.messages().isEmpty());
        QVERIFY(his.open());
    }

    void schoolYearChangesAreAudited()
    {
        // Locating a school in qrCenterList opens qrYear for that school as a detail list, which
        // is why qrYear is active without being opened here.
        LoginContext().CenterId = center1;
        QVERIFY(dm->qrCenterList->open());
        QVERIFY(dm->qrCenterList->locate("Center_Id", center1));
        QVERIFY(dm->qrYear->isActive());
        // The log row appears at post, before applyUpdates sends anything to the table.
        QVERIFY(dm->qrYear->append());
        dm->qrYear->setValue("xYear", QStringLiteral("1404"));
        dm->qrYear->setValue("Center_Ref", center1);
        QVERIFY(dm->qrYear->post());
        QCOMPARE(lastLog("xDescLOg"), QStringLiteral("درج سال تحصيلي : 1404"));
        QVERIFY2(dm->qrYear->applyUpdates(), qPrintable(dm->qrYear->lastError()));
        QVERIFY(dm->qrYear->locate("xYear", QStringLiteral("1404")));
        dm->qrYear->setValue("xDesc", QStringLiteral("x"));
        QVERIFY(dm->qrYear->post());
        QCOMPARE(lastLog("xDescLOg"), QStringLiteral("ويرايش سال تحصيلي : 1404"));
        // The delete is logged at remove; applyUpdates then drops 1404 so the first school again
        // has the two seeded years that the hierarchy slot counts.
        QVERIFY(dm->qrYear->remove());
        QCOMPARE(lastLog("xDescLOg"), QStringLiteral("حذف سال تحصيلي : 1404"));
        QVERIFY(dm->qrYear->applyUpdates());

        // Editing a school logs a caption ending in its name, here the second school's;
        // cancelUpdates drops the cached edit so ModirName is never saved.
        QVERIFY(dm->qrCenter->open());
        QVERIFY(dm->qrCenter->locate("Center_Id", center2));
        dm->qrCenter->setValue("ModirName", QStringLiteral("مدير"));
        QVERIFY(dm->qrCenter->post());
        QCOMPARE(lastLog("xDescLOg"), QStringLiteral("ويرايش مشخصات مركز : ب"));
        dm->qrCenter->cancelUpdates();
    }

    // --- settings ---------------------------------------------------------------------

    void settingsUpsertByKey()
    {
        QString error;
        bool found = true;
        // A missing key gives an empty value, found false and no error text: absence is not a
        // failure.
        QCOMPARE(dm->ConfigValue(QStringLiteral("Backup"), &found, &error), QString());
        QVERIFY2(!found && error.isEmpty(), qPrintable(error));

        QVERIFY2(dm->SetConfigValue(QStringLiteral("Backup"), QStringLiteral("/srv/a"), &error), qPrintable(error));
        // The second set overwrites the same row, so the count below stays 1.
        QVERIFY(dm->SetConfigValue(QStringLiteral("Backup"), QStringLiteral("/srv/b")));
        QCOMPARE(scalar("SELECT count(*) FROM Str_Config WHERE xValue = 'Backup'").toInt(), 1);
        QCOMPARE(dm->ConfigValue(QStringLiteral("Backup"), &found), QStringLiteral("/srv/b"));
        QVERIFY(found);
        // Keys compare as the old server did: case and trailing blanks don't count.
        QCOMPARE(dm->ConfigValue(QStringLiteral("backup  ")), QStringLiteral("/srv/b"));
        // An upper-case key still matches the existing row; counting by lower() proves no second
        // row was made.
        QVERIFY(dm->SetConfigValue(QStringLiteral("BACKUP"), QStringLiteral("/srv/c")));
        QCOMPARE(scalar("SELECT count(*) FROM Str_Config WHERE lower(xValue) = 'backup'").toInt(), 1);
        QCOMPARE(dm->ConfigValue(QStringLiteral("Backup")), QStringLiteral("/srv/c"));
        // A value longer than the column is cut, as the old procedure's variable did.
        QVERIFY(dm->SetConfigValue(QStringLiteral("TstLong"), QString(320, QChar(u'x'))));
        QCOMPARE(dm->ConfigValue(QStringLiteral("TstLong")).size(), 300);
        // Seeded by the base schema.
        QVERIFY(dm->ConfigValue(QStringLiteral("SMS_Enzebat")).contains(QStringLiteral("*ن*")));
    }

    void dashboardReadsMissingStatesAsZero()
    {
        // Removes the three state keys so the first open sees them missing and reports 0.
        QVERIFY(exec("DELETE FROM Str_Config WHERE lower(xValue) IN ('ivr_status', 'sms_status', 'sms_charj')"));
        const QDateTime now = dmMain->GetServerDate();
        // The range covers today from 00:00 to 23:59:59; of the two calls inserted below only the
        // one stamped now lies inside, giving CountCall 1.
        dm->qrServer->setParam("Ar_DateAz", QDateTime(now.date(), QTime(0, 0)));
        dm->qrServer->setParam("Ar_DateTa", QDateTime(now.date(), QTime(23, 59, 59)));
        QVERIFY2(dm->qrServer->open(), qPrintable(dm->qrServer->lastError()));
        QCOMPARE(dm->qrServer->value("ActiveIVRServer").toInt(), 0);
        QCOMPARE(dm->qrServer->value("ActiveSmsServer").toInt(), 0);
        QCOMPARE(dm->qrServer->value("CountCall").toInt(), 0);

        QVERIFY(dm->SetConfigValue("IVR_Status", "1"));
        // " 2 " reads as 2, so blanks around the stored number are ignored.
        QVERIFY(dm->SetConfigValue("SMS_Status", " 2 "));
        QVERIFY(dm->SetConfigValue("SMS_Charj", "12500"));
        QVERIFY(exec("INSERT INTO Ans_IncomeCall (CallNumber, StartTime) VALUES ('1', clock_timestamp()), "
                     "('2', clock_timestamp() - interval '2 days')"));
        QVERIFY(dm->qrServer->open());
        QCOMPARE(dm->qrServer->value("ActiveIVRServer").toInt(), 1);
        QCOMPARE(dm->qrServer->value("ActiveSmsServer").toInt(), 2);
        QCOMPARE(dm->qrServer->value("CountCall").toInt(), 1);
        // Text that is not a number reads as 0 on the next open.
        dm->SetConfigValue("IVR_Status", "running?");
        QVERIFY(dm->qrServer->open());
        QCOMPARE(dm->qrServer->value("ActiveIVRServer").toInt(), 0);

        QVERIFY2(dm->qrDarSaf->open(), qPrintable(dm->qrDarSaf->lastError()));
        // The charge stored under SMS_Charj is shown inside a fixed text.
        QCOMPARE(dm->qrDarSaf->value("WebSMSCharj").toString(), QStringLiteral("اعتبار 12500 ريال"));
    }

    void smsQueueCounts()
    {
        // Pending rows: feedback 0 or -1 and tries left.
        QVERIFY(exec("DELETE FROM Sms_SMS"));
        QVERIFY(exec("INSERT INTO Sms_SMS (Msg, AutoSendDate, TryNo, TryMax, Send_FeedBack, IsValid) VALUES "
                     "('due now', clock_timestamp() - interval '1 minute', 0, 3, 0, 0),"
                     "('due yesterday', (current_date - 1) + time '08:00', NULL, 3, -1, 0),"
                     "('later today', clock_timestamp() + interval '1 minute', 0, 3, 0, 0),"
                     "('expired', (current_date - 3) + time '08:00', 1, 3, 0, 0),"
                     "('tries used', clock_timestamp() - interval '1 minute', 3, 3, 0, 0),"
                     "('no date', NULL, 0, 3, 0, 0),"
                     "('next', (current_date + 2) + time '08:00', 0, 3, NULL, 0),"
                     "('sent', clock_timestamp(), 1, 3, 3, 1)"));
        QVERIFY(exec("INSERT INTO Sms_RecSMS (Msg, Flag) VALUES ('a', 0), ('b', NULL), ('c', 1)"));
        // "later today" lies ahead, "tries used" has TryNo equal to TryMax, "no date" has no date,
        // "next" has a null feedback and "sent" has feedback 3, which leaves "due now" and "due
        // yesterday" for the 2 below.
        QVERIFY2(dm->qrDarSaf->open(), qPrintable(dm->qrDarSaf->lastError()));
        // "expired" lies three days back, so it is not due; "due yesterday"
        // counts as due and, lying before today, as expired as well.
        QCOMPARE(dm->qrDarSaf->value("CountDarSaf").toInt(), 2);
        QCOMPARE(dm->qrDarSaf->value("CountExpire").toInt(), 2);
        QCOMPARE(dm->qrDarSaf->value("CountDarNext").toInt(), 1);
        QCOMPARE(dm->qrDarSaf->value("CountSend").toInt(), 1);
        QCOMPARE(dm->qrDarSaf->value("SMSNotValid").toInt(), 1);
        // Of the three received rows, Flag 0 and NULL count as unread and Flag 1 does not: 2 of 3.
        QCOMPARE(dm->qrDarSaf->value("NoRead").toInt(), 2);
        QCOMPARE(dm->qrDarSaf->value("RecSMS").toInt(), 3);
    }

    void maintenanceQueries()
    {
        // The name of the current database must match the one TestDatabase created, and the same
        // name is passed to qrCompressDB.
        QVERIFY(dm->qrGetCurDB->open());
        QCOMPARE(dm->qrGetCurDB->value("DataBaseName").toString(), db.name());
        dm->qrCompressDB->setParam("Ar_DataBase", db.name());
        QVERIFY2(dm->qrCompressDB->execute(), qPrintable(dm->qrCompressDB->lastError()));
        QVERIFY(dm->SqlVersion->open());
        // The server version text is exposed as COLUMN1 and starts with "PG ".
        QVERIFY(dm->SqlVersion->value("COLUMN1").toString().startsWith("PG "));
    }

    // --- hierarchy -------------------------------------------------------------------------

    void hierarchyFollowsTheSchool()
    {
        // Locating the first school fills each level below it: years newest first, the active
        // year, one branch, major and grade, then two classes.
        LoginContext().CenterId = center1;
        QVERIFY(dm->qrCenterList->open());
        QVERIFY(dm->qrCenterList->locate("Center_Id", center1));
        QCOMPARE(dm->qrYear->rowCount(), 2);
        QCOMPARE(dm->qrYear->value("xYear").toString(), QStringLiteral("1403"));   // newest first
        QCOMPARE(dm->qrYear->value("ActiveDesc").toString(), QStringLiteral("سال فعال"));
        QCOMPARE(dm->qrActiveYear->rowCount(), 1);
        QCOMPARE(dm->qrShakheList->rowCount(), 1);
        QCOMPARE(dm->qrReshteList->rowCount(), 1);
        QCOMPARE(dm->qrPayeList->rowCount(), 1);
        QCOMPARE(dm->qrClassList->rowCount(), 2);
        QCOMPARE(dm->qrClassList->value("ClassName").toString(), QStringLiteral("101"));
        QCOMPARE(dm->qrClassList->value("ScoreTypeDesc").toString(), QStringLiteral("نمره"));
        // Row 1 is the second class, whose ScoreType 1 gives a different text than the default of
        // row 0.
        QCOMPARE(dm->qrClassList->value(1, "ScoreTypeDesc").toString(), QStringLiteral("توصيفي"));

        // A school without branches empties every level below it.
        QVERIFY(dm->qrCenterList->locate("Center_Id", center2));
        // The second school has one year and no branch, so every list below the years is empty.
        QCOMPARE(dm->qrYear->rowCount(), 1);
        QVERIFY(dm->qrShakheList->isEmpty());
        QVERIFY(dm->qrReshteList->isEmpty());
        QVERIFY(dm->qrPayeList->isEmpty());
        QVERIFY(dm->qrClassList->isEmpty());
    }

    void classMoveReloadsTheListsOfOpenWindows()
    {
        // Class 101 gets one student and class 102 two; the teacher has PersonType 1, no class and
        // the first school as Center_Ref.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Student (Class_ref, Code, Name, Family, PersonType) VALUES "
                                    "(%1, 11, 'a', 'a', 0), (%2, 12, 'b', 'b', 0), (%2, 13, 'c', 'c', 0)")
                         .arg(class1a).arg(class1b)));
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Student (Code, Name, Family, PersonType, Center_Ref) VALUES "
                                    "(14, 't', 'teacher', 1, %1)").arg(center1)));
        LoginContext().CenterId = center1;
        QVERIFY(dm->qrCenterList->open());
        QVERIFY(dm->qrCenterList->locate("Center_Id", center1));

        // No flag: the class list moves alone.
        QVERIFY(dm->qrClassList->locate("Class_Id", class1b));
        QVERIFY(!dm->qrStudentDef->isActive());

        // With StudentListFormOpen set, each move reloads qrStudentDef for the new class: 1 row
        // for 101, then 2 for 102.
        dm->StudentListFormOpen = true;
        QVERIFY(dm->qrClassList->locate("Class_Id", class1a));
        QCOMPARE(dm->qrStudentDef->rowCount(), 1);
        QVERIFY(dm->qrClassList->locate("Class_Id", class1b));
        QCOMPARE(dm->qrStudentDef->rowCount(), 2);

        // The teachers' lessons window wins over the student list.
        dm->TeacherLessonFormOpen = true;
        // Closed first so that isActive below shows the move did not reopen it.
        dm->qrStudentDef->close();
        QVERIFY(dm->qrClassList->locate("Class_Id", class1a));
        QVERIFY(!dm->qrStudentDef->isActive());
        QVERIFY(dm->qrTeacherLessonList->isActive());
        // The teacher lesson list is reloaded for the school in view, the first school.
        QCOMPARE(dm->qrTeacherLessonList->param("Ar_Center_Ref").toInt(), center1);

        // ... and its lesson list takes the grade from the class.
        QVERIFY2(dm->qrLessonList->open(), qPrintable(dm->qrLessonList->lastError()));
        QCOMPARE(dm->qrLessonList->param("Ar_Paye_Ref").toInt(), paye1);
    }

    // --- member numbering ----------------------------------------------------------------------

    void nextCodeAndCard_data()
    {
        // Each member string splits into code, card and a discharge flag; a card of "NULL" becomes
        // an SQL null and a flag of "1" sets OutPutDate.
        QTest::addColumn<QStringList>("members");   // "code|card|discharged"
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("warned");
        QTest::newRow("nobody") << QStringList{} << 1.0 << "1" << false;
        // Codes 5 and 9 give next code 10; cards 7 and 3 give 7 + 1 = 8.
        QTest::newRow("numbers") << QStringList{"5|7|0", "9|3|0"} << 10.0 << "8" << false;
        QTest::newRow("blank and empty cards pass") << QStringList{"5|7|0", "6||0", "8| |0", "9|NULL|0"} << 10.0
                                                   << "8" << false;
        // The card " 41 " is read as 41, so the next card is 42 and the next code 2.
        QTest::newRow("card with blanks around") << QStringList{"1| 41 |0"} << 2.0 << "42" << false;
        // A letter on a current member's card stops card numbering: the card stays empty and one
        // warning is shown, while the code still follows 6 to 7.
        QTest::newRow("letter in a card") << QStringList{"5|7|0", "6|A12|0"} << 7.0 << "" << true;
        QTest::newRow("letter on a discharged member") << QStringList{"5|7|0", "6|A12|1"} << 7.0 << "8" << false;
        // The discharged member's 90 is ignored for cards, giving 8, but his code 6 still counts,
        // giving 7.
        QTest::newRow("discharged cards don't count") << QStringList{"5|7|0", "6|90|1"} << 7.0 << "8" << false;
        QTest::newRow("staff and students share codes") << QStringList{"40|1|0"} << 41.0 << "2" << false;
    }

    void nextCodeAndCard()
    {
        QFETCH(QStringList, members);
        QFETCH(double, code);
        QFETCH(QString, card);
        QFETCH(bool, warned);
        // Clears every member so the expected numbers depend only on this row's list.
        QVERIFY(exec("DELETE FROM Ans_Student"));
        for (const QString &m : members) {
            const QStringList p = m.split(u'|');
            QSqlQuery q;
            q.prepare("INSERT INTO Ans_Student (Class_ref, Code, Name, Family, PersonType, KartNumber, OutPutDate) "
                      "VALUES (?, ?, 'n', 'f', 0, ?, ?)");
            q.addBindValue(class1a);
            q.addBindValue(p[0].toDouble());
            q.addBindValue(p[1] == "NULL" ? QVariant(QMetaType::fromType<QString>()) : QVariant(p[1]));
            // Discharged members get a fixed OutPutDate; the rest bind a null date.
            q.addBindValue(p[2] == "1" ? QVariant(QDateTime(QDate(2024, 1, 1), QTime(8, 0)))
                                       : QVariant(QMetaType::fromType<QDateTime>()));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        // The student list and the teacher list must compute the same code and card, since both
        // draw on the same members.
        for (TDataSet *ds : {dm->qrStudentDef, dm->qrTeacher}) {
            ds->setParam("Ar_Class_Ref", class1a);
            QVERIFY2(ds->open(), qPrintable(ds->lastError()));
            // Opened inside the loop so each dataset's warnings are counted on their own.
            MessageDlgScript::Scope messages;
            QVERIFY(ds->append());
            QCOMPARE(ds->state(), TDataSet::Insert);
            QCOMPARE(ds->value("Code").toDouble(), code);
            QCOMPARE(ds->value("KartNumber").toString(), card);
            QCOMPARE(messages.messages().size(), warned ? 1 : 0);
            if (warned) {
                QCOMPARE(messages.messages().first().message, TDMAnsMain::KartNotNumberMessage());
                QCOMPARE(messages.messages().first().type, mtWarning);
                // After the warning the card field is left null rather than holding text.
                QVERIFY(ds->value("KartNumber").isNull());
            }
            // Cancel drops the pending insert so nothing is saved before the next dataset.
            ds->cancel();
            ds->close();
        }
    }

    void defaultPasswordFollowsTheCodeOnlyWhileInserting()
    {
        // Worked values: 12345 drops its leading digit, giving 2345 * 7 + 1357 = 17772; "7" gives
        // 1406; text with no digits falls back to 1234, giving 9995.
        QCOMPARE(TDMAnsMain::DefaultTelPassword("12345"), QString::number(2345 * 7 + 1357));
        QCOMPARE(TDMAnsMain::DefaultTelPassword("7"), QString::number(7 * 7 + 1357));
        QCOMPARE(TDMAnsMain::DefaultTelPassword("ab"), QString::number(1234 * 7 + 1357));

        QVERIFY(exec("DELETE FROM Ans_Student"));
        dm->qrStudentDef->setParam("Ar_Class_Ref", class1a);
        QVERIFY(dm->qrStudentDef->open());
        QVERIFY(dm->qrStudentDef->append());
        // With no members the new row gets code 1, so its password is 1 * 7 + 1357 = 1364.
        QCOMPARE(dm->qrStudentDef->value("Password").toString(), TDMAnsMain::DefaultTelPassword("1"));
        // While the row is being inserted each new Code recomputes Password.
        dm->qrStudentDef->setValue("Code", 4321.0);
        QCOMPARE(dm->qrStudentDef->value("Password").toString(), TDMAnsMain::DefaultTelPassword("4321"));
        dm->qrStudentDef->setValue("Code", 98765.0);
        QCOMPARE(dm->qrStudentDef->value("Password").toString(), TDMAnsMain::DefaultTelPassword("98765"));
        dm->qrStudentDef->setValue("Name", QStringLiteral("  نام  "));
        dm->qrStudentDef->setValue("Family", QStringLiteral("خانواده "));
        // Posting trims Name and leaves PersonType 0 on a row from the student list.
        QVERIFY(dm->qrStudentDef->post());
        QCOMPARE(dm->qrStudentDef->value("Name").toString(), QStringLiteral("نام"));
        QCOMPARE(dm->qrStudentDef->value("PersonType").toInt(), 0);
        QVERIFY2(dm->qrStudentDef->applyUpdates(), qPrintable(dm->qrStudentDef->lastError()));

        // A saved member's code changes without touching his password.
        const QString saved = dm->qrStudentDef->value("Password").toString();
        // Once the row is saved, a new Code leaves Password unchanged; cancel then drops this
        // edit.
        dm->qrStudentDef->setValue("Code", 5555.0);
        QCOMPARE(dm->qrStudentDef->value("Password").toString(), saved);
        dm->qrStudentDef->cancel();
    }

    void jalaliFieldTexts()
    {
        QVERIFY(exec("DELETE FROM Ans_Student"));
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Student (Class_ref, Code, Name, Family, PersonType, BirthDate) "
                                    "VALUES (%1, 1, 'n', 'f', 0, '2024-03-20 10:30')").arg(class1a)));
        LoginContext().CenterId = center1;
        QVERIFY2(dm->qrStudent->open(), qPrintable(dm->qrStudent->lastError()));
        QCOMPARE(dm->qrStudent->rowCount(), 1);
        // The expected text comes from DateToJalaliStr, and FieldText must agree with the query's
        // BirthDate_Shamsi column.
        const QString expected = DateToJalaliStr(QDateTime(QDate(2024, 3, 20), QTime(10, 30)));
        QCOMPARE(dm->FieldText(dm->qrStudent, 0, "BirthDate"), expected);
        QCOMPARE(dm->qrStudent->value("BirthDate_Shamsi").toString(), expected);
        // A null OutPutDate gives whatever DateToJalaliStr returns for an invalid date.
        QCOMPARE(dm->FieldText(dm->qrStudent, 0, "OutPutDate"), DateToJalaliStr(QDateTime()));
        // Valid Jalali text is converted back into BirthDate; month 13 is rejected and
        // SetFieldText returns false.
        QVERIFY(dm->SetFieldText(dm->qrStudent, "BirthDate", QStringLiteral("1390/07/05")));
        QCOMPARE(dm->qrStudent->value("BirthDate").toDateTime().date(), JalaliStrToDate("1390/07/05").date());
        QVERIFY(!dm->SetFieldText(dm->qrStudent, "BirthDate", QStringLiteral("1390/13/05")));
        dm->qrStudent->cancel();

        QVERIFY(dm->qrLog->open());
        // The field name is matched without regard to case, and TimeShown fields are shown as
        // hh:mm, as the pattern below requires.
        QCOMPARE(dm->fieldTextKind(dm->qrLog, "logtime"), TDMAnsMain::TimeShown);
        const QString t = dm->FieldText(dm->qrLog, 0, "LogTime");
        QVERIFY2(QRegularExpression("^\\d\\d:\\d\\d$").match(t).hasMatch(), qPrintable(t));
    }

    void everySharedQueryOfTheBaseSchemaOpens()
    {
        // Views of later subsystems are not in the base schema yet.
        const QStringList later = {"qrEnzebatList", "qrShiftList"};
        for (TDataSet *ds : dm->findChildren<TDataSet *>()) {
            if (later.contains(ds->objectName()))
                continue;
            // Each unset parameter gets a value by its name: names with "xDate" or "Time" get
            // "00:00", other "Date" names the current date and time, everything else "0".
            for (const QString &p : ds->paramNames())
                if (!ds->param(p).isValid())
                    ds->setParam(p, p.contains("xDate") || p.contains("Time") ? QVariant(QStringLiteral("00:00"))
                                    : p.contains("Date")                        ? QVariant(QDateTime::currentDateTime())
                                                                                : QVariant(QStringLiteral("0")));
            // Every remaining dataset must open against the base schema; the message names the
            // dataset whose SQL failed.
            QVERIFY2(ds->open(), qPrintable(ds->objectName() + ": " + ds->lastError()));
            ds->close();
        }
    }
};

// Generates the main function that builds a TstDataModules object and runs its private slots in
// order.
QTEST_MAIN(TstDataModules)
#include "tst_datamodules.moc"
