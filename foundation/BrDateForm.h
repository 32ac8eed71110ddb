#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class TFarsiCalendar;

// The date picker: one Jalali month as a grid of days, buttons for the
// previous and next month and year, OK and Cancel. Preset it with a date text
// and read the picked date back as "yyyy/mm/dd". Callers own the window
// (PickDateForEdit keeps it on the stack).
class TBrDateForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBrDateForm(QWidget *parent = nullptr);

    void SetDateText(const QString &text);
    QString GetDateText() const;

    TFarsiCalendar *FarsiCalendar1 = nullptr;
    QLabel *TitleLabel = nullptr;
    QPushButton *PrevMonthBtn = nullptr;
    QPushButton *PrevYearBtn = nullptr;
    QPushButton *NextYearBtn = nullptr;
    QPushButton *NextMonthBtn = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

private:
    void Calendar1Change();
};
