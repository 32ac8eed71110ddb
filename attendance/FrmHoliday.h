#pragma once
#include "YearMonthGrid.h"

class QLabel;
class QPushButton;
class QShortcut;

// The school's holidays of one Jalali year: a double click cycles a day from
// working day to official holiday to other holiday and back, Ctrl+PageUp
// and Ctrl+PageDown show the year before and after, and "ثبت" writes the
// differences in one transaction.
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
};
