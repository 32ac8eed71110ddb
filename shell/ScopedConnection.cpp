/*
 * Each instance owns a connection under a name no other instance uses, cloned from an existing
 * connection or built for the QPSQL driver from an address. db() looks it up by that name without
 * opening it, and the destructor removes the name again.
 */
#include "ScopedConnection.h"
#include "DbBackup.h"

#include <QAtomicInteger>
#include <QSqlError>

QString TScopedConnection::uniqueName()
{
    // Atomic, so names made on different threads never repeat.
    static QAtomicInteger<int> serial;
    return QStringLiteral("scoped_connection_%1").arg(serial.fetchAndAddRelaxed(1));
}

TScopedConnection::TScopedConnection(const QSqlDatabase &source, const QString &database)
    : m_name(uniqueName())
{
    QSqlDatabase db = QSqlDatabase::cloneDatabase(source, m_name);
    if (!database.isNull())
        db.setDatabaseName(database);
}

TScopedConnection::TScopedConnection(const TDbAddress &address, const QString &database)
    : m_name(uniqueName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    address.applyTo(db);
    db.setDatabaseName(database);
}

TScopedConnection::~TScopedConnection()
{
    {
        // The handle is dropped at the end of this inner scope, before removeDatabase, which
        // expects no copy of the connection to be alive.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool TScopedConnection::open(QString *error)
{
    QSqlDatabase d = db();
    if (d.open())
        return true;
    if (error)
        *error = d.lastError().text();
    return false;
}
