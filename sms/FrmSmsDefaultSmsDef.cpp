/*
 * Edits one row of the default-text query held by DMSmsMain. A title box and a text memo are bound
 * to its SmsName and SmsText fields, and a label shows how many Persian messages the text takes.
 * Saving and new rows go to the TFrmListMain base. This form adds the focus moves and an
 * edit-state step before the base save.
 */
#include "FrmSmsDefaultSmsDef.h"

#include "DMSmsMain.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"
#include "KvpDBMemo.h"
#include "SmsSendTools.h"
#include "SysUtil.h"

#include <QFormLayout>
#include <QLabel>

TFrmSmsDefaultSmsDef::TFrmSmsDefaultSmsDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmSmsDefaultSmsDef"));
    setWindowTitle(QStringLiteral("تعريف پيام کوتاه پيش فرض"));
    HelpPage = QStringLiteral("SMS_Pishfarz.html");
    // The same query is both the control query and the binder's source, so the bound editors show
    // and write the row the form is on.
    setControlQuery(DMSmsMain->qrSmsDefault);
    m_binder = new TDataBinder(DMSmsMain->qrSmsDefault, this);
    auto *form = new QFormLayout(ClientPanel);
    edSmsName = new TKvpDBEdit(ClientPanel);
    edSmsName->setObjectName(QStringLiteral("edSmsName"));
    edSmsName->setMaxLength(50);
    edSmsName->setMinimumWidth(300);
    mmSmsText = new TKvpDBMemo(ClientPanel);
    SetRightToLeftMemo(mmSmsText);
    mmSmsText->setObjectName(QStringLiteral("mmSmsText"));
    lbLength = new QLabel(ClientPanel);
    lbLength->setObjectName(QStringLiteral("lbLength"));
    form->addRow(QStringLiteral("عنوان :"), edSmsName);
    form->addRow(QStringLiteral("متن پيــام :"), mmSmsText);
    form->addRow(QStringLiteral("تعداد پيامك فارسي :"), lbLength);
    m_binder->bind(edSmsName, QStringLiteral("SmsName"));
    m_binder->bind(mmSmsText, QStringLiteral("SmsText"));
    // The count follows each edit of the text, and FormShow sets it once for the text already
    // there when the form is shown.
    connect(mmSmsText, &TKvpDBMemo::textEdited, this, [this] { lbLength->setText(SmsLengthText(mmSmsText->text())); });
    resize(520, 320);
}

void TFrmSmsDefaultSmsDef::FormShow()
{
    TFrmListMain::FormShow();
    lbLength->setText(SmsLengthText(mmSmsText->text()));
    edSmsName->setFocus();
}

bool TFrmSmsDefaultSmsDef::BtnSaveClick()
{
    // A row that is only being browsed is put in edit state before the base save runs. An inactive
    // query or one with no current row (-1) is passed on as it is.
    if (TDataSet *qr = controlQuery(); qr->isActive() && qr->currentRow() >= 0 && qr->state() == TDataSet::Browse)
        qr->edit();
    return TFrmListMain::BtnSaveClick();
}

void TFrmSmsDefaultSmsDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    edSmsName->setFocus();
}
