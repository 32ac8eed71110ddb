#pragma once
#include <QDate>

// The one Jalali (Solar Hijri) converter of the station: the official
// calendar, computed by Borkowski's break-year algorithm. Every date routine
// (the shared date texts, the date edit, the picker's month grid and the
// database functions jalali_from_date / jalali_to_date) is built on it, so a
// date reads the same wherever it is shown or stored.
//
// The break years cover Jalali years -61 to 3177; later years (the date edit
// accepts up to 9999) continue the last cycle's 33-year rule. Years below 1
// are not supported: the routines treat them as invalid.
namespace Jalali {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    bool isValid() const { return year > 0; }
    friend bool operator==(const Date &, const Date &) = default;
};

constexpr int MinYear = 1;
constexpr int MaxYear = 9999;

bool isLeapYear(int year);
// 31 for months 1-6, 30 for 7-11, 29 or 30 for month 12; 0 for a month or year out of range.
int monthLength(int year, int month);
bool isValid(int year, int month, int day);

// Gregorian date of a Jalali date; an invalid QDate when the date does not exist.
QDate toGregorian(int year, int month, int day);
inline QDate toGregorian(const Date &d) { return toGregorian(d.year, d.month, d.day); }
// Jalali date of a Gregorian date; an invalid Date (year 0) outside years 1..9999.
Date fromGregorian(const QDate &date);

}
