/*
 * Runs a restore as a chain of server statements over one administrative connection: it rebuilds a
 * scratch database from the file, then closes the database in service, locks it and moves the
 * service name to the copy in a single transaction. restore() passes each statement through
 * proceed(), which numbers it and lets the interruption hook stop the run there. Before
 * connections are closed, a failure drops the scratch copy; after that, it unwinds through giveUp.
 * Comments written on databases act as markers that both restore() and putBackInService() read
 * back to judge which copy is whole and which is older. Both functions take the advisory lock on
 * restoreLockKey(), so recovery waits while a restore is in its closing steps.
 */
#include "DbRestore.h"
#include "ScopedConnection.h"

#include "BaseDatabase.h"
#include "DbBackup.h"
#include "ServerOperations.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// What a whole "<name>_restore" and a replaced "<name>_before_restore" say
// of themselves, as comments of the databases (the owner may write them; a
// rename keeps them).
const QString WholeMark = QStringLiteral("telvarino: restored whole");
// The mark records the successor's oid, not its name. After the swap the successor is called
// "<name>", and a later restore gives "<name>" a new oid, so the mark no longer matches and the
// older copy counts as at risk.
QString replacedMark(qint64 successorOid) { return QStringLiteral("telvarino: replaced by database %1").arg(successorOid); }


// Holds one pg_database row as the functions below need it. The defaults describe an absent
// database; allowsConnections defaults to true so that an absent database never looks closed.
struct RestoreDbInfo {
    bool exists = false;
    qint64 oid = 0;
    bool allowsConnections = true;
    QString comment;
};

// Looks a database up by its exact name. An absent database is not an error: the result is true
// with info reset. The result is false only when the query fails, with the message in error when
// one is given.
bool restoreReadInfo(const QSqlDatabase &admin, const QString &name, RestoreDbInfo *info, QString *error)
{
    QSqlQuery q(admin);
    q.prepare(QStringLiteral("SELECT oid, datallowconn, shobj_description(oid, 'pg_database')"
                             "  FROM pg_database WHERE datname = ?"));
    q.addBindValue(name);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    *info = RestoreDbInfo();
    if (q.next()) {
        info->exists = true;
        info->oid = q.value(0).toLongLong();
        info->allowsConnections = q.value(1).toBool();
        info->comment = q.value(2).toString();
    }
    return true;
}

// Runs sql directly when there are no values; otherwise it prepares sql and binds the values by
// position, in order. If prepare fails, ok stays false and exec is skipped, so the error text
// comes from the failed prepare.
bool restoreExec(const QSqlDatabase &admin, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery q(admin);
    bool ok = false;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok && error)
        *error = q.lastError().text();
    return ok;
}

// pg_advisory_lock blocks until the lock is free, so a second caller waits rather than failing.
// The lock is held by the admin session and ends with it, so a restore whose connection is dropped
// leaves it free.
bool restoreLock(const QSqlDatabase &admin, const QString &dbName, bool take, QString *error)
{
    return restoreExec(admin,
                take ? QStringLiteral("SELECT pg_advisory_lock(hashtextextended(?, 0))")
                     : QStringLiteral("SELECT pg_advisory_unlock(hashtextextended(?, 0))"),
                {TDbRestore::restoreLockKey(dbName)}, error);
}

QString restoreQuoted(const QString &name) { return TBaseDatabase::QuoteIdentifier(name); }

// An empty text is written as NULL, which removes the comment. The swap uses this to take the
// whole mark off the database that becomes "<name>".
QString restoreComment(const QString &name, const QString &text)
{
    // The texts are this file's own (letters, digits and blanks).
    return QStringLiteral("COMMENT ON DATABASE %1 IS %2")
        .arg(restoreQuoted(name), text.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + text + QLatin1Char('\''));
}

// Whether "<name>_before_restore" exists without being known older than "<name>".
bool restorePreviousAtRisk(const QSqlDatabase &admin, const QString &dbName, bool *risk, QString *error)
{
    // Both lookups are needed: the previous copy is known older only when its mark names the oid
    // of the database now in service. For example, a mark naming oid 16400 with the current oid
    // 16400 gives no risk, while a current oid of 16512, or no current database at all, gives
    // risk.
    RestoreDbInfo previous, current;
    if (!restoreReadInfo(admin, TDbRestore::previousName(dbName), &previous, error)
        || !restoreReadInfo(admin, dbName, &current, error))
        return false;
    *risk = previous.exists && !(current.exists && previous.comment == replacedMark(current.oid));
    return true;
}

} // namespace

// Stores the address built by TDbAddress::of(station), not the connection itself; every later
// connection is made from that address.
TDbRestore::TDbRestore(const QSqlDatabase &station, const QString &dbName)
    : m_station(TDbAddress::of(station))
    , m_dbName(dbName)
{
}

// Delegates to TDbBackup::readsBack; nothing is sent to the database server.
bool TDbRestore::checkFile(const QString &file, QString *error)
{
    return TDbBackup::readsBack(file, error);
}

// Each call uses up one statement number, so the hook sees 0, 1, 2, … in the order restore()
// reaches its checkpoints. Without a hook the result is true. Once the hook refuses, m_interrupted
// tells restore()'s cleanup lambdas to undo nothing.
bool TDbRestore::proceed()
{
    if (m_interruption && !m_interruption(m_statement++)) {
        m_interrupted = true;
        m_error = QStringLiteral("the restore was interrupted");
        return false;
    }
    return true;
}

// --exit-on-error makes the first failing statement end the run with a nonzero code instead of
// carrying on.
bool TDbRestore::runPgRestore(const QString &file, const QString &intoDb)
{
    QProcess run;
    run.setProcessEnvironment(TDbBackup::clientEnvironment(m_station));
    // Standard output and error are merged so that the text read back on failure includes
    // pg_restore's own messages.
    run.setProcessChannelMode(QProcess::MergedChannels);
    // Objects belong to whoever restores them: the station's role, which need
    // not be the role that took the backup.
    run.start(TDbBackup::pgRestoreProgram(),
              QStringList{QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error")}
                  + TDbBackup::clientArguments(m_station, intoDb) + QStringList{file});
    if (!run.waitForStarted()) {
        m_error = run.errorString();
        return false;
    }
    // m_timeoutMs defaults to 2*60*60*1000 = 7200000 ms, two hours. Past it the process is killed
    // and then waited on, so the child does not outlive the QProcess.
    if (!run.waitForFinished(m_timeoutMs)) {
        run.kill();
        run.waitForFinished();
        m_error = QStringLiteral("pg_restore did not finish in time");
        return false;
    }
    // A crash (not NormalExit) or any nonzero exit code counts as failure. The merged output
    // becomes the error, or the exit code when pg_restore printed nothing.
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(run.readAll()).trimmed();
        if (m_error.isEmpty())
            m_error = QStringLiteral("pg_restore failed (%1)").arg(run.exitCode());
        return false;
    }
    return true;
}

// Connects to the newly restored database by name. to_regclass lets a backup without that table
// pass instead of failing the restore.
bool TDbRestore::clearSessionRows(const QString &intoDb)
{
    // The backup was taken while stations ran: their published commands
    // came with it, and a station would take its own for the leftovers of
    // a run that did not exit properly.
    TScopedConnection restored(m_station, intoDb);
    QSqlDatabase db = restored.db();
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    return restoreExec(db,
                QStringLiteral("DO $$ BEGIN IF to_regclass('lev_stationact') IS NOT NULL THEN "
                               "DELETE FROM lev_stationact; END IF; END $$"),
                {}, &m_error);
}

bool TDbRestore::previousMayBeNewer(bool *mayBe)
{
    // Cleared first, so the error read after a false return belongs to this call.
    m_error.clear();
    TScopedConnection own(m_station, QString());
    TServerOperations server(own.db());
    if (!server.open()) {
        m_error = server.lastError();
        return false;
    }
    return restorePreviousAtRisk(server.connection(), m_dbName, mayBe, &m_error);
}

bool TDbRestore::restore(const QString &file)
{
    // Per-run state is reset so that lastError(), refusedForPrevious() and the statement numbers
    // describe only this run.
    m_error.clear();
    m_interrupted = false;
    m_refusedForPrevious = false;
    m_statement = 0;
    TScopedConnection own(m_station, QString());
    TServerOperations server(own.db());
    if (!server.open()) {
        m_error = server.lastError();
        return false;
    }
    QSqlDatabase admin = server.connection();
    const QString fresh = restoreName(m_dbName);
    const QString previous = previousName(m_dbName);
    auto serverError = [&] {
        m_error = server.lastError();
        return false;
    };
    // Returns false only when the server could not be asked; a refusal is reported through
    // *refused while true is returned, so callers test both. A refusal needs a risk and no consent
    // given through setDropPrevious(true).
    auto previousRefused = [&](bool *refused) {
        bool risk = false;
        if (!restorePreviousAtRisk(admin, m_dbName, &risk, &m_error))
            return false;
        *refused = risk && !m_dropPrevious;
        if (*refused) {
            m_refusedForPrevious = true;
            m_error = QStringLiteral("%1 may hold newer data than %2").arg(previous, m_dbName);
        }
        return true;
    };
    bool refused = false;
    // This first check comes before anything is created, so a refusal leaves the server as it was.
    if (!previousRefused(&refused) || refused)
        return false;

    // A "<name>_restore" left by an interrupted restore is nobody's data.
    step(CreatingDatabase);
    if (!proceed())
        return false;
    // Dropping fresh before creating it keeps an earlier run's leftovers from mixing with this
    // restore's objects.
    if (!server.dropDatabase(fresh))
        return serverError();
    if (!proceed())
        return false;
    if (!server.createEmptyLike(fresh, m_dbName))
        return serverError();

    step(Restoring);
    // The cleanup for failures while m_dbName is still open: only fresh is dropped, and nothing at
    // all after an interruption. It returns false so that callers can write return dropFresh().
    auto dropFresh = [&] {
        if (!m_interrupted)
            server.dropDatabase(fresh);
        return false;
    };
    if (!proceed() || !runPgRestore(file, fresh))
        return dropFresh();
    if (!proceed() || !clearSessionRows(fresh))
        return dropFresh();
    if (!proceed())
        return false;
    // The whole mark is written only after pg_restore and the row clearing both succeeded;
    // putBackInService() relies on it to tell a finished copy from an unfinished one.
    if (!restoreExec(admin, restoreComment(fresh, WholeMark), {}, &m_error))
        return dropFresh();

    // From here until the swap a start on another station must not open
    // the database this restore closes.
    step(EndingSessions);
    // Taking the lock may block while another station runs the closing steps for the same name. A
    // failure here still needs only dropFresh, since m_dbName is unchanged.
    if (!proceed() || !restoreLock(admin, m_dbName, true, &m_error))
        return dropFresh();
    if (!proceed())
        return false;
    if (!server.setAllowConnections(m_dbName, false)) {
        serverError();
        return dropFresh();
    }
    // True only while the rename transaction is open, so giveUp rolls back only then.
    bool swapping = false;
    // The undo for failures after connections to m_dbName are forbidden: roll back an open swap,
    // reopen m_dbName, drop fresh, then release the lock last, once m_dbName is usable again.
    // After an interruption it changes nothing, leaving m_dbName closed for putBackInService() to
    // find.
    auto giveUp = [&](const QString &error) {
        if (m_interrupted)
            return false;
        m_error = error;
        if (swapping)
            admin.rollback();
        server.setAllowConnections(m_dbName, true);
        server.dropDatabase(fresh);
        restoreLock(admin, m_dbName, false, nullptr);
        return false;
    };
    if (!proceed())
        return false;
    // A negative count means failure; a count of zero or more is the number of sessions ended and
    // is not used.
    if (server.endSessions(m_dbName) < 0)
        return giveUp(server.lastError());

    step(Renaming);
    // Looked at again under the lock: another station may have restored meanwhile.
    if (!previousRefused(&refused))
        return giveUp(m_error);
    if (refused)
        return giveUp(m_error);
    RestoreDbInfo old;
    if (!restoreReadInfo(admin, previous, &old, &m_error))
        return giveUp(m_error);
    // An existing previous copy is dropped here, outside the transaction, once its sessions are
    // ended. By now it is either known older or the user agreed to its loss.
    if (old.exists) {
        if (!proceed())
            return false;
        if (server.endSessions(previous) < 0)
            return giveUp(server.lastError());
        if (!proceed())
            return false;
        if (!server.dropDatabase(previous))
            return giveUp(server.lastError());
    }
    RestoreDbInfo restored;
    // fresh is read again for its oid, which the mark on the replaced database must record. An
    // empty m_error means the lookup worked but found nothing, so a message naming fresh is made.
    if (!restoreReadInfo(admin, fresh, &restored, &m_error) || !restored.exists)
        return giveUp(m_error.isEmpty() ? QStringLiteral("%1 is gone").arg(fresh) : m_error);

    // The swap: one transaction, so that the name always names a whole
    // database, open to connections.
    if (!proceed())
        return false;
    if (!admin.transaction())
        return giveUp(admin.lastError().text());
    swapping = true;
    // The order matters: m_dbName must be renamed away before fresh can take its name. For a
    // database "school": school becomes school_before_restore, school_restore becomes school, both
    // are reopened, school_before_restore is marked with the new school's oid, and school loses
    // the whole mark.
    const QStringList statements{
        QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(restoreQuoted(m_dbName), restoreQuoted(previous)),
        QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(restoreQuoted(fresh), restoreQuoted(m_dbName)),
        QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(restoreQuoted(m_dbName)),
        QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(restoreQuoted(previous)),
        restoreComment(previous, replacedMark(restored.oid)),
        restoreComment(m_dbName, QString()),
    };
    // A checkpoint before each statement lets the hook stop inside the transaction; the dropped
    // connection then leaves the server to roll the renames back.
    for (const QString &sql : statements) {
        if (!proceed())
            return false;
        QString error;
        if (!restoreExec(admin, sql, {}, &error))
            return giveUp(error);
    }
    if (!proceed())
        return false;
    swapping = false;   // a commit that fails has ended the transaction
    if (!admin.commit())
        return giveUp(admin.lastError().text());
    if (!proceed())
        return false;
    // Released only after the commit, so a putBackInService() waiting on the lock sees the
    // finished swap.
    restoreLock(admin, m_dbName, false, nullptr);
    step(Done);
    return true;
}

// Takes the lock used by restore()'s closing steps and so waits for a restore in progress. Once
// the lock is held, a closed database belongs to a restore that is no longer running. The scope
// guard releases the lock on every return path.
TDbRestore::Recovery TDbRestore::putBackInService(const QSqlDatabase &serverDb, const QString &dbName, QString *error)
{
    TServerOperations server(serverDb);
    if (!server.open()) {
        if (error)
            *error = server.lastError();
        return Failed;
    }
    QSqlDatabase admin = server.connection();
    // A restore that is still at work holds the lock for its last steps.
    if (!restoreLock(admin, dbName, true, error))
        return Failed;
    const auto unlock = qScopeGuard([&] { restoreLock(admin, dbName, false, nullptr); });
    RestoreDbInfo current, previous, fresh;
    // All three names are read under the lock, so the decisions below rest on one consistent
    // picture.
    if (!restoreReadInfo(admin, dbName, &current, error) || !restoreReadInfo(admin, previousName(dbName), &previous, error)
        || !restoreReadInfo(admin, restoreName(dbName), &fresh, error))
        return Failed;
    auto fail = [&] {
        if (error)
            *error = server.lastError();
        return Failed;
    };

    // When the name exists, nothing is renamed; only a closed m_dbName or previous copy is
    // reopened. The result is PutBack if at least one was reopened, else NothingToDo.
    if (current.exists) {
        Recovery outcome = NothingToDo;
        for (const auto &[name, info] : {std::pair{dbName, current}, std::pair{previousName(dbName), previous}}) {
            if (!info.exists || info.allowsConnections)
                continue;
            if (!server.setAllowConnections(name, true))
                return fail();
            outcome = PutBack;
        }
        return outcome;
    }
    // No database of that name: the one a restore replaced was the school's
    // in service; a restored copy is taken only when known whole.
    QString from;
    // previous is preferred; fresh is used only when it carries the whole mark. For example, a
    // lone school_restore with no comment gives UnfinishedCopyOnly and nothing is changed.
    if (previous.exists)
        from = previousName(dbName);
    else if (fresh.exists && fresh.comment == WholeMark)
        from = restoreName(dbName);
    else
        return fresh.exists ? UnfinishedCopyOnly : NothingToDo;
    if (!admin.transaction())
        return fail();
    // Rename, reopen and comment clearing are one transaction, so the name reappears only as an
    // open database with the carried-over mark removed.
    const QStringList statements{
        QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(restoreQuoted(from), restoreQuoted(dbName)),
        QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(restoreQuoted(dbName)),
        restoreComment(dbName, QString()),
    };
    for (const QString &sql : statements) {
        // A failed statement rolls the whole set back; error holds that statement's message.
        if (!restoreExec(admin, sql, {}, error)) {
            admin.rollback();
            return Failed;
        }
    }
    if (!admin.commit()) {
        if (error)
            *error = admin.lastError().text();
        admin.rollback();
        return Failed;
    }
    return PutBack;
}
