#pragma once
#include "FrmListPrs.h"

class QCheckBox;
class QPushButton;
class TKvpEditBox;

// The staff's attendance cards, twin of the students' window.
class TFrmAnsIoaPersonPrintKart : public TFrmListPrs
{
    Q_OBJECT
public:
    explicit TFrmAnsIoaPersonPrintKart(QWidget *parent = nullptr);

    QPushButton *btnPrintFront = nullptr, *btnDesignFront = nullptr;
    QPushButton *btnPrintBack = nullptr, *btnDesignBack = nullptr;
    QCheckBox *cbBarcode = nullptr;
    TKvpEditBox *edBackText = nullptr;
    int CenterId = 0;

    void FormShow() override;
    bool PrintCards(const QString &templateName, int output, const QString &pdfFile = QString());

private:
    void saveBackText();
};
