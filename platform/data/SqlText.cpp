/*
 * Rewrites and inspects SQL text. walkSql copies quoted strings, quoted identifiers, line comments
 * and block comments through unchanged and hands every other character to a callback.
 * SqlParamNames and SqlNamedToPositional share that path through stepParam: one only collects the
 * names, the other also writes ? in their place. SqlTopToLimit and SqlSingleTable use regular
 * expressions on the whole text instead.
 */
#include "SqlText.h"

#include <QRegularExpression>

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Calls `plain` for every stretch of text outside literals and comments and
// copies the rest. Returns the rebuilt text.
template <typename F>
QString walkSql(const QString &sql, F &&plain)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote is an escaped quote, so the scan goes on past it and 'it''s'
                    // stays one literal.
                    if (j + 1 < n && sql.at(j + 1) == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // For an unclosed quote j stops at n, and the copy runs to the end of the text.
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            // A line comment runs to its newline or to the end of the text. The newline itself
            // goes on as plain text.
            if (j < 0) j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment takes the rest of the text.
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else {
            i = plain(sql, i, out);
        }
    }
    return out;
}

// Handles one character of plain text at i; returns the next position.
qsizetype stepParam(const QString &sql, qsizetype i, QString &out, QStringList *names, bool replace)
{
    const QChar c = sql.at(i);
    if (c == u':') {
        // "::" is a cast and is copied as it is, so "x::int" holds no parameter.
        if (i + 1 < sql.size() && sql.at(i + 1) == u':') {
            out += QStringLiteral("::");
            return i + 2;
        }
        // A name starts with a letter or underscore and runs over letters, digits and underscores:
        // ":Ar_Date," yields "Ar_Date".
        if (i + 1 < sql.size() && isIdentStart(sql.at(i + 1)) && (i == 0 || sql.at(i - 1) != u':')) {
            qsizetype j = i + 1;
            while (j < sql.size() && isIdentChar(sql.at(j))) ++j;
            names->append(sql.mid(i + 1, j - i - 1));
            // replace decides whether the name becomes ? or is copied back unchanged.
            out += replace ? QStringLiteral("?") : sql.mid(i, j - i);
            return j;
        }
    }
    out += c;
    return i + 1;
}

} // namespace

QStringList SqlParamNames(const QString &sql)
{
    QStringList all;
    walkSql(sql, [&](const QString &s, qsizetype i, QString &out) { return stepParam(s, i, out, &all, false); });
    QStringList unique;
    // Duplicates are dropped ignoring case, and the first spelling is kept: :Id, :ID, :Name give
    // Id, Name.
    for (const QString &n : all) {
        bool seen = false;
        for (const QString &u : unique)
            if (u.compare(n, Qt::CaseInsensitive) == 0) { seen = true; break; }
        if (!seen) unique << n;
    }
    return unique;
}

QString SqlNamedToPositional(const QString &sql, QStringList *names)
{
    names->clear();
    return walkSql(sql, [&](const QString &s, qsizetype i, QString &out) { return stepParam(s, i, out, names, true); });
}

QString SqlTopToLimit(const QString &sql)
{
    // Only a TOP right after the leading SELECT, with an optional DISTINCT, matches. Group 2 holds
    // a count in parentheses and group 3 a bare count, and one whitespace character after the
    // count is consumed.
    static const QRegularExpression top(
        QStringLiteral(R"(^(\s*SELECT\s+(?:DISTINCT\s+)?)TOP\s*(?:\(\s*(\d+)\s*\)|(\d+))\s)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = top.match(sql);
    if (!m.hasMatch())
        return sql;
    const QString n = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
    QString rest = sql.mid(m.capturedEnd(0));
    QString head = m.captured(1);
    // The TOP clause is cut out: "SELECT TOP 5 a FROM t;" becomes "SELECT a FROM t;".
    QString body = head + rest;
    // LIMIT goes after everything, before a closing semicolon.
    qsizetype end = body.size();
    while (end > 0 && (body.at(end - 1).isSpace() || body.at(end - 1) == u';')) --end;
    const QString tail = body.mid(end);
    body.truncate(end);
    // Trailing spaces and semicolons stay after LIMIT, giving "SELECT a FROM t LIMIT 5;".
    return body + QStringLiteral(" LIMIT ") + n + tail;
}

QString SqlSingleTable(const QString &sql)
{
    // Collapsing whitespace puts the whole text on one line with single spaces for the patterns.
    const QString s = sql.simplified();
    static const QRegularExpression bad(QStringLiteral(R"(\b(JOIN|UNION|GROUP\s+BY|DISTINCT|INTERSECT|EXCEPT)\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Any of these words anywhere in the text rejects the query, even inside a string.
    if (bad.match(s).hasMatch())
        return {};
    // Group 1 is the name after FROM, dots allowed. An optional alias may not be WHERE, ORDER or
    // LIMIT, and only those clauses may follow it.
    static const QRegularExpression one(
        QStringLiteral(R"(^SELECT\s+(?:TOP\s*\(?\d+\)?\s+)?.+?\s+FROM\s+([A-Za-z_][\w.]*)(?:\s+(?:AS\s+)?(?!WHERE\b|ORDER\b|LIMIT\b)[A-Za-z_]\w*)?\s*(?:(?:WHERE|ORDER|LIMIT)\b.*)?;?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = one.match(s);
    if (!m.hasMatch())
        return {};
    // A sub-select in the list or the condition is fine; a second FROM item is not.
    const QString select = s.left(m.capturedStart(1));
    // Counts the FROM words before the captured name, and rejects the query if there is more than
    // one.
    if (select.count(QRegularExpression(QStringLiteral(R"(\bFROM\b)"), QRegularExpression::CaseInsensitiveOption)) > 1)
        return {};
    return m.captured(1);
}
