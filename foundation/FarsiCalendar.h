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

#include <QTableWidget>

// The month grid of the date picker: one header row of weekday names,
// Saturday first, and six rows of day numbers. With the right-to-left layout
// of the picker, Saturday is the rightmost column.
class TFarsiCalendar : public QTableWidget
{
    Q_OBJECT
    Q_PROPERTY(int Year READ Year WRITE SetYear)
    Q_PROPERTY(int Month READ Month WRITE SetMonth)
    Q_PROPERTY(int Day READ Day WRITE SetDay)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool UseCurrentDate READ UseCurrentDate WRITE SetUseCurrentDate)

public:
    explicit TFarsiCalendar(QWidget *parent = nullptr);

    QDate CalendarDate() const { return m_date; }
    void SetCalendarDate(const QDate &date);

    int Year() const;
    int Month() const;
    int Day() const;
    // A value of 0 or less, or the current one, changes nothing; a day past
    // the month's end lands in the next month.
    void SetYear(int value);
    void SetMonth(int value);
    void SetDay(int value);

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    int StartOfWeek() const { return m_startOfWeek; }
    void SetStartOfWeek(int value);   // stored only: the grid always starts on Saturday
    bool UseCurrentDate() const { return m_useCurrentDate; }
    void SetUseCurrentDate(bool value);
    int GridLineWidth() const { return 1; }

    void NextMonth();
    void PrevMonth();
    void NextYear();
    void PrevYear();

    virtual int DaysPerMonth(int year, int month) const;
    int DaysThisMonth() const;
    virtual bool IsLeapYear(int year) const;
    virtual void UpdateCalendar();

    // The column of a date's weekday: Saturday 0 .. Friday 6.
    static int WeekdayColumn(const QDate &date);
    // The day shown in a cell, 0 for an empty cell or the header row.
    int DayAt(int row, int column) const;

Q_SIGNALS:
    void changed();          // OnChange: the date changed
    void calendarClicked();  // OnClick: the user moved the current cell

private:
    void setParts(int year, int month, int day);
    void onCurrentCellChanged(int row, int column);

    QDate m_date;
    int m_offset = 0;
    bool m_updating = false;
    bool m_readOnly = false;
    bool m_useCurrentDate = true;
    int m_startOfWeek = 0;
};
