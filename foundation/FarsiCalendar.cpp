#include "FarsiCalendar.h"
#include "Jalali.h"
#include "SysUtil.h"
#include "Tools.h"

namespace {
bool eightDigits(const QString &s)
{
    if (s.size() != 8)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
}

QString DateToJalaliDigits(const QDate &date)
{
    if (IsZeroDate(date))
        return BlankDateMask();
    const Jalali::Date j = Jalali::fromGregorian(date);
    if (!j.isValid())
        return BlankDateMask();
    return QStringLiteral("%1%2%3")
        .arg(j.year, 4, 10, QLatin1Char('0'))
        .arg(j.month, 2, 10, QLatin1Char('0'))
        .arg(j.day, 2, 10, QLatin1Char('0'));
}

QDate JalaliDigitsToDate(const QString &digits)
{
    if (!eightDigits(digits))
        return {};
    return Jalali::toGregorian(digits.mid(0, 4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
}

bool IsValidJalaliDigits(const QString &digits)
{
    return JalaliDigitsToDate(digits).isValid() && digits > QStringLiteral("11311012");
}

QString JalaliMonthYearCaption(const QDate &date)
{
    if (IsZeroDate(date))
        return {};
    const Jalali::Date j = Jalali::fromGregorian(date);
    if (!j.isValid())
        return {};
    return JalaliMonthName(j.month) + QLatin1Char(' ') + QStringLiteral("%1").arg(j.year, 4, 10, QLatin1Char('0'));
}
