#pragma once
#include <QDateTime>
#include <QString>

class QSqlQuery;
class QSqlDatabase;
class TDateEdit;

// Shared routines: Jalali date texts of date-time values, weekday names, the
// server's clock and a handful of text helpers. All dates are computed on the
// one Jalali converter (Jalali.h).
//
// Date-time values are QDateTime (what the database driver gives for
// timestamp columns). "No date" is the zero date of the old data, 30 December
// 1899 at midnight (ZeroDateTime(), stored as such in old rows); a null
// QDateTime counts as no date as well. Routines that read a date text return
// ZeroDateTime() for an empty date and a null QDateTime when the text is not a
// date at all, so callers can tell "empty" from "wrong".

// The right-to-left mark in front of every date text DateToJalaliStr gives.
inline constexpr QChar RightToLeftMark = QChar(0x200F);
// The empty date text: "    /  /  ", ten characters, without the mark.
QString BlankDateMask();

QDateTime ZeroDateTime();
QDate ZeroDate();
bool IsZeroDate(const QDateTime &value);   // true also for a null value
bool IsZeroDate(const QDate &value);

// The mark + yyyy/mm/dd (the year with as many digits as it has), or the blank mask for no date.
QString DateToJalaliStr(const QDateTime &value);
QString DateToJalaliStr(const QDate &value);

// The date (time 00:00) of a Jalali text "yyyy/mm/dd" with or without the
// leading mark; a two-digit year means 13yy ("90/07/05" is 1390/07/05).
// Empty text, the blank mask and "13  /  /  " give ZeroDateTime(). A text
// that is not a date of the calendar (not digits where digits belong, a month
// or day out of range, 1402/12/30) gives a null QDateTime and *ok = false.
QDateTime JalaliStrToDate(const QString &text, bool *ok = nullptr);

// True for a ten-character "yyyy/mm/dd" text of a date that exists.
bool IsValidJalaliDate(const QString &text);

// Fixed character positions of a date text without the mark.
QString YearOfDateStr(const QString &text, bool fourDigits);
QString MonthOfDateStr(const QString &text);
QString DayOfDateStr(const QString &text);

QString WeekdayName(const QDateTime &value);
QString WeekdayLetter(const QDateTime &value);

// Runs the query again (the station's date query) and returns its column
// "DateServer". On a database error the result is a null QDateTime and
// *error holds the driver's message.
QDateTime GetServerDate(QSqlQuery &query, QString *error = nullptr);
// The server's clock on a connection: SELECT clock_timestamp()::timestamp.
QDateTime GetServerDate(const QSqlDatabase &db, QString *error = nullptr);

// Opens the date picker preset with the edit's text and, when the user
// confirms, writes the picked date text into the edit (which keeps it only
// when it lies within the edit's bounds).
void PickDateForEdit(TDateEdit *edit);

QString RightPart(const QString &text, int n);
QString ReplaceFirst(const QString &text, const QString &searched, const QString &replacement);
bool IsDigitsOnly(const QString &text);
bool ContainsPersianText(const QString &text);
QString SmsLengthInfo(const QString &text);
QString TwoDigitStr(int n);
QString DropLastFourChars(const QString &text);
