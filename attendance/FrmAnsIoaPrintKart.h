#pragma once
#include "FrmListStd.h"

class QCheckBox;
class QPushButton;
class TKvpEditBox;

// The students' attendance cards: fronts and backs of the ticked students.
class TFrmAnsIoaPrintKart : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsIoaPrintKart(QWidget *parent = nullptr);

    QPushButton *btnPrintFront = nullptr, *btnDesignFront = nullptr;
    QPushButton *btnPrintBack = nullptr, *btnDesignBack = nullptr;
    QCheckBox *cbBarcode = nullptr;
    TKvpEditBox *edBackText = nullptr;
    int CenterId = 0;

    void FormShow() override;
    // The ticked students (or, with none ticked, the last ones printed) on
    // a template; the PDF output is for tests.
    bool PrintCards(const QString &templateName, int output, const QString &pdfFile = QString());

private:
    void saveBackText();
};
