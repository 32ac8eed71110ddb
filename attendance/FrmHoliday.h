#pragma once
#include "AttendanceTools.h"

class QLabel;
class QPushButton;
class QShortcut;
class YearMonthGrid;

// The school's holidays of one Jalali year: a double click cycles a day from
// working day to official holiday to other holiday and back, Ctrl+PageUp
// and Ctrl+PageDown show the year before and after, and "ثبت" writes the
// differences in one transaction.
class TFrmHoliday : public TFormShowDialog
{
    Q_OBJECT
public:
    enum Kind { Official = 1, Other = 0, None = 2 };

    explicit TFrmHoliday(QWidget *parent = nullptr);

    QString HelpPage;
    YearMonthGrid *grid = nullptr;
    QPushButton *btnSave = nullptr, *btnExit = nullptr;
    QLabel *statusYearKeys = nullptr;
    QShortcut *scPrevYear = nullptr, *scNextYear = nullptr;
    int Year = 0;
    bool Changed = false;

    void FormShow() override;
    // Lays out a year and shows its holidays; false when the user kept the
    // unsaved marks of the year on show.
    bool FillHolidayCalendar(int year);
    void CellDoubleClick(int month, int cell);
    // False when the save failed (the message shown, the year as it was).
    bool btnSaveClick();
    void FormCloseQuery(bool &canClose) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
