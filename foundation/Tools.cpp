/*
 * Date-text helpers for the date controls: they read the fixed positions of "yyyy/mm/dd", rebuild
 * texts with FormatDateText and test them with IsDateInRange. The stepping functions build
 * candidate texts that may be impossible, such as month 13 or day 32, and IsDateInRange picks the
 * first real one, so FormatDateText checks nothing. Jalali conversions and leap years come from
 * Jalali.h, while Gregorian month lengths are computed here. A counter of beeps is kept beside the
 * system beep.
 */
#include "Tools.h"
#include "Jalali.h"

#include <QApplication>
#include <QDate>

#include <climits>

namespace {
// Counts every SystemBeep call, also the ones that make no sound.
quint64 beeps = 0;

const char16_t *const JalaliMonths[] = {u"فروردين", u"ارديبهشت", u"خرداد", u"تير",  u"مرداد", u"شهريور",
                                        u"مهر",     u"آبان",     u"آذر",   u"دي",   u"بهمن",  u"اسفند"};
const char *const GregorianMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The strict form: ten characters, "/" at 5 and 8, digits elsewhere.
bool wellFormed(const QString &text)
{
    if (text.size() != 10 || text[4] != QLatin1Char('/') || text[7] != QLatin1Char('/'))
        return false;
    for (int i = 0; i < 10; ++i)
        if (i != 4 && i != 7 && !isDigit(text[i]))
            return false;
    return true;
}

bool gregorianLeap(int year)
{
    // 1900 is not leap; 2000 and 2024 are.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int gregorianMonthDays(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && gregorianLeap(year) ? 29 : days[month - 1];
}

QString pad(int n, int width)
{
    // The width is a minimum only, so pad(12345, 4) stays "12345".
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}
}

void SystemBeep()
{
    ++beeps;
    // Only a widget application beeps. Under a bare core application only the count grows.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

quint64 SystemBeepCount()
{
    return beeps;
}

QString JalaliMonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf16(JalaliMonths[month - 1]) : QString();
}

QString GregorianMonthAbbreviation(int month)
{
    return month >= 1 && month <= 12 ? QString::fromLatin1(GregorianMonths[month - 1]) : QString();
}

int DigitsToInt(const QString &text)
{
    qint64 value = 0;
    bool any = false;
    // Non-digits are skipped anywhere, so "1a2" gives 12. The value is capped at INT_MAX in 64
    // bits, so "99999999999" gives INT_MAX instead of overflowing.
    for (QChar c : text.trimmed()) {
        if (!isDigit(c))
            continue;
        any = true;
        value = qMin<qint64>(value * 10 + (c.unicode() - '0'), INT_MAX);
    }
    return any ? int(value) : 0;
}

QString StripDateSeparators(const QString &text)
{
    QString s = text.trimmed();
    // "1403/01/05" gives "14030105". Any other characters, inner spaces included, stay.
    s.remove(QLatin1Char('/'));
    return s;
}

QString FormatDateText(int year, int month, int day)
{
    // No range test: month 13 or day 32 are written as given, which the stepping functions below
    // rely on.
    return pad(year, 4) + QLatin1Char('/') + pad(month, 2) + QLatin1Char('/') + pad(day, 2);
}

int DatePart(const QString &text, int part)
{
    switch (part) {
    case 1: return DigitsToInt(text.mid(0, 4));
    case 2: return DigitsToInt(text.mid(5, 2));
    case 3: return DigitsToInt(text.mid(8, 2));
    default: return 0;
    }
}

void SplitDateText(const QString &text, int &year, int &month, int &day)
{
    year = DatePart(text, 1);
    month = DatePart(text, 2);
    day = DatePart(text, 3);
}

bool IsJalaliLeapYear(int year)
{
    return Jalali::isLeapYear(year);
}

int JalaliMonthDays(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    // Months 1 to 6 have 31 days and months 7 to 11 have 30. Month 12 has 30 in a leap year and 29
    // otherwise.
    if (month < 12)
        return month <= 6 ? 31 : 30;
    return IsJalaliLeapYear(year) ? 30 : 29;
}

QString GregorianToJalaliText(const QString &text, int form)
{
    if (!wellFormed(text))
        return {};
    int y, m, d;
    SplitDateText(text, y, m, d);
    // A day that does not exist, such as 2023/02/30, makes an invalid QDate. Whenever the
    // converted date is not valid, the result is an empty text.
    const Jalali::Date j = Jalali::fromGregorian(QDate(y, m, d));
    if (!j.isValid())
        return {};
    // Any form other than 1 gives the plain date text.
    if (form == 1)
        return pad(j.day, 2) + QLatin1Char(' ') + JalaliMonthName(j.month) + QLatin1Char(' ') + pad(j.year, 4);
    return FormatDateText(j.year, j.month, j.day);
}

QString JalaliToGregorianText(const QString &text, int form)
{
    if (!wellFormed(text))
        return {};
    int y, m, d;
    SplitDateText(text, y, m, d);
    const QDate g = Jalali::toGregorian(y, m, d);
    // A result outside the years 1 to 9999 would not fit the four-digit year and is refused.
    if (!g.isValid() || g.year() < 1 || g.year() > 9999)
        return {};
    if (form == 1)
        return pad(g.year(), 4) + QLatin1Char(' ') + GregorianMonthAbbreviation(g.month()) + QLatin1Char(' ')
            + pad(g.day(), 2);
    return FormatDateText(g.year(), g.month(), g.day());
}

bool IsDateInRange(const QString &text, const QString &lower, const QString &upper, bool gregorian)
{
    if (!wellFormed(text))
        return false;
    int y, m, d;
    SplitDateText(text, y, m, d);
    // The year is tested against the first four characters of each bound before the month and the
    // day are looked at.
    if (y < DigitsToInt(lower.mid(0, 4)) || y > DigitsToInt(upper.mid(0, 4)))
        return false;
    if (m < 1 || m > 12)
        return false;
    // The month length comes from the chosen calendar, so 1403/12/30 passes as a Jalali date only
    // when 1403 is leap.
    const int length = gregorian ? gregorianMonthDays(y, m) : JalaliMonthDays(y, m);
    if (y < 1 || d < 1 || d > length)
        return false;
    const QString digits = StripDateSeparators(text);
    // When the bounds have the same form, both sides are eight zero-padded digits, so comparing
    // the texts orders them like the dates: "14030105" < "14030110".
    return digits >= StripDateSeparators(lower) && digits <= StripDateSeparators(upper);
}

QString NextDayText(const QString &text, int count, const QString &lower, const QString &upper, bool gregorian)
{
    QString current = text;
    for (int step = 0; step < count; ++step) {
        int y, m, d;
        SplitDateText(current, y, m, d);
        // Tries the next day, then the first of the next month, then the first of the next year.
        // 2024/12/31 fails as 2024/12/32 and as 2024/13/01, and becomes 2025/01/01. When none is
        // in range, as at the upper bound, the text stays where it is for that step.
        for (const QString &candidate :
             {FormatDateText(y, m, d + 1), FormatDateText(y, m + 1, 1), FormatDateText(y + 1, 1, 1)}) {
            if (IsDateInRange(candidate, lower, upper, gregorian)) {
                current = candidate;
                break;
            }
        }
    }
    return current;
}

QString PrevDayText(const QString &text, int count, const QString &lower, const QString &upper, bool gregorian)
{
    QString current = text;
    for (int step = 0; step < count; ++step) {
        int y, m, d;
        SplitDateText(current, y, m, d);
        // Day 0 always fails, so the first day of a month falls through to the rules below.
        const QString dayBefore = FormatDateText(y, m, d - 1);
        if (IsDateInRange(dayBefore, lower, upper, gregorian)) {
            current = dayBefore;
            continue;
        }
        if (!gregorian) {
            // In the Jalali calendar, month m−1 between 1 and 11 ends on day 31 up to month 6 and
            // on day 30 after it.
            if (m - 1 >= 1 && m - 1 <= 11) {
                const QString lastOfMonth = FormatDateText(y, m - 1, m - 1 <= 6 ? 31 : 30);
                if (IsDateInRange(lastOfMonth, lower, upper, gregorian)) {
                    current = lastOfMonth;
                    continue;
                }
            }
            // From month 1, the year before ends on 12/30 when that is in range and otherwise on
            // 12/29, which is taken without a test. So 1404/01/01 gives 1403/12/30 when 1403 is
            // leap.
            const QString esfand30 = FormatDateText(y - 1, 12, 30);
            current = IsDateInRange(esfand30, lower, upper, gregorian) ? esfand30 : FormatDateText(y - 1, 12, 29);
            continue;
        }
        // For January, gregorianMonthDays(y, 0) is 0, so this candidate fails and December 31 of
        // the year before is tried. If that is out of range too, the text does not move.
        const QString lastOfMonth = FormatDateText(y, m - 1, gregorianMonthDays(y, m - 1));
        if (IsDateInRange(lastOfMonth, lower, upper, gregorian)) {
            current = lastOfMonth;
            continue;
        }
        const QString lastOfYear = FormatDateText(y - 1, 12, 31);
        if (IsDateInRange(lastOfYear, lower, upper, gregorian))
            current = lastOfYear;
    }
    return current;
}

QString NextMonthText(const QString &text, const QString &lower, const QString &upper, bool gregorian)
{
    int y, m, d;
    SplitDateText(text, y, m, d);
    const QString candidate = FormatDateText(y, m + 1, d);
    if (IsDateInRange(candidate, lower, upper, gregorian))
        return candidate;
    // Month 12 day 30 fails when that year's month 12 has 29 days or the day lies beyond the
    // bounds. In that case there is a beep, and the out-of-range candidate is returned as it is.
    if (m + 1 == 12 && d == 30) {
        SystemBeep();
        return candidate;
    }
    // Every other failure, month 13 included, moves to month 1 of the next year with the same day,
    // untested: 1403/12/10 gives 1404/01/10.
    return FormatDateText(y + 1, 1, d);
}

QString PrevMonthText(const QString &text, const QString &lower, const QString &upper, bool gregorian)
{
    int y, m, d;
    SplitDateText(text, y, m, d);
    const QString candidate = FormatDateText(y, m - 1, d);
    if (IsDateInRange(candidate, lower, upper, gregorian))
        return candidate;
    // 1403/01/15 tries 1403/00/15, which fails, and gives 1402/12/15 untested.
    return FormatDateText(y - 1, 12, d);
}

QString NextYearText(const QString &text)
{
    int y, m, d;
    SplitDateText(text, y, m, d);
    // No range or calendar test here; the month and day are kept as they are.
    return FormatDateText(y + 1, m, d);
}

QString PrevYearText(const QString &text)
{
    int y, m, d;
    SplitDateText(text, y, m, d);
    return FormatDateText(y - 1, m, d);
}

QString FirstDayOfYearText(const QString &text)
{
    return FormatDateText(DatePart(text, 1), 1, 1);
}

QString LastDayOfYearText(const QString &text, bool gregorian)
{
    const int y = DatePart(text, 1);
    return FormatDateText(y, 12, gregorian ? 31 : JalaliMonthDays(y, 12));
}

int FixedYearDigits(const QString &lower, const QString &upper)
{
    // "1300/01/01" and "1499/12/29" share one leading character and give 1, while "1400…" and
    // "1499…" give 2. Sharing more characters still gives 2.
    if (lower.isEmpty() || upper.isEmpty() || lower[0] != upper[0])
        return 0;
    if (lower.size() < 2 || upper.size() < 2 || lower[1] != upper[1])
        return 1;
    return 2;
}
