#include "Jalali.h"

#include <array>

namespace Jalali {
namespace {

// Years in which the 33-year cycles of the official calendar break.
constexpr std::array<int, 20> Breaks = {-61, 9, 38, 199, 426, 686, 756, 818, 1111, 1181, 1210,
                                        1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};

struct YearInfo {
    int leap;      // 0 for a leap year, else the years since the last leap year
    int gy;        // Gregorian year in which the Jalali year begins
    int march;     // day of March of that year on which 1 Farvardin falls
};

// Division and remainder truncated toward zero, as the algorithm is stated.
constexpr int div(int a, int b) { return a / b; }
constexpr int mod(int a, int b) { return a % b; }

YearInfo yearInfo(int jy)
{
    const int gy = jy + 621;
    int leapJ = -14;
    int jp = Breaks[0];
    int jump = 0;
    bool inside = false;
    for (std::size_t i = 1; i < Breaks.size(); ++i) {
        const int jm = Breaks[i];
        jump = jm - jp;
        if (jy < jm) {
            inside = true;
            break;
        }
        leapJ += div(jump, 33) * 8 + div(mod(jump, 33), 4);
        jp = jm;
    }
    if (!inside)
        jump = 33 * 100000; // after the last break the 33-year rule simply goes on
    int n = jy - jp;
    leapJ += div(n, 33) * 8 + div(mod(n, 33) + 3, 4);
    if (mod(jump, 33) == 4 && jump - n == 4)
        leapJ += 1;
    const int leapG = div(gy, 4) - div((div(gy, 100) + 1) * 3, 4) - 150;
    const int march = 20 + leapJ - leapG;
    if (jump - n < 6)
        n = n - jump + div(jump + 4, 33) * 33;
    int leap = mod(mod(n + 1, 33) - 1, 4);
    if (leap == -1)
        leap = 4;
    return {leap, gy, march};
}

bool yearInRange(int year) { return year >= MinYear && year <= MaxYear; }

}

bool isLeapYear(int year)
{
    return yearInRange(year) && yearInfo(year).leap == 0;
}

int monthLength(int year, int month)
{
    if (!yearInRange(year) || month < 1 || month > 12)
        return 0;
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return isLeapYear(year) ? 30 : 29;
}

bool isValid(int year, int month, int day)
{
    return day >= 1 && day <= monthLength(year, month);
}

QDate toGregorian(int year, int month, int day)
{
    if (!isValid(year, month, day))
        return {};
    const YearInfo info = yearInfo(year);
    const qint64 first = QDate(info.gy, 3, 1).toJulianDay() + info.march - 1;
    const int offset = month <= 7 ? (month - 1) * 31 : 186 + (month - 7) * 30;
    return QDate::fromJulianDay(first + offset + day - 1);
}

Date fromGregorian(const QDate &date)
{
    if (!date.isValid())
        return {};
    const int gy = date.year();
    int jy = gy - 621;
    if (jy < MinYear || jy > MaxYear + 1)
        return {};
    const YearInfo info = yearInfo(jy);
    const qint64 farvardin1 = QDate(gy, 3, 1).toJulianDay() + info.march - 1;
    qint64 k = date.toJulianDay() - farvardin1;
    if (k >= 0) {
        if (jy > MaxYear)
            return {};
        if (k <= 185)
            return {jy, int(1 + k / 31), int(k % 31 + 1)};
        k -= 186;
    } else {
        jy -= 1;
        if (jy < MinYear)
            return {};
        k += 179;
        if (info.leap == 1) // the year before was leap: Esfand has 30 days
            k += 1;
    }
    return {jy, int(7 + k / 30), int(k % 30 + 1)};
}

}
