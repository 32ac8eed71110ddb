/*
 * Converts between dates and eight Jalali digits, and draws a seven-by-seven month grid on top of
 * the Jalali converter. The grid keeps one Gregorian QDate; Year, Month and Day convert it again
 * on each call. The setters rebuild it through setParts or SetCalendarDate, and each change
 * redraws the cells with UpdateCalendar before emitting changed. DayAt and UpdateCalendar share
 * m_offset, the column of the month's first day, so a clicked cell maps back to a day number.
 */
#include "FarsiCalendar.h"
#include "Jalali.h"
#include "SysUtil.h"
#include "Tools.h"

namespace {
bool eightDigits(const QString &s)
{
    // Only ASCII digits pass, so Persian digits or a slashed date yield no date.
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
    // Example: "14030701" splits into year 1403, month 7, day 1.
    return Jalali::toGregorian(digits.mid(0, 4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
}

bool IsValidJalaliDigits(const QString &digits)
{
    // Both sides are eight ASCII digits once the first test passes, so the string comparison
    // orders them as numbers; the bound itself is rejected.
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

#include <QHeaderView>

namespace {
// Saturday comes first, matching WeekdayColumn; the fourth name joins its two words with a
// zero-width non-joiner.
const QString weekdayNames[] = {
    QStringLiteral("شنبه"),     QStringLiteral("يكشنبه"),  QStringLiteral("دوشنبه"),
    QStringLiteral("سه") + QChar(0x200C) + QStringLiteral("شنبه"),
    QStringLiteral("چهارشنبه"), QStringLiteral("پنجشنبه"), QStringLiteral("جمعه")};
}

TFarsiCalendar::TFarsiCalendar(QWidget *parent)
    : QTableWidget(7, 7, parent)
{
    setLayoutDirection(Qt::RightToLeft);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(font().pointSize());
    setFont(f);
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 7; ++column) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            // Header cells are only enabled, never selectable, and take the button colour of the
            // palette.
            if (row == 0) {
                item->setText(weekdayNames[column]);
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            }
            setItem(row, column, item);
        }
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { onCurrentCellChanged(row, column); });
    m_date = QDate::currentDate();
    UpdateCalendar();
}

int TFarsiCalendar::WeekdayColumn(const QDate &date)
{
    // Example: Sunday is 7 and 7 % 7 = 0, so it lands in column 1; Saturday is 6 and goes to
    // column 0.
    return date.dayOfWeek() % 7 == 6 ? 0 : date.dayOfWeek() % 7 + 1; // Qt: Monday 1 .. Sunday 7
}

bool TFarsiCalendar::IsLeapYear(int year) const
{
    return Jalali::isLeapYear(year);
}

int TFarsiCalendar::DaysPerMonth(int year, int month) const
{
    return Jalali::monthLength(year, month);
}

int TFarsiCalendar::DaysThisMonth() const
{
    return DaysPerMonth(Year(), Month());
}

int TFarsiCalendar::Year() const
{
    return Jalali::fromGregorian(m_date).year;
}

int TFarsiCalendar::Month() const
{
    return Jalali::fromGregorian(m_date).month;
}

int TFarsiCalendar::Day() const
{
    return Jalali::fromGregorian(m_date).day;
}

void TFarsiCalendar::setParts(int year, int month, int day)
{
    // Month overflow carries into the year, day overflow into the next months.
    year += (month - 1) / 12;
    // Example: year 1402 with month 14 becomes year 1403, month 2.
    month = (month - 1) % 12 + 1;
    const QDate first = Jalali::toGregorian(year, month, 1);
    // If the first day cannot be converted, the date, the grid and the signals are left untouched.
    if (!first.isValid())
        return;
    // A day past the month's end walks into the following months: day 32 of a 31-day month lands
    // on the 1st of the next month.
    m_date = first.addDays(day - 1);
    // Only this path clears UseCurrentDate; SetCalendarDate leaves it as it is.
    m_useCurrentDate = false;
    UpdateCalendar();
    Q_EMIT changed();
}

void TFarsiCalendar::SetYear(int value)
{
    if (value <= 0 || value == Year())
        return;
    setParts(value, Month(), Day());
}

void TFarsiCalendar::SetMonth(int value)
{
    if (value <= 0 || value == Month())
        return;
    setParts(Year(), value, Day());
}

void TFarsiCalendar::SetDay(int value)
{
    if (value <= 0 || value == Day())
        return;
    setParts(Year(), Month(), value);
}

void TFarsiCalendar::SetCalendarDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_date = date;
    UpdateCalendar();
    Q_EMIT changed();
}

void TFarsiCalendar::NextMonth()
{
    const int y = Year(), m = Month(), d = Day();
    // The day after this month's last day is the next month's 1st, which also rolls the year over
    // after month 12.
    const QDate first = Jalali::toGregorian(y, m, DaysPerMonth(y, m)).addDays(1);
    const Jalali::Date next = Jalali::fromGregorian(first);
    // The day is clamped to the target month's length: day 31 moving into a 30-day month becomes
    // day 30.
    SetCalendarDate(Jalali::toGregorian(next.year, next.month, qMin(d, DaysPerMonth(next.year, next.month))));
}

void TFarsiCalendar::PrevMonth()
{
    const int y = Year(), m = Month(), d = Day();
    const QDate last = Jalali::toGregorian(y, m, 1).addDays(-1);
    const Jalali::Date prev = Jalali::fromGregorian(last);
    SetCalendarDate(Jalali::toGregorian(prev.year, prev.month, qMin(d, DaysPerMonth(prev.year, prev.month))));
}

void TFarsiCalendar::NextYear()
{
    // Without this step, day 30 of month 12 in a leap year would overflow in setParts to the 1st
    // of the following year whenever the target year's month 12 has 29 days. SetDay(29) emits
    // changed on its own first.
    if (IsLeapYear(Year()) && Month() == 12 && Day() == 30)
        SetDay(29);
    SetYear(Year() + 1);
}

void TFarsiCalendar::PrevYear()
{
    if (IsLeapYear(Year()) && Month() == 12 && Day() == 30)
        SetDay(29);
    SetYear(Year() - 1);
}

void TFarsiCalendar::SetReadOnly(bool value)
{
    m_readOnly = value;
    // Read-only also strips every day cell of its flags when UpdateCalendar runs.
    setSelectionMode(value ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
    UpdateCalendar();
}

void TFarsiCalendar::SetStartOfWeek(int value)
{
    m_startOfWeek = qBound(0, value, 6);
    UpdateCalendar();
}

void TFarsiCalendar::SetUseCurrentDate(bool value)
{
    m_useCurrentDate = value;
    // Switching this on jumps to today and redraws without emitting changed.
    if (value) {
        m_date = QDate::currentDate();
        UpdateCalendar();
    }
}

int TFarsiCalendar::DayAt(int row, int column) const
{
    if (row < 1 || row > 6 || column < 0 || column > 6)
        return 0;
    // Example: for a month whose 1st falls in column 3 (m_offset -3), row 1 column 3 gives 3-3+7-6
    // = 1 and row 2 column 0 gives 5. Results outside 1..DaysThisMonth are blank cells.
    const int day = column + m_offset + 7 * row - 6;
    return day >= 1 && day <= DaysThisMonth() ? day : 0;
}

void TFarsiCalendar::UpdateCalendar()
{
    // m_updating stops the setCurrentCell below from being taken as a user click in
    // onCurrentCellChanged.
    m_updating = true;
    const int y = Year(), m = Month(), d = Day();
    const int w = WeekdayColumn(Jalali::toGregorian(y, m, 1));
    m_offset = -w;
    for (int row = 1; row < 7; ++row)
        for (int column = 0; column < 7; ++column) {
            const int day = DayAt(row, column);
            QTableWidgetItem *cell = item(row, column);
            cell->setText(day ? QString::number(day) : QString());
            // Cells outside the month, and every cell while read-only, get no flags and cannot be
            // selected.
            cell->setFlags(day && !m_readOnly ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
        }
    // This is the inverse of DayAt: with the 1st in column 3, day 5 gives row (5+3-1)/7+1 = 2 and
    // column 7 % 7 = 0.
    setCurrentCell((d + w - 1) / 7 + 1, (d + w - 1) % 7);
    viewport()->update();
    m_updating = false;
}

void TFarsiCalendar::onCurrentCellChanged(int row, int column)
{
    if (m_updating)
        return;
    // calendarClicked fires for any user move of the current cell, even onto a blank or header
    // cell; only a cell holding a day changes the date.
    Q_EMIT calendarClicked();
    const int day = DayAt(row, column);
    if (day)
        SetDay(day);
}
