/*
 * Rewrites a dataset's SQL text in place and builds quoted search conditions and check-list
 * helpers. The WHERE editors close the dataset through OpenGuard, edit the text or its lines, and
 * reopen only what was open. AddWhereCondition records each fragment it inserts in a dynamic
 * property of the dataset, so RemoveFirstWhereCondition can later cut out exactly that text;
 * setWhere clears the record. Keywords are found in an ASCII-only upper-cased copy whose indexes
 * match the original.
 */
#include "QueryText.h"

#include "DataSet.h"

#include <QListWidget>
#include <QSqlDriver>
#include <QSqlField>

namespace {

// What the last AddWhereCondition calls put after "WHERE ", newest last.
const char *const kFragments = "telvarinoWhereFragments";

// Only a to z change, one character for one, so the copy keeps its length and an index found in it
// points at the same character of the original; other scripts pass unchanged.
QChar latinUpper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
}

QString latinUpper(const QString &s)
{
    QString out = s;
    for (QChar &c : out) c = latinUpper(c);
    return out;
}

// Upper-cases outside string literals: PostgreSQL compares text with case,
// so a quoted value must stay as it was typed.
QString upperOutsideLiterals(const QString &s)
{
    QString out = s;
    bool quoted = false;
    for (QChar &c : out) {
        // Each quote flips the state, so a doubled quote inside a literal flips twice and the rest
        // stays quoted; name = 'Ali' becomes NAME = 'Ali'.
        if (c == u'\'') quoted = !quoted;
        else if (!quoted) c = latinUpper(c);
    }
    return out;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Designed statements are indented as their authors liked ("  WHERE ..."
// under a FROM), so a clause is recognised after the line's leading blanks.
qsizetype indentOf(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && (line.at(i) == u' ' || line.at(i) == u'\t')) ++i;
    return i;
}

bool beginsWith(const QString &line, QLatin1String keyword)
{
    return latinUpper(line.mid(indentOf(line))).startsWith(keyword);
}

struct OpenGuard {
    TDataSet *q;
    bool wasOpen;
    // Closing is the only automatic step: there is no destructor, so a routine that returns
    // without reopen leaves the dataset closed.
    explicit OpenGuard(TDataSet *query) : q(query), wasOpen(query->isActive()) { q->close(); }
    bool reopen() const { return wasOpen ? q->open() : false; }
};

QStringList fragments(TDataSet *q) { return q->property(kFragments).toStringList(); }
void setFragments(TDataSet *q, const QStringList &f) { q->setProperty(kFragments, f); }

void setWhere(TDataSet *q, const QString &condition)
{
    QStringList lines = q->sql();
    bool replaced = false;
    for (QString &line : lines)
        if (beginsWith(line, QLatin1String("WHERE"))) {
            line = line.left(indentOf(line)) + QStringLiteral("WHERE ") + upperOutsideLiterals(condition);
            replaced = true;
        }
    if (!replaced) {
        qsizetype at = -1;
        // GROUP BY is searched on all lines first, ORDER BY only without one; the new line takes
        // the indent of the line it precedes.
        for (const char *kw : {"GROUP BY", "ORDER BY"}) {
            for (qsizetype i = 0; i < lines.size() && at < 0; ++i)
                if (beginsWith(lines[i], QLatin1String(kw))) at = i;
            if (at >= 0) break;
        }
        const QString line = QStringLiteral("WHERE ") + upperOutsideLiterals(condition);
        if (at >= 0) lines.insert(at, lines[at].left(indentOf(lines[at])) + line);
        else lines.append(line);
    }
    q->setSql(lines);
    setFragments(q, {});
}

} // namespace

bool AddWhereCondition(TDataSet *query, const QString &condition, const QString &joiner)
{
    OpenGuard g(query);
    if (condition.trimmed().isEmpty() || joiner.trimmed().isEmpty())
        return false;
    QString text = query->sqlText();
    const qsizetype w = latinUpper(text).indexOf(QStringLiteral("WHERE "));
    if (w < 0) {
        setWhere(query, condition);
    } else {
        // Inserting at w + 5 puts the text between WHERE and its blank: "WHERE a=1" with b=2 and
        // AND becomes "WHERE b=2 AND  a=1", and "b=2 AND" is recorded. Here, unlike in setWhere,
        // the condition keeps its case.
        text.insert(w + 5, u' ' + condition + u' ' + joiner + u' ');
        query->setSqlText(text);
        QStringList f = fragments(query);
        f << condition + u' ' + joiner;
        setFragments(query, f);
    }
    return g.reopen();
}

bool SetWhereCondition(TDataSet *query, const QString &condition)
{
    OpenGuard g(query);
    setWhere(query, condition);
    return g.reopen();
}

bool RemoveFirstWhereCondition(TDataSet *query)
{
    OpenGuard g(query);
    QString text = query->sqlText();
    const QString up = latinUpper(text);
    const qsizetype w = up.indexOf(QStringLiteral("WHERE "));
    if (w < 0)
        return g.reopen();
    const qsizetype start = w + 6;
    QStringList f = fragments(query);
    const QString last = f.isEmpty() ? QString() : f.last();
    // Only the newest record is tried, only with the joiner AND, and only when it stands right
    // after "WHERE "; the example above becomes "WHERE   a=1".
    if (!last.isEmpty() && latinUpper(last).endsWith(QStringLiteral(" AND"))
        && QStringView(text).mid(start).startsWith(last)) {
        // The fragment we inserted: remove exactly it, whatever it holds.
        text.remove(start, last.size());
        f.removeLast();
    } else {
        // Scan to the end of the first condition: its AND keyword at the top
        // level, or the line end.
        // The scan starts at the condition's first character, so a condition
        // that opens with a quoted value is read with its quotes paired.
        int depth = 0;
        bool quoted = false;
        bool removed = false;
        for (qsizetype i = start; i < text.size() && !removed; ++i) {
            const QChar c = text.at(i);
            if (c == u'\'') { quoted = !quoted; continue; }
            if (quoted) continue;   // a literal may hold line breaks and the letters AND
            // A line break ends the condition at any depth and takes the whole WHERE clause, from
            // the W up to the break, leaving its CRLF.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
                text.remove(w, i - w);
                removed = true;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                --depth;
            } else if (depth <= 0 && up.mid(i, 3) == QLatin1String("AND")
                       && !isWordChar(text.at(i - 1)) && (i + 3 >= text.size() || !isWordChar(text.at(i + 3)))) {
                text.remove(start, i + 3 - start);
                removed = true;
            }
        }
        // No end found (a quote never closed): the text stays as it was and
        // the caller hears that nothing was removed.
        if (!removed) {
            g.reopen();
            return false;
        }
        f.clear();
    }
    // A WHERE line removed whole leaves two CRLFs in a row; "FROM t\r\n\r\nORDER BY a" loses one
    // pair. Only the first such pair is closed up.
    const qsizetype empty = text.indexOf(QStringLiteral("\r\n\r\n"));
    if (empty >= 0)
        text.remove(empty, 2);
    query->setSqlText(text);
    setFragments(query, f);
    return g.reopen();
}

bool ReplaceWhereCondition(TDataSet *query, const QString &condition, const QString &joiner)
{
    // RemoveFirstWhereCondition reopens an open dataset, so it is closed again; the guard then
    // sees it closed and never reopens.
    const bool wasOpen = query->isActive();
    RemoveFirstWhereCondition(query);
    if (wasOpen) query->close();
    // AddWhereCondition reopens only what was open when the caller asked.
    OpenGuard g(query);
    // On the closed dataset AddWhereCondition returns false even after inserting, so only an empty
    // condition ends here.
    if (!AddWhereCondition(query, condition, joiner) && condition.trimmed().isEmpty())
        return false;
    if (!wasOpen)
        return false;
    return query->open();
}

QString FindSelectExpression(TDataSet *query, const QString &alias)
{
    const QString key = u' ' + latinUpper(alias);
    for (const QString &line : query->sql()) {
        const qsizetype at = latinUpper(line).indexOf(key);
        if (at < 0)
            continue;
        qsizetype p = at - 1;
        if (p >= 0 && line.at(p) == u'.')
            while (p >= 0 && line.at(p) != u' ') --p;
        // Skips blanks, then collects back to a comma or blank outside parentheses: in "SELECT
        // COALESCE(a, b) AS X" the first call gives AS, the second COALESCE(a, b).
        auto collect = [&]() {
            while (p >= 0 && line.at(p) == u' ') --p;
            const qsizetype end = p;
            int depth = 0;
            while (p >= 0) {
                const QChar c = line.at(p);
                if (c == u')') ++depth;
                else if (c == u'(') --depth;
                else if (depth == 0 && (c == u',' || c == u' ')) break;
                --p;
            }
            return line.mid(p + 1, end - p);
        };
        QString word = collect();
        if (latinUpper(word) == QLatin1String("AS"))
            word = collect();
        const QString u = latinUpper(word);
        // These words mean the alias directly follows a keyword, as in "SELECT Name", so it is a
        // plain column and is returned as given.
        if (word.isEmpty() || u == QLatin1String("SELECT") || u == QLatin1String("WHERE") || u == QLatin1String("BY"))
            return alias;
        return word;
    }
    return alias;
}

bool ReplaceSqlMarker(TDataSet *query, const QString &marker, const QString &text, const QString &secondText)
{
    OpenGuard g(query);
    if (text.trimmed().isEmpty() || marker.isEmpty())
        return false;
    QString sql = query->sqlText();
    // ASCII case is ignored; only the first occurrence is replaced, and a text without the marker
    // is left as it is but still reopened.
    const qsizetype at = latinUpper(sql).indexOf(latinUpper(marker));
    if (at >= 0) {
        sql.replace(at, marker.size(), text + secondText);
        query->setSqlText(sql);
    }
    return g.reopen();
}

bool ToggleOrderBy(TDataSet *query, const QString &column)
{
    query->close();
    QStringList lines = query->sql();
    bool found = false;
    for (QString &line : lines)
        if (beginsWith(line, QLatin1String("ORDER BY"))) {
            // A line containing " ASC" turns to DESC, any other to ASC, whatever column it sorted:
            // with ORDER BY A ASC, asking for B gives ORDER BY B DESC.
            const bool asc = line.contains(QStringLiteral(" ASC"));
            line = line.left(indentOf(line)) + QStringLiteral("ORDER BY ") + latinUpper(column) + (asc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
            found = true;
        }
    if (!found)
        lines << QStringLiteral("ORDER BY ") + latinUpper(column) + QStringLiteral(" ASC");
    query->setSql(lines);
    return query->open();
}

QString InsertTopClause(const QString &sql, int n)
{
    const QString up = latinUpper(sql);
    if (n == 0 || up.contains(QStringLiteral(" TOP ")))
        return sql;
    QString out = sql;
    const QString top = QStringLiteral(" TOP ") + QString::number(n) + u' ';
    if (up.contains(QStringLiteral(" DISTINCT "))) {
        // TOP goes after the first DISTINCT, else after the first SELECT: "SELECT Name FROM t"
        // with n = 50 becomes "SELECT TOP 50  Name FROM t".
        out.insert(up.indexOf(QStringLiteral("DISTINCT")) + 8, top);
    } else {
        const qsizetype s = up.indexOf(QStringLiteral("SELECT"));
        if (s >= 0) out.insert(s + 6, top);
    }
    return out;
}

QString QuotedSqlValue(const QVariant &value, const QSqlDatabase &db)
{
    if (value.typeId() == QMetaType::QString) {
        // PostgreSQL text cannot hold NUL (a pasted one only raised a driver
        // error), so it goes. A line break or other control character is
        // written as an escape: the query-text routines edit statements line
        // by line, and a raw CR in a literal came back as LF, so a stored
        // name with a CR in it was never found.
        QString s = value.toString();
        s.remove(QChar(0));
        bool control = false;
        for (const QChar c : std::as_const(s))
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) { control = true; break; }
        // Written as a PostgreSQL E'' escape literal with quotes and backslashes doubled: a, CR, b
        // becomes E'a\rb'.
        if (control) {
            QString out = QStringLiteral("E'");
            for (const QChar c : std::as_const(s)) {
                const ushort u = c.unicode();
                if (c == u'\'') out += QStringLiteral("''");
                else if (c == u'\\') out += QStringLiteral("\\\\");
                else if (u == '\r') out += QStringLiteral("\\r");
                else if (u == '\n') out += QStringLiteral("\\n");
                else if (u == '\t') out += QStringLiteral("\\t");
                else if (u < 0x20 || u == 0x7f) out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
                else out += c;
            }
            return out + u'\'';
        }
        QSqlField field(QStringLiteral("v"), QMetaType(QMetaType::QString));
        field.setValue(s);
        return db.driver()->formatValue(field);
    }
    QSqlField field(QStringLiteral("v"), value.metaType());
    field.setValue(value);
    return db.driver()->formatValue(field);
}

QString QuotedLikePattern(const QString &typed, TLikeMatch match, const QSqlDatabase &db)
{
    QString escaped;
    for (const QChar c : typed.trimmed()) {
        // Backslash is PostgreSQL's default LIKE escape; "a_b" with lmStartsWith gives the pattern
        // a\_b% before quoting.
        if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
        escaped += c;
    }
    const QString lead = match == lmContains || match == lmEndsWith ? QStringLiteral("%") : QString();
    const QString trail = match == lmContains || match == lmStartsWith ? QStringLiteral("%") : QString();
    return QuotedSqlValue(QVariant(QString(lead + escaped + trail)), db);
}

QString LikeCondition(const QString &expression, const QString &typed, TLikeMatch match, const QSqlDatabase &db)
{
    return expression + QStringLiteral(" Like ") + QuotedLikePattern(typed, match, db);
}

QString FoldSearchLetters(const QString &text)
{
    QString out = text.toLower();
    for (QChar &c : out) {
        if (c == QChar(0x064A) || c == QChar(0x0649))
            c = QChar(0x06CC);   // Arabic yeh, alef maksura -> Persian yeh
        else if (c == QChar(0x0643))
            c = QChar(0x06A9);   // Arabic kaf -> keheh
    }
    return out;
}

QString FoldedLikeCondition(const QString &expression, const QString &typed, TLikeMatch match, const QSqlDatabase &db)
{
    // The same letters as FoldSearchLetters, as code points so the statement
    // is the same whatever the source's encoding.
    const QString from = QString(QChar(0x064A)) + QChar(0x0649) + QChar(0x0643);
    const QString to = QString(QChar(0x06CC)) + QChar(0x06CC) + QChar(0x06A9);
    // translate maps the letters of from to those of to position by position after lower(), so the
    // column folds as FoldSearchLetters folds the typed text.
    return QStringLiteral("translate(lower(") + expression + QStringLiteral("), ") + QuotedSqlValue(from, db)
        + QStringLiteral(", ") + QuotedSqlValue(to, db) + QStringLiteral(") Like ")
        + QuotedLikePattern(FoldSearchLetters(typed), match, db);
}

void TSearchTerms::like(const QString &typed, const QString &expression, TLikeMatch match, bool folded)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return;
    m_terms << (folded ? FoldedLikeCondition(expression, text, match) : LikeCondition(expression, text, match));
}

QString TSearchTerms::condition() const
{
    return m_terms.isEmpty() ? QString() : u'(' + m_terms.join(QStringLiteral(" AND ")) + u')';
}

QString CheckedIdList(const QListWidget *list)
{
    QString ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ids += u',' + QString::number(list->item(i)->data(Qt::UserRole).toInt());
    if (ids.isEmpty())
        return {};
    ids[0] = u'(';
    return ids + u')';
}

bool FillCheckListFromQuery(QListWidget *list, TDataSet *query, const QString &textField, const QString &idField)
{
    list->clear();
    // The dataset is opened if needed and always closed after filling, whatever its state before.
    if (!query->isActive() && !query->open())
        return false;
    bool any = false;
    for (int r = 0; r < query->rowCount(); ++r) {
        auto *item = new QListWidgetItem(query->value(r, textField).toString(), list);
        item->setData(Qt::UserRole, query->value(r, idField).toInt());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        any = true;
    }
    query->close();
    return any;
}

static void setChecks(QListWidget *list, int how)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        const bool on = how == 1 || (how == 2 && item->checkState() != Qt::Checked);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void CheckAllItems(QListWidget *list) { setChecks(list, 1); }
void UncheckAllItems(QListWidget *list) { setChecks(list, 0); }
void InvertAllChecks(QListWidget *list) { setChecks(list, 2); }
