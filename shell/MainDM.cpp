/*
 * Prepares the station's default PostgreSQL connection and its two shared queries, and publishes
 * the instance through the global DMMain. The constructor only sets up the connection and its
 * time-outs; Connect opens it from the settings file, after which GetServerDate and GetNextId run
 * on it. QrFindUserSys takes its station code from LoginContext just before each open.
 */
#include "MainDM.h"

#include "DataSet.h"
#include "LoginContext.h"
#include "SysUtil.h"

#include <QSqlError>
#include <QSqlQuery>

TDMMain *DMMain = nullptr;

TDMMain::TDMMain(QObject *parent)
    : QObject(parent)
{
    // An existing default connection is reused without being opened (database(name, false));
    // otherwise a closed QPSQL one is added.
    const QString name = QString::fromLatin1(QSqlDatabase::defaultConnection);
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // Options are set only on a closed connection, where they apply at the next open. With the
    // constants the string reads connect_timeout=120;options='-c statement_timeout=500s'.
    if (!db.isOpen())
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;options='-c statement_timeout=%2s'")
                                 .arg(ConnectionTimeout)
                                 .arg(CommandTimeout));

    QrDate = new TDataSet(this);
    QrDate->setObjectName(QStringLiteral("QrDate"));
    QrDate->setSql({QStringLiteral("SELECT clock_timestamp()::timestamp(3) AS DateServer")});

    QrFindUserSys = new TDataSet(this);
    QrFindUserSys->setObjectName(QStringLiteral("QrFindUserSys"));
    QrFindUserSys->setSql({
        QStringLiteral("SELECT s.System_Id, s.BplPath, s.RepPath, s.ImagePath, st.User_Ref, st.StationCode,"),
        QStringLiteral("       s.PatientPicPath, s.PicPath1, s.PicPath2, e.EmpName, e.EmpFamily"),
        QStringLiteral("  FROM Str_System s"),
        QStringLiteral("  JOIN Lev_StationStat st ON st.System_Ref = s.System_Id"),
        QStringLiteral("  JOIN Lev_User u ON u.User_id = st.User_Ref"),
        QStringLiteral("  JOIN Prs_Employment e ON e.Employment_Id = u.Employment_Ref"),
        QStringLiteral(" WHERE st.StationCode = :Ar_StationCode"),
    });
    connect(QrFindUserSys, &TDataSet::beforeOpen, this, &TDMMain::QrFindUserSysBeforeOpen);

    // Set last, after the queries exist, so code reaching DMMain finds a complete module.
    DMMain = this;
}

TDMMain::~TDMMain()
{
    // Cleared only while it still points here, so deleting an older instance never unregisters a
    // newer one.
    if (DMMain == this)
        DMMain = nullptr;
}

QSqlDatabase TDMMain::HisDB()
{
    return QSqlDatabase::database(QString::fromLatin1(QSqlDatabase::defaultConnection), false);
}

bool TDMMain::Connect(const QString &fileName)
{
    QSqlDatabase db = HisDB();
    return ConnectFromIni(db, QStringLiteral("DataBase"), fileName);
}

QDateTime TDMMain::GetServerDate(QString *error)
{
    // Closed first so that open() runs the query again instead of keeping an earlier row.
    QrDate->close();
    // An open failure and an empty result both return a null QDateTime; error is written only when
    // the caller passed one.
    if (!QrDate->open() || QrDate->isEmpty()) {
        if (error)
            *error = QrDate->lastError();
        return {};
    }
    const QDateTime now = QrDate->value(QStringLiteral("DateServer")).toDateTime();
    QrDate->close();
    return now;
}

int TDMMain::GetNextId(const QString &tableName, QString *error)
{
    QSqlQuery q(HisDB());
    // The table name is bound as a parameter, not spliced into the SQL text.
    q.prepare(QStringLiteral("SELECT MaxId FROM GetNextId(?)"));
    q.addBindValue(tableName);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return 0;
    }
    // A value that cannot be converted also gives 0, the same as the failure result.
    return q.value(0).toInt();
}

void TDMMain::QrFindUserSysBeforeOpen()
{
    QrFindUserSys->setParam(QStringLiteral("Ar_StationCode"), LoginContext().StationCode);
}
