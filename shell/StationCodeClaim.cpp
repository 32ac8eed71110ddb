#include "StationCodeClaim.h"

#include <QSqlError>
#include <QSqlQuery>

namespace StationCodeClaim {

namespace {
// The first key of the two-part advisory locks that hold station codes;
// other locks of the station use other first keys.
constexpr int StationCodeLocks = 0x54560001;

QString candidate(const QString &address, int n)
{
    return n == 1 ? address : address + QLatin1Char('-') + QString::number(n);
}
}

QString claim(const QSqlDatabase &db, const QString &address, QString *error)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?, hashtext(?))"))) {
        if (error)
            *error = q.lastError().text();
        return QString();
    }
    // A session that holds a code already gets it again: advisory locks
    // of one session stack.
    for (int n = 1; n <= MaxStations; ++n) {
        const QString code = candidate(address, n);
        q.bindValue(0, StationCodeLocks);
        q.bindValue(1, code);
        if (!q.exec() || !q.next()) {
            if (error)
                *error = q.lastError().text();
            return QString();
        }
        if (q.value(0).toBool())
            return code;
    }
    if (error)
        *error = QStringLiteral("every station code of %1 is held by a running station").arg(address);
    return QString();
}

void release(const QSqlDatabase &db, const QString &code)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT pg_advisory_unlock(?, hashtext(?))"));
    q.addBindValue(StationCodeLocks);
    q.addBindValue(code);
    q.exec();
}

}
