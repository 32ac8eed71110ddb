/*
 * Holds a statement as lines and its parameters as name/value pairs, matched ignoring case and a
 * leading colon, and runs it on a named connection. execute() rewrites the joined text from :Name
 * to ? and from TOP to LIMIT, binds each placeholder by its name, and records the error, affected
 * row count and first returned value for the accessors. callFunction() runs a one-off SELECT from
 * a function on its own query.
 */
#include "SqlCommand.h"

#include "SqlText.h"

#include <QSqlError>
#include <QSqlQuery>

TSqlCommand::TSqlCommand(QObject *parent)
    : QObject(parent)
    , m_connection(QString::fromLatin1(QSqlDatabase::defaultConnection))
{
}

QSqlDatabase TSqlCommand::database() const
{
    // false: the connection is only looked up here, not opened.
    return QSqlDatabase::database(m_connection, false);
}

void TSqlCommand::setSqlText(const QString &text)
{
    QString t = text;
    // Windows line ends are folded first, so splitting on newlines leaves no stray carriage
    // returns.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_sql = t.split(u'\n');
}

QStringList TSqlCommand::paramNames() const
{
    return SqlParamNames(m_sql.join(u'\n'));
}

void TSqlCommand::setParam(const QString &name, const QVariant &value)
{
    // ":Ar_Date" and "Ar_Date" name the same parameter.
    const QString n = name.startsWith(u':') ? name.mid(1) : name;
    for (auto &p : m_params)
        if (p.first.compare(n, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    m_params.append({n, value});
}

QVariant TSqlCommand::param(const QString &name) const
{
    const QString n = name.startsWith(u':') ? name.mid(1) : name;
    for (const auto &p : m_params)
        if (p.first.compare(n, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

bool TSqlCommand::execute()
{
    // Results of the previous run are cleared first, so a failure leaves no stale values behind.
    m_error.clear();
    m_result = QVariant();
    m_rowsAffected = -1;
    QSqlDatabase db = database();
    QStringList names;
    const QString statement = SqlTopToLimit(SqlNamedToPositional(m_sql.join(u'\n'), &names));
    QSqlQuery q(db);
    bool ok;
    // Without parameters the text runs unprepared, so it may hold several statements.
    if (names.isEmpty()) {
        ok = q.exec(statement);
    } else {
        ok = q.prepare(statement);
        if (ok) {
            for (int i = 0; i < names.size(); ++i)
                q.bindValue(i, param(names.at(i)));
            ok = q.exec();
        }
    }
    if (!ok) {
        m_error = q.lastError().text();
        return false;
    }
    m_rowsAffected = q.numRowsAffected();
    // Only a row-returning query with at least one row sets the result.
    if (q.isSelect() && q.next())
        m_result = q.value(0);
    return true;
}

QVariant TSqlCommand::callFunction(const QString &function, const QVariantList &arguments, QString *error,
                                   const QString &connectionName)
{
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    // One ? per argument: two arguments give "SELECT * FROM fn(?, ?)".
    QStringList marks(arguments.size(), QStringLiteral("?"));
    bool ok = q.prepare(QStringLiteral("SELECT * FROM %1(%2)").arg(function, marks.join(QStringLiteral(", "))));
    if (ok) {
        for (const QVariant &a : arguments)
            q.addBindValue(a);
        ok = q.exec();
    }
    if (!ok) {
        if (error) *error = q.lastError().text();
        return {};
    }
    // On success an earlier error text is cleared.
    if (error) error->clear();
    return q.next() ? q.value(0) : QVariant();
}
