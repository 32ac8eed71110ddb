#include "AttendanceTools.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

std::optional<int> HMToMinute(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^ ?([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    if (h > 23 || min > 59)
        return std::nullopt;
    return h * 60 + min;
}

std::optional<int> MinuteDiff(const QString &from, const QString &to)
{
    const auto a = HMToMinute(from);
    const auto b = HMToMinute(to);
    if (!a || !b)
        return std::nullopt;
    return *b - *a;
}

QString Str_MinuteTo_HM(int minutes)
{
    // The minute part is the last two characters of (100 + remainder) written
    // in three places; C++ division and remainder truncate like the server's.
    const QString minutePart = QString::number(100 + minutes % 60).leftJustified(3, QLatin1Char(' ')).right(2);
    return QString(QString::number(minutes / 60) + QLatin1Char(':') + minutePart).left(5);
}

QString CleanKartNumber(const QString &typed)
{
    qsizetype i = 0;
    while (i < typed.size() && typed.at(i) == QLatin1Char('0'))
        ++i;
    return typed.mid(i).trimmed();
}

std::optional<int> NextLockedNumber(const QSqlDatabase &db, const QString &table, const QString &column,
                                    QString *error)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(lower(:t)))")) || !(q.bindValue(0, table), q.exec())) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    if (!q.exec(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(column, table)) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    return q.value(0).toInt();
}
