#pragma once
#include "YearMonthGrid.h"

#include <QColor>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;

// One work group's shifts for every day of one Jalali year. A click chooses
// a day, the combo gives it a shift or rest, "تكرار دوره" repeats the day's
// choice on the same weekday of the following weeks of every month, and
// "ثبت" writes the whole year at once.
class TFrmTaghvimSalane : public TYearCalendarDialog
{
    Q_OBJECT
public:
    explicit TFrmTaghvimSalane(QWidget *parent = nullptr);

    // Set by the group window before the calendar is shown, with Year.
    QString GroupName;
    int GroupId = 0;

    QComboBox *cbShift = nullptr;
    QPushButton *btnSave = nullptr, *btnRepeat = nullptr, *btnExit = nullptr;

    struct PaletteEntry {
        int shiftId;
        QString name;
        QColor colour;
    };
    QList<PaletteEntry> Palette;   // entry 0: rest

    // The listed colours of the first 25 shifts (and one spare), then
    // generated ones, each distinct from the rest, white and the window
    // colour, so every shift can be chosen however many there are.
    static QColor ShiftColour(int index, const QColor &windowColour);

    void FormShow() override;
    bool LoadShiftList();
    bool ShowYearCalendar(int year);
    bool LoadYearShifts(int year);
    QColor ColourOfShiftId(int shiftId) const;
    void cbShiftChange(int index);
    void CellClick(int month, int cell);
    void btnRepeatClick();
    // Writes the year in one statement; false (with the message shown and
    // the year left as it was in the database) when it failed.
    bool btnSaveClick();
};
