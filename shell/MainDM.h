#pragma once
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class TDataSet;

// TDMMain owns the station's one database connection, HisDB, and the server
// clock that the whole system takes "now" from.
//
// HisDB is Qt SQL's default connection (QSqlDatabase::defaultConnection), so
// every TDataSet and TSqlCommand of the station, on every window and data
// module, uses it without naming it: windows never pass a connection around.
// Code that needs the QSqlDatabase itself (a plain QSqlQuery, the batch
// runners) takes DMMain->HisDB() or QSqlDatabase::database().
//
// Creating the module never opens the connection: the start-up opens it with
// ConnectFromIni(db, "DataBase", "InitPrg.ini"), which puts the values of the
// settings file on it. The module gives the connection its time-outs: a
// connection attempt gives up after 120 seconds, a statement after 500.
class TDMMain : public QObject
{
    Q_OBJECT
public:
    static constexpr int ConnectionTimeout = 120;   // seconds
    static constexpr int CommandTimeout = 500;      // seconds

    // Adds the (closed) QPSQL connection when there is none yet; an existing
    // default connection is kept as it is, open or not.
    explicit TDMMain(QObject *parent = nullptr);
    ~TDMMain() override;

    static QSqlDatabase HisDB();

    // Opens HisDB with the DataBase section of the settings file beside the
    // program ("InitPrg.ini"; Server "." is the local server's socket). False
    // when the file is missing or the server refuses; nothing is shown.
    bool Connect(const QString &fileName = QStringLiteral("InitPrg.ini"));

    // The database server's current date and time, read afresh on every call
    // (clock_timestamp(), which moves inside a transaction too). A null value,
    // and *error set, when the server can't be read.
    QDateTime GetServerDate(QString *error = nullptr);

    // The next value of a named id counter of the database (procedure
    // GetNextId); 0 and *error set on failure.
    int GetNextId(const QString &tableName, QString *error = nullptr);

    // "SELECT clock_timestamp() AS DateServer": the clock query.
    TDataSet *QrDate = nullptr;
    // The user registered for this station's code, with the system's folders;
    // its parameter Ar_StationCode is set on every open.
    TDataSet *QrFindUserSys = nullptr;

private:
    void QrFindUserSysBeforeOpen();
};

// The one instance while it exists (created first at start-up, freed last).
extern TDMMain *DMMain;
