/*
 * Edits one row of the shared qrReshteList dataset through a single bound name box. On save, the
 * row is first linked to the current row of qrShakheList by copying that row's Shakhe_Id into
 * Shakhe_Ref, and then the base save runs.
 */
#include "FrmAnsReshteDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"

#include <QFormLayout>

TFrmAnsReshteDef::TFrmAnsReshteDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsReshteDef"));
    setWindowTitle(QStringLiteral("ورود اطلاعات رشته هاي تحصيلي"));
    HelpPage = QStringLiteral("Paye_Reshte.html");
    setControlQuery(DMAnsMain->qrReshteList);
    m_binder = new TDataBinder(DMAnsMain->qrReshteList, this);
    auto *form = new QFormLayout(ClientPanel);
    edReshteName = new TKvpDBEdit(ClientPanel);
    edReshteName->setObjectName(QStringLiteral("edReshteName"));
    edReshteName->setMinimumWidth(240);
    form->addRow(QStringLiteral("نام رشته تحصيلي :"), edReshteName);
    m_binder->bind(edReshteName, QStringLiteral("ReshteName"));
}

void TFrmAnsReshteDef::FormShow()
{
    TFrmListMain::FormShow();
    edReshteName->setFocus();
}

bool TFrmAnsReshteDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    TDataSet *branches = DMAnsMain->qrShakheList;
    // The link is written only when both datasets are open and each has a current row. Otherwise
    // the row goes to the base save without a Shakhe_Ref being set here.
    if (qr->isActive() && qr->currentRow() >= 0 && branches->isActive() && branches->currentRow() >= 0)
        qr->setValue(QStringLiteral("Shakhe_Ref"), branches->value(QStringLiteral("Shakhe_Id")));
    return TFrmListMain::BtnSaveClick();
}
