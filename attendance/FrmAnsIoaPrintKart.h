#pragma once
#include "FrmListStd.h"

class QCheckBox;
class TAttendanceCardPanel;
class TKvpEditBox;

// The students' attendance cards: fronts and backs of the ticked students.
class TFrmAnsIoaPrintKart : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsIoaPrintKart(QWidget *parent = nullptr);

    // The print panel: buttons, barcode tick, back text.
    TAttendanceCardPanel *Cards = nullptr;
    QCheckBox *cbBarcode = nullptr;
    TKvpEditBox *edBackText = nullptr;

    void FormShow() override;
    // The ticked members (or, with none ticked, the last ones printed) on
    // a template; the PDF output is for tests.
    bool PrintCards(const QString &templateName, int output, const QString &pdfFile = QString());
};
