/*
 * Prints student attendance cards. A card panel sits inside the student list, and its print
 * requests go to PrintCards. PrintCards builds the list's selection query and passes it to the
 * panel with the student image field.
 */
#include "FrmAnsIoaPrintKart.h"

#include "AttendanceCardPanel.h"
#include "KvpBusy.h"

TFrmAnsIoaPrintKart::TFrmAnsIoaPrintKart(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsIoaPrintKart"));
    setWindowTitle(QStringLiteral("چاپ كارت حضور و غياب دانش آموزان"));
    HelpPage = QStringLiteral("InOut_CartBarcode.html");
    // These are the front and back template names for the student cards, parented to the list's
    // client area.
    Cards = new TAttendanceCardPanel(ClientPanel, QStringLiteral("IOKart"), QStringLiteral("IOKartBack"));
    // These are aliases to the panel's own widgets.
    cbBarcode = Cards->cbBarcode;
    edBackText = Cards->edBackText;
    connect(Cards, &TAttendanceCardPanel::printRequested, this,
            [this](const QString &templateName, int output) { PrintCards(templateName, output); });
}

void TFrmAnsIoaPrintKart::FormShow()
{
    TFrmListStd::FormShow();
    Cards->loadBackText();
}

bool TFrmAnsIoaPrintKart::PrintCards(const QString &templateName, int output, const QString &pdfFile)
{
    // This builds the query of the chosen members, which ownQuery then returns for the panel to
    // print.
    PrintSelectionQuery();
    return Cards->print(this, ownQuery(), templateName, QStringLiteral("pImage"), output, pdfFile);
}
