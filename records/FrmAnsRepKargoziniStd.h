#pragma once
#include "FrmListStd.h"

class QComboBox;
class QPushButton;
class TReport;

// The record list of the marked students: their particulars in one table,
// by class and family name or the other way round.
class TFrmAnsRepKargoziniStd : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsRepKargoziniStd(QWidget *parent = nullptr);

    QComboBox *cbSort = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnEdit = nullptr;
    TReport *frxReport = nullptr;   // the report last prepared

    void FormShow() override;
    // The marked students in the chosen order, ready to print; false when
    // nothing is marked or the list could not be read (said to the user).
    bool PrepareReport();
};
