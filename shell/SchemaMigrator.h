#pragma once
#include "DMUpdate.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// A database's schema version, as DATABASEVER() reports it.
struct TDbVersion {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    // The digest of the definitions applied last (TDMUpdate::definitionsDigest);
    // empty when not known to be current: never applied with a stamp, or a
    // script has landed since.
    QString definitions;
    // Major.Minor, the form the user reads.
    QString text() const { return QString::number(major) + QLatin1Char('.') + QString::number(minor); }
    QString key() const { return TDMUpdate::keyOf(major, minor, release); }
};

// Brings a database to the program's schema version by running the scripts
// after the database's version in order. Each script runs in one transaction
// that also stamps its version, so a script either lands whole, with its
// version, or leaves the database as it was and runs again next time.
class TSchemaMigrator
{
public:
    enum class Plan {
        UpToDate,   // the database stands at the program's version, with its definitions
        Upgrade,    // an older listed version, or the definitions not current: scripts to run
        Newer,      // a version after the program's, or one the program does not know
    };
    enum class Outcome { Done, Missing, Failed };

    explicit TSchemaMigrator(const TDMUpdate &scripts, const QSqlDatabase &db = QSqlDatabase::database());

    // Reads DATABASEVER(); false (with the server's message) when it can't.
    bool readVersion(TDbVersion *version, QString *error = nullptr) const;

    // What to do for a database of `version`; `keys` gets the scripts to run.
    // A database at the program's version whose definitions are not known to
    // be current (an upgrade whose definitions failed, or definitions changed
    // since) runs the last script again, which may run any number of times,
    // and then the definitions.
    Plan plan(const TDbVersion &version, QStringList *keys = nullptr) const;

    // Two stations that find the same old version take turns: the one that
    // holds the upgrade lock (a session advisory lock of its connection)
    // upgrades, the other waits for it and then reads the version again.
    enum class LockResult { Locked, Busy, Failed };
    LockResult tryLockUpgrade(QString *error = nullptr);
    void unlockUpgrade();

    // Runs the script of `key`; on success its version is stamped in the same
    // transaction, unless the database already stands at a later version
    // (the stamp never goes back; the script then fails and is undone).
    // `errorText` gets the messages of the failed batches.
    Outcome runScript(const QString &key, QString *errorText = nullptr);

    // Applies every definition file (views, routines, triggers) in one
    // transaction, bringing each to its current form, and stamps their digest
    // in it. An upgrade is done only when this has landed after the scripts.
    Outcome applyDefinitions(QString *errorText = nullptr);

    // Runs `keys` in order and stops at the first script that did not land:
    // a later script would stamp a version past it, and it could never run
    // again. When all landed, the definitions are applied. `onScript` hears of
    // each script run, and of the definitions under an empty key. True when
    // all landed.
    using ScriptReport = std::function<void(const QString &key, Outcome outcome, const QString &errorText)>;
    bool runAll(const QStringList &keys, const ScriptReport &onScript = {});

private:
    const TDMUpdate &m_scripts;
    QSqlDatabase m_db;
};
