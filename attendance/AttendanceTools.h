#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Time texts and numbering shared by the attendance windows. The time
// routines are the twins of the database functions Str_HMToMinute,
// Str_MinuteDiff and Str_MinuteTo_HM, so a window refuses exactly what a
// report would choke on and prints minutes the way the reports do.

// Minutes after midnight of "HH:MM" (a one-digit hour may stand after one
// blank, " 8:30"); nothing for any other text, the blank mask "  :  " too.
std::optional<int> HMToMinute(const QString &text);
// Minutes from one time of day to the other, negative when the second is
// earlier; nothing when either is not a time.
std::optional<int> MinuteDiff(const QString &from, const QString &to);
// 485 -> "8:05"; negative minutes as the reports have always shown them.
QString Str_MinuteTo_HM(int minutes);

// A card number as the clock trigger matches it: leading zeros dropped,
// then blanks trimmed.
QString CleanKartNumber(const QString &typed);

// The next number of a table numbered by its windows (highest + 1, 1 when
// empty). Takes a transaction lock on the table's name first, so call it
// inside the transaction that writes the row: two stations adding at once
// then get two numbers. table and column are the caller's own constants.
std::optional<int> NextLockedNumber(const QSqlDatabase &db, const QString &table, const QString &column,
                                    QString *error = nullptr);
