#include "BaseDatabase.h"

#include "DMUpdate.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A private connection with `server`'s settings to `database`, closed and
// removed when it goes out of scope.
class ScopedConnection
{
public:
    ScopedConnection(const QSqlDatabase &server, const QString &database)
    {
        static QAtomicInteger<int> serial;
        m_name = QStringLiteral("base_database_%1").arg(serial.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::cloneDatabase(server, m_name);
        db.setDatabaseName(database);
    }
    ~ScopedConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool open(QString *error)
    {
        QSqlDatabase d = db();
        if (d.open())
            return true;
        setError(error, d.lastError().text());
        return false;
    }

private:
    QString m_name;
};

// The maintenance database of the server; template1 where postgres is gone.
bool openMaintenance(ScopedConnection &primary, ScopedConnection &fallback, QSqlDatabase *out, QString *error)
{
    if (primary.open(error)) {
        *out = primary.db();
        return true;
    }
    if (fallback.open(nullptr)) {
        *out = fallback.db();
        return true;
    }
    return false;
}

} // namespace

QString TBaseDatabase::QuoteIdentifier(const QString &name)
{
    // Always quoted, whatever the name looks like: the driver's own quoting
    // passes a name that already starts and ends with a quote as it stands
    // and splits one with a dot into two names.
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList TBaseDatabase::scriptFiles()
{
    const QDir dir(QStringLiteral(":/migration/base"));
    QStringList files;
    const QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        files << dir.filePath(name);
    return files + TDMUpdate().definitionFiles();
}

bool TBaseDatabase::runScript(const QSqlDatabase &db, const QByteArray &text, QString *error)
{
    // The text goes to the server as one simple query, through libpq itself:
    // the server runs its statements in order and stops at the first error,
    // which PQexec reports (Qt's driver misses an error after the first
    // statement of a text).
    PGconn *conn = nullptr;
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    // The driver's handle is libpq's connection (its type name is the
    // struct's, "pg_conn*", or the typedef's).
    if (handle.isValid()
        && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0))
        conn = *static_cast<PGconn *const *>(handle.constData());
    if (!conn) {
        setError(error, QStringLiteral("no open PostgreSQL connection"));
        return false;
    }
    const auto run = [conn](const char *sql, QString *message) {
        PGresult *result = PQexec(conn, sql);
        const ExecStatusType status = PQresultStatus(result);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
        if (!ok && message)
            *message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
        PQclear(result);
        return ok;
    };
    QString message;
    // Notices ("does not exist, skipping" of a DROP ... IF EXISTS that
    // re-applied definitions say on a new database) are no news.
    if (!run("BEGIN; SET LOCAL client_min_messages = warning", &message)) {
        setError(error, message);
        return false;
    }
    if (!run(text.constData(), &message) || !run("COMMIT", &message)) {
        run("ROLLBACK", nullptr);
        setError(error, message);
        return false;
    }
    return true;
}

bool TBaseDatabase::applyBaseSchema(const QSqlDatabase &db, QString *error)
{
    const QStringList files = scriptFiles();
    if (files.isEmpty()) {
        setError(error, QStringLiteral("the base schema is missing from the program"));
        return false;
    }
    // The files' commits need not wait for the disk one by one: the last,
    // synchronous commit below flushes them all together before the
    // database is reported ready.
    QSqlQuery session(db);
    session.exec(QStringLiteral("SET synchronous_commit = off"));
    for (const QString &path : files) {
        const QString fileName = QFileInfo(path).fileName();
        QFile file(path);
        QString message;
        if (!file.open(QIODevice::ReadOnly))
            message = file.errorString();
        else if (runScript(db, file.readAll(), &message))
            continue;
        session.exec(QStringLiteral("RESET synchronous_commit"));
        setError(error, QStringLiteral("%1: %2").arg(fileName, message));
        return false;
    }
    session.exec(QStringLiteral("RESET synchronous_commit"));
    // The definitions are stamped current (their digest is hex digits only)
    // by this last, synchronous commit.
    QString message;
    if (!runScript(db, "UPDATE Str_DbVersion SET Definitions = '" + TDMUpdate().definitionsDigest().toLatin1() + "'",
                   &message)) {
        setError(error, message);
        return false;
    }
    return true;
}

bool TBaseDatabase::databaseExists(const QSqlDatabase &server, const QString &name, bool *exists, QString *error)
{
    ScopedConnection primary(server, QStringLiteral("postgres"));
    ScopedConnection fallback(server, QStringLiteral("template1"));
    QSqlDatabase admin;
    if (!openMaintenance(primary, fallback, &admin, error))
        return false;
    QSqlQuery q(admin);
    q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    q.addBindValue(name);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    *exists = q.next();
    return true;
}

bool TBaseDatabase::createDatabase(const QSqlDatabase &server, const QString &name, QString *error)
{
    if (name.trimmed().isEmpty()) {
        setError(error, QStringLiteral("no database name"));
        return false;
    }
    ScopedConnection primary(server, QStringLiteral("postgres"));
    ScopedConnection fallback(server, QStringLiteral("template1"));
    QSqlDatabase admin;
    if (!openMaintenance(primary, fallback, &admin, error))
        return false;
    const QString quoted = QuoteIdentifier(name);
    {
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(quoted))) {
            setError(error, q.lastError().text());
            return false;
        }
    }

    QString schemaError;
    bool applied = false;
    {
        ScopedConnection target(server, name);
        applied = target.open(&schemaError) && applyBaseSchema(target.db(), &schemaError);
    }
    if (applied)
        return true;

    QSqlQuery drop(admin);
    drop.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted));
    setError(error, schemaError);
    return false;
}

TBaseDatabase::Outcome TBaseDatabase::ensureDatabase(const QSqlDatabase &server, const QString &name, QString *error)
{
    bool exists = false;
    if (!databaseExists(server, name, &exists, error))
        return Failed;
    if (exists)
        return Existed;
    return createDatabase(server, name, error) ? Created : Failed;
}
