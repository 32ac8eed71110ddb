#pragma once
#include "FrmListPrs.h"

class QCheckBox;
class TAttendanceCardPanel;
class TKvpEditBox;

// The staff's attendance cards, twin of the students' window.
class TFrmAnsIoaPersonPrintKart : public TFrmListPrs
{
    Q_OBJECT
public:
    explicit TFrmAnsIoaPersonPrintKart(QWidget *parent = nullptr);

    // The print panel: buttons, barcode tick, back text.
    TAttendanceCardPanel *Cards = nullptr;
    QCheckBox *cbBarcode = nullptr;
    TKvpEditBox *edBackText = nullptr;

    void FormShow() override;
    // The ticked members (or, with none ticked, the last ones printed) on
    // a template; the PDF output is for tests.
    bool PrintCards(const QString &templateName, int output, const QString &pdfFile = QString());
};
