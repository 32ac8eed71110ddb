#pragma once
#include <libpq-fe.h>

class QSqlDatabase;

// Whether the connection is inside a transaction block, whether that block
// has already failed, or whether a statement is still running on it, read
// from the PostgreSQL driver's own connection. PQTRANS_UNKNOWN when the
// connection is closed or is not a PostgreSQL one.
PGTransactionStatusType PgTransactionStatus(const QSqlDatabase &db);
