#pragma once
#include "CloseQueryDialog.h"

class QPushButton;
class TDataSet;

// Canteen settings: the design of the canteen receipt that the outside
// receipt printer prints ("BoofeFish" in pRep beside the program). The
// designer saves the template whole, through a temporary file renamed over
// it, so the printer never reads half a file.
class TFrmAnsBoofeSetting : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsBoofeSetting(QWidget *parent = nullptr);

    void BtnDesignClick();   // طراحي فيش
    // The receipt's columns, over the first receipt (the designer's sample).
    static QStringList SampleSql();

    QPushButton *BtnDesign = nullptr;
    TDataSet *qrSample = nullptr;
};
