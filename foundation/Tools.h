#pragma once
#include <QString>

// Date-text arithmetic of the date controls. Every routine works on text:
// a date text is ten characters "yyyy/mm/dd" (year zero-padded to four digits),
// its digits copy "yyyymmdd". The calendar flag is false for the Jalali
// calendar and true for the Gregorian one. Jalali dates are computed on the
// one converter of the station (Jalali.h), so leap years are those of the
// official calendar (1403, 1408, 1412, ... are leap; 1407, 1411 are not).
//
// A text with anything but digits where digits belong is not a date:
// IsDateInRange rejects it and the conversions return an empty text.

// Short system beep, counted so that tests can see it.
void SystemBeep();
quint64 SystemBeepCount();

QString JalaliMonthName(int month);          // "فروردين" .. "اسفند"; empty outside 1..12
QString GregorianMonthAbbreviation(int month); // "Jan" .. "Dec"

// The digits of the trimmed text joined and read as a number; 0 when there are none.
int DigitsToInt(const QString &text);

// form 0: the date text; form 1: "dd <Jalali month name> yyyy" / "yyyy <Mon> dd".
// An empty text when the argument is not a valid date of its calendar.
QString GregorianToJalaliText(const QString &text, int form = 0);
QString JalaliToGregorianText(const QString &text, int form = 0);

bool IsJalaliLeapYear(int year);
int JalaliMonthDays(int year, int month); // 0 for a month outside 1..12

QString StripDateSeparators(const QString &text);
QString FormatDateText(int year, int month, int day);
int DatePart(const QString &text, int part); // 1 year, 2 month, 3 day; 0 otherwise
void SplitDateText(const QString &text, int &year, int &month, int &day);

bool IsDateInRange(const QString &text, const QString &lower, const QString &upper, bool gregorian);

QString NextDayText(const QString &text, int count, const QString &lower, const QString &upper, bool gregorian);
QString PrevDayText(const QString &text, int count, const QString &lower, const QString &upper, bool gregorian);
// The candidate one month later / earlier, returned without a final range test.
QString NextMonthText(const QString &text, const QString &lower, const QString &upper, bool gregorian);
QString PrevMonthText(const QString &text, const QString &lower, const QString &upper, bool gregorian);
QString NextYearText(const QString &text);
QString PrevYearText(const QString &text);
QString FirstDayOfYearText(const QString &text);
QString LastDayOfYearText(const QString &text, bool gregorian);

// How many leading year characters two bounds share: 0, 1 or 2.
int FixedYearDigits(const QString &lower, const QString &upper);
