#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

#include "AnsSdiDM.h"
#include "DataSet.h"
#include "FrmAnsCenterYear.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "MainShutdown.h"
#include "SqlCommand.h"
#include "StationCodeClaim.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using TestSupport::exec;
using TestSupport::scalar;

// Stations on one machine keep apart: each running station holds its code on
// its own database session. The fixture is three sessions of the test
// database, as three copies of the station on a machine whose address is
// 10.9.8.7 would have: the default connection (station A) and two more.
class TstStationCodeClaim : public QObject
{
    Q_OBJECT
    TestDatabase db;
    const QString address = QStringLiteral("10.9.8.7");
    const int yearId = 1;

    static QSqlDatabase session(const QString &name)
    {
        QSqlDatabase s = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), name);
        return s.open() ? s : QSqlDatabase();
    }
    static int rowsOf(const char *table, const QString &code)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE StationCode = ?").arg(QLatin1String(table)));
        q.addBindValue(code);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    // What a station does at start-up with its code: is anything left of a
    // run that did not exit properly, then publish its commands and write its
    // login row.
    bool startStation(const QString &code, bool *leftOver)
    {
        LoginContext().StationCode = code;
        TDMAnsSdi sdi;
        sdi.QRAction->setParam(QStringLiteral("Ar_StationCode"), code);
        if (!sdi.QRAction->open())
            return false;
        *leftOver = !sdi.QRAction->isEmpty();
        sdi.QRAction->close();
        sdi.QrDelAction->setParam(QStringLiteral("Ar_StationCode"), code);
        if (!sdi.QrDelAction->execute())
            return false;
        for (int serial = 1; serial <= 3; ++serial) {
            sdi.QrInsAction->setParam(QStringLiteral("STATIONCODE"), code);
            sdi.QrInsAction->setParam(QStringLiteral("SERIALNUM"), serial);
            sdi.QrInsAction->setParam(QStringLiteral("ACTNAME"), QStringLiteral("Act%1").arg(serial));
            sdi.QrInsAction->setParam(QStringLiteral("CAPTION"), QStringLiteral("c"));
            sdi.QrInsAction->setParam(QStringLiteral("CATEGORY"), QStringLiteral("c"));
            sdi.QrInsAction->setParam(QStringLiteral("TAGLEVEL"), 1);
            if (!sdi.QrInsAction->execute())
                return false;
        }
        return TFrmAnsCenterYear::RegisterStationSession(yearId);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(exec(QStringLiteral("INSERT INTO Lev_User (UserLogName, UserPass, UserOrGrp) VALUES ('station', 'x', 0)")));
        LoginContext().UserId = scalar(QStringLiteral("SELECT User_Id FROM Lev_User WHERE UserLogName = 'station'")).toInt();
        QVERIFY(LoginContext().UserId > 0);
    }

    void secondStationTakesItsOwnCode()
    {
        QSqlDatabase b = session(QStringLiteral("station_b"));
        QSqlDatabase c = session(QStringLiteral("station_c"));
        QVERIFY(b.isOpen() && c.isOpen());
        QString error;
        const QString codeA = StationCodeClaim::claim(QSqlDatabase::database(), address, &error);
        QCOMPARE(codeA, address);
        const QString codeB = StationCodeClaim::claim(b, address, &error);
        QCOMPARE(codeB, address + QStringLiteral("-2"));
        QCOMPARE(StationCodeClaim::claim(c, address, &error), address + QStringLiteral("-3"));
        // Asking again on a session gives the code it holds.
        QCOMPARE(StationCodeClaim::claim(b, address, &error), codeB);
        // Another machine's address is its own.
        QCOMPARE(StationCodeClaim::claim(c, QStringLiteral("10.9.8.70"), &error), QStringLiteral("10.9.8.70"));

        // Both start: neither finds rows of the other as its own leftovers.
        bool leftOver = true;
        QVERIFY(startStation(codeA, &leftOver));
        QVERIFY(!leftOver);
        QVERIFY(startStation(codeB, &leftOver));
        QVERIFY(!leftOver);
        QCOMPARE(rowsOf("Lev_StationAct", codeA), 3);
        QCOMPARE(rowsOf("Lev_StationAct", codeB), 3);
        QCOMPARE(rowsOf("Lev_StationStat", codeA), 1);
        QCOMPARE(rowsOf("Lev_StationStat", codeB), 1);

        // A's exit deletes its own published commands only.
        LoginContext().StationCode = codeA;
        QVERIFY(MainShutdown::Close(nullptr, {}));
        QCOMPARE(rowsOf("Lev_StationAct", codeA), 0);
        QCOMPARE(rowsOf("Lev_StationAct", codeB), 3);

        // When B's station ends (its session goes), the next copy takes its
        // code and rightly finds what B left behind.
        b.close();
        QSqlDatabase d = session(QStringLiteral("station_d"));
        QCOMPARE(StationCodeClaim::claim(d, address, &error), codeB);
        QVERIFY(startStation(codeB, &leftOver));
        QVERIFY(leftOver);
        d.close();
        c.close();
    }

    // A commit the server refuses (here a check deferred to the commit) is
    // said like any other failure of the login row, and writes nothing.
    void refusedCommitIsReported()
    {
        const QString code = QStringLiteral("10.9.8.99");
        LoginContext().StationCode = code;
        QVERIFY(exec(QStringLiteral(
            "CREATE FUNCTION tst_refuse_at_commit() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN RAISE EXCEPTION 'refused at commit'; END $$")));
        QVERIFY(exec(QStringLiteral(
            "CREATE CONSTRAINT TRIGGER tst_refuse_at_commit AFTER INSERT ON Lev_StationStat "
            "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION tst_refuse_at_commit()")));
        const auto dropTrigger = qScopeGuard([] {
            exec(QStringLiteral("DROP TRIGGER IF EXISTS tst_refuse_at_commit ON Lev_StationStat"));
            exec(QStringLiteral("DROP FUNCTION IF EXISTS tst_refuse_at_commit()"));
        });
        MessageDlgScript::Scope answers;
        QVERIFY(!TFrmAnsCenterYear::RegisterStationSession(yearId));
        QCOMPARE(answers.texts().size(), 1);
        QVERIFY2(answers.texts().first().contains(QStringLiteral("refused at commit")), qPrintable(answers.texts().first()));
        QCOMPARE(rowsOf("Lev_StationStat", code), 0);
        // The connection is out of the failed transaction and goes on.
        QVERIFY(QSqlDatabase::database().transaction());
        QVERIFY(QSqlDatabase::database().rollback());
    }
};

QTEST_MAIN(TstStationCodeClaim)
#include "tst_stationcodeclaim.moc"
