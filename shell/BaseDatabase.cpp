#include "BaseDatabase.h"
#include "ScopedConnection.h"

#include "DMUpdate.h"
#include "DbRestore.h"

#include <QCryptographicHash>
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

// The maintenance database of the server; template1 where postgres is gone.
bool openMaintenance(TScopedConnection &primary, TScopedConnection &fallback, QSqlDatabase *out, QString *error)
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

bool TBaseDatabase::applyBaseSchema(const QSqlDatabase &db, QString *error, const Progress &progress)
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
    int done = 0;
    for (const QString &path : files) {
        const QString fileName = QFileInfo(path).fileName();
        QFile file(path);
        QString message;
        if (!file.open(QIODevice::ReadOnly))
            message = file.errorString();
        else if (runScript(db, file.readAll(), &message)) {
            if (progress)
                progress(++done, int(files.size()));
            continue;
        }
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
    TScopedConnection primary(server, QStringLiteral("postgres"));
    TScopedConnection fallback(server, QStringLiteral("template1"));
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

QString TBaseDatabase::BuildingName(const QString &name)
{
    // Short enough for any name (identifiers end at 63 bytes), and the same
    // for the same name on every station.
    return QStringLiteral("telvarino_building_")
        + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex().left(16));
}

QString TBaseDatabase::CreationLockKey(const QString &name)
{
    return QStringLiteral("telvarino: create database ") + name;
}

namespace {

// The turn of one station at creating `name`: a session advisory lock on the
// maintenance connection, held until the object goes (or the connection
// dies with its station).
class CreationTurn
{
public:
    CreationTurn(const QSqlDatabase &admin, const QString &name)
        : m_admin(admin)
        , m_key(TBaseDatabase::CreationLockKey(name))
    {
    }
    ~CreationTurn()
    {
        if (m_held) {
            QSqlQuery q(m_admin);
            q.prepare(QStringLiteral("SELECT pg_advisory_unlock(hashtextextended(?, 0))"));
            q.addBindValue(m_key);
            q.exec();
        }
    }
    CreationTurn(const CreationTurn &) = delete;
    CreationTurn &operator=(const CreationTurn &) = delete;

    // Waits for the turn.
    bool take(QString *error)
    {
        QSqlQuery q(m_admin);
        q.prepare(QStringLiteral("SELECT pg_advisory_lock(hashtextextended(?, 0))"));
        q.addBindValue(m_key);
        if (!q.exec()) {
            setError(error, q.lastError().text());
            return false;
        }
        m_held = true;
        return true;
    }

private:
    QSqlDatabase m_admin;
    QString m_key;
    bool m_held = false;
};

bool existsOn(const QSqlDatabase &admin, const QString &name, bool *exists, QString *error)
{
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

void dropDatabase(const QSqlDatabase &admin, const QString &name)
{
    QSqlQuery drop(admin);
    const QString quoted = TBaseDatabase::QuoteIdentifier(name);
    // A killed build's session may linger a moment; FORCE ends it where the
    // role may, else the plain drop waits the server's few seconds for it.
    if (!drop.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted)))
        drop.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted));
}

// Builds `name` whole under its building name and renames it; the caller
// holds the turn and has seen that `name` does not exist.
bool buildDatabase(const QSqlDatabase &server, const QSqlDatabase &admin, const QString &name, QString *error,
                   const TBaseDatabase::Progress &progress)
{
    const QString building = TBaseDatabase::BuildingName(name);
    // What a station that died while building left behind ("does not exist,
    // skipping" is no news).
    QSqlQuery(admin).exec(QStringLiteral("SET client_min_messages = warning"));
    dropDatabase(admin, building);
    // A school's database belongs to the school's role, which its logins act
    // as there (so what one station makes in it is the others' too); a
    // server without school roles leaves it the creator's.
    QString owner;
    {
        QSqlQuery q(admin);
        q.prepare(QStringLiteral("SELECT station_admin.school_owner(?)"));
        q.addBindValue(name);
        if (q.exec() && q.next())
            owner = q.value(0).toString();
    }
    {
        QSqlQuery q(admin);
        QString create = QStringLiteral("CREATE DATABASE %1").arg(TBaseDatabase::QuoteIdentifier(building));
        if (!owner.isEmpty())
            create += QStringLiteral(" OWNER %1").arg(TBaseDatabase::QuoteIdentifier(owner));
        if (!q.exec(create)) {
            setError(error, q.lastError().text());
            return false;
        }
        if (!owner.isEmpty()
            && !q.exec(QStringLiteral("ALTER DATABASE %1 SET role = %2")
                           .arg(TBaseDatabase::QuoteIdentifier(building), TBaseDatabase::QuoteIdentifier(owner)))) {
            setError(error, q.lastError().text());
            dropDatabase(admin, building);
            return false;
        }
    }
    QString schemaError;
    bool applied = false;
    {
        TScopedConnection target(server, building);
        applied = target.open(&schemaError) && TBaseDatabase::applyBaseSchema(target.db(), &schemaError, progress);
    }
    if (applied) {
        QSqlQuery q(admin);
        if (q.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                       .arg(TBaseDatabase::QuoteIdentifier(building), TBaseDatabase::QuoteIdentifier(name))))
            return true;
        schemaError = q.lastError().text();
    }
    dropDatabase(admin, building);
    setError(error, schemaError);
    return false;
}

} // namespace

bool TBaseDatabase::createDatabase(const QSqlDatabase &server, const QString &name, QString *error,
                                   const Progress &progress)
{
    if (name.trimmed().isEmpty()) {
        setError(error, QStringLiteral("no database name"));
        return false;
    }
    TScopedConnection primary(server, QStringLiteral("postgres"));
    TScopedConnection fallback(server, QStringLiteral("template1"));
    QSqlDatabase admin;
    if (!openMaintenance(primary, fallback, &admin, error))
        return false;
    CreationTurn turn(admin, name);
    bool exists = false;
    if (!turn.take(error) || !existsOn(admin, name, &exists, error))
        return false;
    if (exists) {
        setError(error, QStringLiteral("database \"%1\" already exists").arg(name));
        return false;
    }
    return buildDatabase(server, admin, name, error, progress);
}

TBaseDatabase::Outcome TBaseDatabase::ensureDatabase(const QSqlDatabase &server, const QString &name, QString *error,
                                                     const Progress &progress)
{
    if (name.trimmed().isEmpty()) {
        setError(error, QStringLiteral("no database name"));
        return Failed;
    }
    // A server that keeps the station from its postgres database has no
    // restore of the station's to put back; the look below says the rest.
    if (TDbRestore::putBackInService(server, name) == TDbRestore::UnfinishedCopyOnly) {
        setError(error, QStringLiteral("only an unfinished restore of \"%1\" is left").arg(name));
        return UnfinishedRestore;
    }
    TScopedConnection primary(server, QStringLiteral("postgres"));
    TScopedConnection fallback(server, QStringLiteral("template1"));
    QSqlDatabase admin;
    if (!openMaintenance(primary, fallback, &admin, error))
        return Failed;
    bool exists = false;
    if (!existsOn(admin, name, &exists, error))
        return Failed;
    if (exists) {
        // Nobody builds a database that exists: a building copy beside it
        // is what a station that died left behind.
        bool leftover = false;
        if (existsOn(admin, BuildingName(name), &leftover, nullptr) && leftover)
            dropDatabase(admin, BuildingName(name));
        return Existed;
    }
    // Another station may be building it: wait for the turn, then look again.
    CreationTurn turn(admin, name);
    if (!turn.take(error) || !existsOn(admin, name, &exists, error))
        return Failed;
    if (exists)
        return Existed;
    for (const QString &leftover : {TDbRestore::previousName(name), TDbRestore::restoreName(name)}) {
        bool found = false;
        if (!existsOn(admin, leftover, &found, error))
            return Failed;
        if (found) {
            setError(error, QStringLiteral("\"%1\" is missing but \"%2\" exists; no new database is made in its place")
                                .arg(name, leftover));
            return leftover == TDbRestore::restoreName(name) ? UnfinishedRestore : Failed;
        }
    }
    return buildDatabase(server, admin, name, error, progress) ? Created : Failed;
}
