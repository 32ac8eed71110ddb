#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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
    enum Outcome { Failed, Existed, Created };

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

    // Applies every base file to the open connection `db`, each in one
    // transaction; stops at the first file that fails (that file leaves
    // nothing behind).
    static bool applyBaseSchema(const QSqlDatabase &db, QString *error = nullptr);

    // Whether the server holds a database called `name` (exactly, case counts).
    static bool databaseExists(const QSqlDatabase &server, const QString &name, bool *exists,
                               QString *error = nullptr);

    // Creates the database `name` and applies the base schema. A database
    // whose schema failed is dropped again, so the next start tries afresh.
    static bool createDatabase(const QSqlDatabase &server, const QString &name, QString *error = nullptr);

    // The start-up's step: when the server lacks the database `name`, create
    // it with the base schema.
    static Outcome ensureDatabase(const QSqlDatabase &server, const QString &name, QString *error = nullptr);
};
