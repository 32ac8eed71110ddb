#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The station's database as a new server gets it. The base schema files of
// shell/migration/base travel inside the program as resources
// (":/migration/base/NNN_name.sql") and are applied in name order, each file
// in one transaction; the result stands at the program's schema version.
//
// `server` is a configured QPSQL connection (host, port, user, password,
// options; it need not be open): its database name is ignored, the routines
// work through connections of their own to the server's "postgres" database
// and to the new database. Error texts are the server's, for the caller's
// message and log.
class TBaseDatabase
{
public:
    // UnfinishedRestore: the database is missing and only an unfinished
    // copy of a restore stands in its place; nothing was made.
    enum Outcome { Failed, Existed, Created, UnfinishedRestore };

    // A database (or other) name as a quoted SQL identifier, exactly as
    // given: quotes doubled, dots and case kept.
    static QString QuoteIdentifier(const QString &name);

    // Resource paths of the base files, then of the definition files (every
    // view, routine and trigger), in the order they are applied.
    static QStringList scriptFiles();

    // Runs one SQL text (statements separated by semicolons; function
    // bodies in dollar quotes) on the open connection `db` in one
    // transaction: all of it, or nothing when any statement fails.
    static bool runScript(const QSqlDatabase &db, const QByteArray &text, QString *error = nullptr);

    // Called after each file with the number of files applied and their total.
    using Progress = std::function<void(int done, int total)>;

    // Applies every base file to the open connection `db`, each in one
    // transaction; stops at the first file that fails (that file leaves
    // nothing behind).
    static bool applyBaseSchema(const QSqlDatabase &db, QString *error = nullptr, const Progress &progress = {});

    // The name a database is built under before it takes its own: fixed for
    // each name, so a build that was cut off is found and dropped by the next.
    static QString BuildingName(const QString &name);

    // The text whose hashtextextended(text, 0) is the advisory lock a station
    // holds in the server's maintenance database while it creates `name`.
    static QString CreationLockKey(const QString &name);

    // Whether the server holds a database called `name` (exactly, case counts).
    static bool databaseExists(const QSqlDatabase &server, const QString &name, bool *exists,
                               QString *error = nullptr);

    // Creates the database `name` with the base schema. It appears whole or
    // not at all: it is built under BuildingName(name) and renamed only when
    // every file has landed; a build that fails is dropped. Stations creating
    // at once take turns (an advisory lock of the server's maintenance
    // database, which a station that dies gives up with its connection);
    // a name that exists by then is refused.
    static bool createDatabase(const QSqlDatabase &server, const QString &name, QString *error = nullptr,
                               const Progress &progress = {});

    // The start-up's step: first what a restore that was cut off left
    // behind is put back in service (TDbRestore::putBackInService); then,
    // when the server lacks the database `name`, it is created as
    // createDatabase does, but never while a "<name>_before_restore" or a
    // "<name>_restore" exists: their rows are the school's, and a new empty
    // database would take their place. A station that waited while another
    // built it finds it made (Existed). A building copy left beside an
    // existing database is dropped.
    static Outcome ensureDatabase(const QSqlDatabase &server, const QString &name, QString *error = nullptr,
                                  const Progress &progress = {});
};
