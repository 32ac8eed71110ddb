#pragma once
#include <QDate>
#include <QString>

// Routines of the picker's month grid. The grid keeps its date as a QDate and
// names it by eight Jalali digits "yyyymmdd", computed on the station's one
// Jalali converter (Jalali.h). The zero date (30 December 1899, or a null
// QDate) means "no date".

// "yyyymmdd" of a date; the blank mask "    /  /  " for no date.
QString DateToJalaliDigits(const QDate &date);
// The date of "yyyymmdd"; a null QDate when the text is not eight digits of
// an existing Jalali date.
QDate JalaliDigitsToDate(const QString &digits);
// Eight digits of an existing Jalali date later than 1131/10/12 (the grid's
// oldest date).
bool IsValidJalaliDigits(const QString &digits);
// Month name, a blank and the four-digit year ("مهر 1403"); empty for no date.
QString JalaliMonthYearCaption(const QDate &date);
