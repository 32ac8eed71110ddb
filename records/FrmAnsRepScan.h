#pragma once
#include "FrmListStd.h"

class QCheckBox;
class QPushButton;
class TReport;

// A sheet for the marked students on which their photos are gathered before
// scanning: name, code and class beside each photo frame.
class TFrmAnsRepScan : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsRepScan(QWidget *parent = nullptr);

    QCheckBox *CheckBox1 = nullptr;   // show each student's present photo
    QPushButton *BtnReport = nullptr;
    QPushButton *BtnEdit = nullptr;
    TReport *frxReport = nullptr;

    void FormShow() override;
    // The marked students into the sheet; with none marked the office is
    // told so and false returned.
    bool PrepareReport();
};
