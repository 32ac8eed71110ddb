#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QListWidget;
class TDataSet;

// Editing of a dataset's designed SQL text before a run. "The text" is the
// dataset's lines, each ended by "\r\n" (TDataSet::sqlText). Keywords are found
// in the text upper-cased; the editing routines close the dataset first and
// reopen it when it was open, returning whether it is open afterwards. An empty
// condition, text, joiner or marker changes nothing and leaves it closed.
// Errors of the reopened statement are in query->lastError().

// Inserts " condition joiner " right after the first "WHERE", so the newest
// condition comes first; without a WHERE it becomes SetWhereCondition.
bool AddWhereCondition(TDataSet *query, const QString &condition, const QString &joiner);
// Every line beginning with WHERE becomes "WHERE " + the condition (keywords
// and names upper-cased, quoted values kept); without one the line goes before
// GROUP BY, else ORDER BY, else at the end.
bool SetWhereCondition(TDataSet *query, const QString &condition);
// Removes what the last AddWhereCondition with the joiner AND inserted, exactly
// that fragment; otherwise the first condition after WHERE up to its AND
// keyword (a whole word outside quotes and parentheses) or to the line end,
// where the whole WHERE line goes. When the first condition has no end (a
// quote left open) nothing is removed and the result is false, whether or
// not the query was reopened.
bool RemoveFirstWhereCondition(TDataSet *query);
bool ReplaceWhereCondition(TDataSet *query, const QString &condition, const QString &joiner);
// The select-list expression behind a column alias (WHERE cannot use the
// alias), or the alias itself when it is a plain column.
QString FindSelectExpression(TDataSet *query, const QString &alias);
// Replaces the first marker predicate ("1=1" .. "9=9") by text + secondText.
bool ReplaceSqlMarker(TDataSet *query, const QString &marker, const QString &text,
                      const QString &secondText = QString());
// Sorts by the column, switching ASC and DESC on each call; always opens.
bool ToggleOrderBy(TDataSet *query, const QString &column);
// Limits a SQL text to its first n rows ("SELECT [DISTINCT] TOP n ...").
QString InsertTopClause(const QString &sql, int n);

// Search conditions from typed text. The text (trimmed) is searched for
// literally: it is quoted by the driver and the LIKE wildcards % and _ and the
// escape character \ it holds are escaped, so nothing typed can end the
// literal or change the statement.
enum TLikeMatch { lmContains, lmStartsWith, lmEndsWith, lmExact };
// The quoted pattern literal, e.g. '%علي%'.
QString QuotedLikePattern(const QString &typed, TLikeMatch match = lmContains,
                          const QSqlDatabase &db = QSqlDatabase::database());
// expression + " Like " + the quoted pattern, e.g. Family Like '%علي%'.
QString LikeCondition(const QString &expression, const QString &typed, TLikeMatch match = lmContains,
                      const QSqlDatabase &db = QSqlDatabase::database());
// The same condition for a search box as the office reads it: the Arabic and
// Persian forms of yeh (ي ى ی) and of kaf (ك ک) count as one letter and
// Latin letters match in either case. Column and typed text are both folded:
// translate(lower(expression), ...) Like the folded, quoted pattern.
QString FoldedLikeCondition(const QString &expression, const QString &typed, TLikeMatch match = lmContains,
                            const QSqlDatabase &db = QSqlDatabase::database());
// The conditions of a search form: each box's typed text (trimmed) as a
// LikeCondition, or a FoldedLikeCondition where `folded`; an empty box adds
// nothing. condition() joins them with AND in parentheses, or is empty.
class TSearchTerms
{
public:
    void like(const QString &typed, const QString &expression, TLikeMatch match, bool folded);
    void add(const QString &condition) { m_terms << condition; }
    bool isEmpty() const { return m_terms.isEmpty(); }
    QString condition() const;

private:
    QStringList m_terms;
};
// The text folded the way FoldedLikeCondition folds a column.
QString FoldSearchLetters(const QString &text);
// Any value as a SQL literal written by the driver.
QString QuotedSqlValue(const QVariant &value, const QSqlDatabase &db = QSqlDatabase::database());

// Check lists: QListWidget items with check boxes, each carrying an integer
// id in Qt::UserRole.
QString CheckedIdList(const QListWidget *list);   // "(3,7,12)" or ""
bool FillCheckListFromQuery(QListWidget *list, TDataSet *query, const QString &textField, const QString &idField);
void CheckAllItems(QListWidget *list);
void UncheckAllItems(QListWidget *list);
void InvertAllChecks(QListWidget *list);
