#pragma once
#include "FrmListStd.h"

#include <QList>

class QCheckBox;
class QPushButton;
class QTableView;
class TDateEdit;

// Canteen meal tokens: issues one token a day from one date to another,
// days off left out, to the students ticked in the pick list, and shows
// the current student's tokens of the year (used ones in red).
class TFrmAnsBoofeJeton : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsBoofeJeton(QWidget *parent = nullptr);

    void FormShow() override;
    void FormClose() override;
    void BtnJetonClick();   // ثبت ژتون
    void RefreshTokens();

    TDateEdit *DateAz = nullptr, *DateTa = nullptr;
    // Saturday .. Friday; a ticked day is a day off.
    QList<QCheckBox *> DayOff;
    QPushButton *BtnJeton = nullptr;
    QTableView *GridJeton = nullptr;
    TDataSet *qrJeton = nullptr;
};
