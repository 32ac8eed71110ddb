#pragma once
#include <QList>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

// TSqlCommand: a statement that returns no rows to keep (INSERT, UPDATE,
// DELETE, DDL, a batch), or a call of a database function (the station's
// procedures are PL/pgSQL functions). Parameters are ":Ar_Name" as in
// TDataSet and are bound through the driver.
//
//   TSqlCommand cm;
//   cm.setSql({"DELETE FROM Ans_Log WHERE Log_Date < :Ar_Date"});
//   cm.setParam("Ar_Date", limit);
//   if (!cm.execute()) ... cm.lastError()
//
//   QVariant id = TSqlCommand::callFunction("GetNextId", {"Student"});
class TSqlCommand : public QObject
{
    Q_OBJECT
public:
    explicit TSqlCommand(QObject *parent = nullptr);

    void setConnectionName(const QString &name) { m_connection = name; }
    QString connectionName() const { return m_connection; }
    QSqlDatabase database() const;

    QStringList sql() const { return m_sql; }
    void setSql(const QStringList &lines) { m_sql = lines; }
    void setSqlText(const QString &text);

    QStringList paramNames() const;
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    // Runs the statement. Statements with parameters run as one prepared
    // statement; without parameters the text may hold several statements.
    bool execute();
    // Rows changed by the last execute(), -1 when unknown.
    int rowsAffected() const { return m_rowsAffected; }
    // The first column of the first row the last execute() returned, if any
    // (for "SELECT fn(...)" and "... RETURNING id").
    QVariant result() const { return m_result; }
    QString lastError() const { return m_error; }

    // Calls a database function with its arguments bound in order and gives
    // its value (the first column of its first row); an invalid QVariant and
    // *error set when the call fails.
    static QVariant callFunction(const QString &function, const QVariantList &arguments = {},
                                 QString *error = nullptr,
                                 const QString &connectionName = QString::fromLatin1(QSqlDatabase::defaultConnection));

private:
    QString m_connection;
    QStringList m_sql;
    QList<QPair<QString, QVariant>> m_params;
    int m_rowsAffected = -1;
    QVariant m_result;
    QString m_error;
};
