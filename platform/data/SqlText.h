#pragma once
#include <QString>
#include <QStringList>

// Small text helpers the data layer uses on designed SQL before it runs.
// They never look inside string literals, quoted identifiers or comments.

// Names of the ":Name" parameters of a statement in order of first
// appearance, without the colon ("::" casts are not parameters).
QStringList SqlParamNames(const QString &sql);

// The statement with every ":Name" parameter replaced by "?", and the names
// in placeholder order (a name used twice appears twice).
QString SqlNamedToPositional(const QString &sql, QStringList *names);

// Designed SQL may limit its rows SQL-Server style: "SELECT [DISTINCT] TOP n"
// (or "TOP (n)"). PostgreSQL wants "LIMIT n" at the end; this moves it there.
// Text without a leading TOP comes back unchanged.
QString SqlTopToLimit(const QString &sql);

// For a plain single-table query ("SELECT ... FROM table [alias] [WHERE ...]
// [ORDER BY ...]") the table's name, else an empty string. Joins, several
// tables, GROUP BY, DISTINCT and UNION give an empty string.
QString SqlSingleTable(const QString &sql);
