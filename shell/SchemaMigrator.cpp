#include "SchemaMigrator.h"

#include "BaseDatabase.h"
#include "SqlBatchRunner.h"

#include <QFile>
#include <QRegularExpression>

#include <QSqlError>
#include <QSqlQuery>

TSchemaMigrator::TSchemaMigrator(const TDMUpdate &scripts, const QSqlDatabase &db)
    : m_scripts(scripts)
    , m_db(db)
{
}

bool TSchemaMigrator::readVersion(TDbVersion *version, QString *error) const
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT Major, Minor, Release, Build FROM DATABASEVER()")) || !q.next()
        || q.value(0).isNull() || q.value(1).isNull()) {
        if (error)
            *error = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("no version row");
        return false;
    }
    version->major = q.value(0).toInt();
    version->minor = q.value(1).toInt();
    version->release = q.value(2).toInt();
    version->build = q.value(3).toInt();
    // The stamp's column comes with the last script: read as a row, so a
    // database from before it reads as "not known".
    version->definitions.clear();
    if (q.exec(QStringLiteral("SELECT to_jsonb(v) ->> 'definitions' FROM Str_DbVersion v")) && q.next())
        version->definitions = q.value(0).toString();
    return true;
}

TSchemaMigrator::Plan TSchemaMigrator::plan(const TDbVersion &version, QStringList *keys) const
{
    const QStringList list = m_scripts.FileVersion();
    const qsizetype programIndex = list.size() - 1;
    const qsizetype dbIndex = list.indexOf(version.key());
    if (keys)
        keys->clear();
    // A version the list lacks can only come from a later program.
    if (dbIndex < 0 || dbIndex > programIndex)
        return Plan::Newer;
    if (dbIndex == programIndex) {
        if (!version.definitions.isEmpty() && version.definitions == m_scripts.definitionsDigest())
            return Plan::UpToDate;
        if (keys)
            *keys = list.mid(programIndex);
        return Plan::Upgrade;
    }
    if (keys)
        *keys = list.mid(dbIndex + 1);
    return Plan::Upgrade;
}

TSchemaMigrator::Outcome TSchemaMigrator::runScript(const QString &key, QString *errorText)
{
    if (errorText)
        errorText->clear();
    QString text;
    int major, minor, release, build;
    if (!m_scripts.script(key, &text) || !TDMUpdate::versionNumbers(key, &major, &minor, &release, &build))
        return Outcome::Missing;

    const auto fail = [&](const QString &message) {
        if (errorText)
            *errorText += message;
        m_db.rollback();
        return Outcome::Failed;
    };
    if (!m_db.transaction())
        return fail(m_db.lastError().text() + QStringLiteral("\r\n"));

    TSqlBatchRunner runner(m_db);
    runner.setUseSavepoints(true);
    // A script's notices ("already exists, skipping" of what it finds in
    // place) are no news.
    QSqlQuery(m_db).exec(QStringLiteral("SET LOCAL client_min_messages = warning"));
    // The base statements of the tables the script creates through
    // tlv_table(), in a table of the session for the transaction's length.
    static const QRegularExpression tableWanted(QStringLiteral("tlv_table\\(\\s*'(\\w+)'"));
    for (auto it = tableWanted.globalMatch(text); it.hasNext();) {
        const QString table = it.next().captured(1);
        QString statement;
        if (!m_scripts.baseTable(table, &statement))
            continue;   // tlv_table() then names it in its error
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS tlv_base_table "
                                   "(name text PRIMARY KEY, statement text NOT NULL) ON COMMIT DROP")))
            return fail(q.lastError().text() + QStringLiteral("\r\n"));
        q.prepare(QStringLiteral("INSERT INTO pg_temp.tlv_base_table (name, statement) VALUES (lower(?), ?) "
                                 "ON CONFLICT (name) DO NOTHING"));
        q.addBindValue(table);
        q.addBindValue(statement);
        if (!q.exec())
            return fail(q.lastError().text() + QStringLiteral("\r\n"));
    }
    QString prelude;
    if (m_scripts.prelude(&prelude) && !runner.run(prelude))
        return fail(runner.errorText());
    if (!runner.run(text))
        return fail(runner.errorText());

    // What the script changed may have taken views with it: the definitions
    // are current again only when they have landed after it.
    if (!runner.run(QStringLiteral(
            "DO $$ BEGIN\n"
            "  IF EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = 'str_dbversion'::regclass\n"
            "                AND attname = 'definitions' AND NOT attisdropped) THEN\n"
            "    UPDATE Str_DbVersion SET Definitions = NULL;\n"
            "  END IF;\n"
            "END $$")))
        return fail(runner.errorText());

    // The stamped version never goes back: a database that another station
    // has meanwhile brought past this script keeps its version, and this
    // script's work is undone.
    QSqlQuery stamp(m_db);
    stamp.prepare(QStringLiteral("UPDATE Str_DbVersion SET Major = ?, Minor = ?, Release = ?, Build = ?"
                                 " WHERE (COALESCE(Major, 0), COALESCE(Minor, 0), COALESCE(Release, 0), COALESCE(Build, 0))"
                                 "    <= (?, ?, ?, ?)"));
    for (int round = 0; round < 2; ++round) {
        stamp.addBindValue(major);
        stamp.addBindValue(minor);
        stamp.addBindValue(release);
        stamp.addBindValue(build);
    }
    if (!stamp.exec())
        return fail(stamp.lastError().text() + QStringLiteral("\r\n"));
    if (stamp.numRowsAffected() != 1)
        return fail(QStringLiteral("the database already stands at a later version than %1.%2 (or has no version row)")
                        .arg(major)
                        .arg(minor)
                    + QStringLiteral("\r\n"));
    if (!m_db.commit())
        return fail(m_db.lastError().text() + QStringLiteral("\r\n"));
    return Outcome::Done;
}

namespace {
// The two keys of the advisory lock that one upgrading station holds.
constexpr int UpgradeLockClass = 0x54560002;
constexpr int UpgradeLockObject = 1;
}

TSchemaMigrator::LockResult TSchemaMigrator::tryLockUpgrade(QString *error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"));
    q.addBindValue(UpgradeLockClass);
    q.addBindValue(UpgradeLockObject);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return LockResult::Failed;
    }
    return q.value(0).toBool() ? LockResult::Locked : LockResult::Busy;
}

void TSchemaMigrator::unlockUpgrade()
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"));
    q.addBindValue(UpgradeLockClass);
    q.addBindValue(UpgradeLockObject);
    q.exec();
}

TSchemaMigrator::Outcome TSchemaMigrator::applyDefinitions(QString *errorText)
{
    if (errorText)
        errorText->clear();
    QByteArray text;
    const QStringList files = m_scripts.definitionFiles();
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (errorText)
                *errorText = path + QStringLiteral(": ") + file.errorString();
            return Outcome::Missing;
        }
        // Each file ends its last statement; the separator keeps a file
        // without a final semicolon from running into the next one.
        text += file.readAll() + "\n;\n";
    }
    // The digest is hex digits only.
    text += "UPDATE Str_DbVersion SET Definitions = '" + m_scripts.definitionsDigest().toLatin1() + "';\n";
    QString message;
    if (!TBaseDatabase::runScript(m_db, text, &message)) {
        if (errorText)
            *errorText = message + QStringLiteral("\r\n");
        return Outcome::Failed;
    }
    return Outcome::Done;
}

bool TSchemaMigrator::runAll(const QStringList &keys, const ScriptReport &onScript)
{
    for (const QString &key : keys) {
        QString errorText;
        const Outcome outcome = runScript(key, &errorText);
        if (onScript)
            onScript(key, outcome, errorText);
        if (outcome != Outcome::Done)
            return false;
    }
    QString errorText;
    const Outcome outcome = applyDefinitions(&errorText);
    if (onScript)
        onScript(QString(), outcome, errorText);
    return outcome == Outcome::Done;
}
