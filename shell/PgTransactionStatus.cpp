/*
 * Takes the libpq connection out of the Qt driver's handle and asks libpq for its transaction
 * status.
 */
#include "PgTransactionStatus.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

PGTransactionStatusType PgTransactionStatus(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return PQTRANS_UNKNOWN;
    const QVariant handle = db.driver()->handle();
    const char *type = handle.typeName();
    // The handle's type name is checked before the cast; any other driver gives PQTRANS_UNKNOWN.
    if (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0)
        return PQTRANS_UNKNOWN;
    // The QVariant holds a PGconn pointer and data() points at that pointer, so it is dereferenced
    // once.
    PGconn *conn = *static_cast<PGconn *const *>(handle.data());
    return conn ? PQtransactionStatus(conn) : PQTRANS_UNKNOWN;
}
