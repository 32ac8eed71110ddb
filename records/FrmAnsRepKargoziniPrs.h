#pragma once
#include "FrmListPrs.h"

class QComboBox;
class QPushButton;
class TReport;

// The record list of the marked staff, by job and family name or the other
// way round.
class TFrmAnsRepKargoziniPrs : public TFrmListPrs
{
    Q_OBJECT
public:
    explicit TFrmAnsRepKargoziniPrs(QWidget *parent = nullptr);

    QComboBox *cbSort = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnEdit = nullptr;
    TReport *frxReport = nullptr;   // the report last prepared

    void FormShow() override;
    // The marked staff in the chosen order, ready to print; false when
    // nothing is marked or the list could not be read (said to the user).
    bool PrepareReport();
};
