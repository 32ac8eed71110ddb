/*
 * Prints staff attendance cards. The constructor puts a card panel into the list window and sends
 * the panel's print requests to PrintCards. PrintCards first has the list build its selection
 * query under a busy indicator, then hands that query to the panel together with the staff image
 * field.
 */
#include "FrmAnsIoaPersonPrintKart.h"

#include "AttendanceCardPanel.h"
#include "KvpBusy.h"

TFrmAnsIoaPersonPrintKart::TFrmAnsIoaPersonPrintKart(QWidget *parent)
    : TFrmListPrs(parent)
{
    setObjectName(QStringLiteral("FrmAnsIoaPersonPrintKart"));
    setWindowTitle(QStringLiteral("چاپ كارت حضور و غياب پرسنل"));
    HelpPage = QStringLiteral("InOut_CartBarcode.html");
    // The two names are the front and back templates the panel offers. The panel is parented to
    // the list's client area, so it lives as long as the window.
    Cards = new TAttendanceCardPanel(ClientPanel, QStringLiteral("IOPrsKart"), QStringLiteral("IOPrsKartBack"));
    // These are aliases to widgets the panel owns, so callers can reach the barcode tick and back
    // text without going through Cards.
    cbBarcode = Cards->cbBarcode;
    edBackText = Cards->edBackText;
    connect(Cards, &TAttendanceCardPanel::printRequested, this,
            [this](const QString &templateName, int output) { PrintCards(templateName, output); });
}

void TFrmAnsIoaPersonPrintKart::FormShow()
{
    TFrmListPrs::FormShow();
    // The back text is loaded after the base class has prepared the list.
    Cards->loadBackText();
}

bool TFrmAnsIoaPersonPrintKart::PrintCards(const QString &templateName, int output, const QString &pdfFile)
{
    {
        TKvpBusy busy(this);
        busy.show();
        PrintSelectionQuery();
        busy.close();
    }
    return Cards->print(this, ownQuery(), templateName, QStringLiteral("pPrsImage"), output, pdfFile);
}
