#pragma once
#include "YearMonthGrid.h"

#include <QHash>

class QLabel;
class QPushButton;
class QShortcut;

// The school's holidays of one Jalali year: a double click cycles a day from
// working day to official holiday to other holiday and back, Ctrl+PageUp
// and Ctrl+PageDown show the year before and after, and "ثبت" writes, in one
// transaction, only the days whose mark differs from what the window read:
// a day another station changed meanwhile stays as that station saved it.
class TFrmHoliday : public TYearCalendarDialog
{
    Q_OBJECT
public:
    enum Kind { Official = 1, Other = 0, None = 2 };

    explicit TFrmHoliday(QWidget *parent = nullptr);

    QPushButton *btnSave = nullptr, *btnExit = nullptr;
    QLabel *statusYearKeys = nullptr;
    QShortcut *scPrevYear = nullptr, *scNextYear = nullptr;

    void FormShow() override;
    // Lays out a year and shows its holidays; false when the user kept the
    // unsaved marks of the year on show.
    bool FillHolidayCalendar(int year);
    void CellDoubleClick(int month, int cell);
    // False when the save failed (the message shown, the year as it was).
    bool btnSaveClick();

private:
    // Lays out the year and reads its holidays into the grid and m_read.
    void LoadYear(int year);
    // Each day's kind as last read from the database (None when no row).
    QHash<QString, int> m_read;
};
