#include "SqlBatchRunner.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

QStringList TSqlBatchRunner::splitBatches(const QString &text)
{
    QStringList batches;
    QStringList current;
    const auto flush = [&] {
        const QString batch = current.join(QLatin1Char('\n')).trimmed();
        if (!batch.isEmpty())
            batches.append(batch);
        current.clear();
    };
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0)
            flush();
        else
            current.append(line);
    }
    flush();
    return batches;
}

TSqlBatchRunner::TSqlBatchRunner(const QSqlDatabase &db)
    : m_db(db)
{
}

// libpq's own connection behind the driver, or null when the connection is
// closed or not a PostgreSQL one.
static PGconn *pgConnection(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// Sends one text (any number of statements) and reads the result of every
// statement: Qt's driver reads only the first, so a later statement's error
// would pass for success. The server stops at the first failing statement
// and, outside a transaction block, rolls the whole text back.
static bool execText(PGconn *conn, const QString &sql, QString *error)
{
    if (!PQsendQuery(conn, sql.toUtf8().constData())) {
        *error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        return false;
    }
    QString message;
    while (PGresult *result = PQgetResult(conn)) {
        switch (PQresultStatus(result)) {
        case PGRES_COMMAND_OK:
        case PGRES_TUPLES_OK:
        case PGRES_EMPTY_QUERY:
            break;
        case PGRES_COPY_IN:
            // Nothing can feed a COPY from a script: end it as failed.
            PQputCopyEnd(conn, "COPY FROM STDIN cannot be fed from a script");
            break;
        case PGRES_COPY_OUT: {
            char *row = nullptr;
            while (PQgetCopyData(conn, &row, 0) > 0)
                PQfreemem(row);
            break;
        }
        default:
            if (message.isEmpty())
                message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            if (message.isEmpty())
                message = QString::fromUtf8(PQresStatus(PQresultStatus(result)));
            break;
        }
        PQclear(result);
    }
    if (message.isEmpty())
        return true;
    *error = message;
    return false;
}

bool TSqlBatchRunner::execBatch(const QString &sql, QString *error)
{
    PGconn *conn = pgConnection(m_db);
    if (!conn) {
        *error = QStringLiteral("no open PostgreSQL connection");
        return false;
    }
    if (!m_savepoints)
        return execText(conn, sql, error);
    if (!execText(conn, QStringLiteral("SAVEPOINT tlv_batch"), error))
        return false;
    if (execText(conn, sql, error)) {
        QString ignored;
        execText(conn, QStringLiteral("RELEASE SAVEPOINT tlv_batch"), &ignored);
        return true;
    }
    QString ignored;
    execText(conn, QStringLiteral("ROLLBACK TO SAVEPOINT tlv_batch"), &ignored);
    execText(conn, QStringLiteral("RELEASE SAVEPOINT tlv_batch"), &ignored);
    return false;
}

// A batch of nothing but comments is nothing to run (the server answers it
// with an empty result that the driver takes for an error).
static bool commentsOnly(const QString &batch)
{
    for (const QString &line : batch.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(QLatin1String("--")))
            return false;
    }
    return true;
}

bool TSqlBatchRunner::run(const QString &text)
{
    m_errorText.clear();
    m_batches = 0;
    m_failed = 0;
    for (const QString &batch : splitBatches(text)) {
        if (commentsOnly(batch))
            continue;
        ++m_batches;
        QString error;
        if (!execBatch(batch, &error)) {
            ++m_failed;
            m_errorText += error + QStringLiteral("\r\n");
        }
    }
    return m_failed == 0;
}
