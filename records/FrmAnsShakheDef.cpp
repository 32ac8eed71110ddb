/*
 * Edits one row of the shared qrShakheList dataset through a bound name box. On save, the login's
 * CenterId is written into Center_Ref before the base save runs.
 */
#include "FrmAnsShakheDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"
#include "LoginContext.h"

#include <QFormLayout>

TFrmAnsShakheDef::TFrmAnsShakheDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsShakheDef"));
    setWindowTitle(QStringLiteral("تعريف شاخه هاي تحصيلي"));
    HelpPage = QStringLiteral("Paye_Shakhe.html");
    setControlQuery(DMAnsMain->qrShakheList);
    m_binder = new TDataBinder(DMAnsMain->qrShakheList, this);
    auto *form = new QFormLayout(ClientPanel);
    edShakheName = new TKvpDBEdit(ClientPanel);
    edShakheName->setObjectName(QStringLiteral("edShakheName"));
    edShakheName->setMinimumWidth(240);
    form->addRow(QStringLiteral("نام شاخه :"), edShakheName);
    m_binder->bind(edShakheName, QStringLiteral("ShakheName"));
}

bool TFrmAnsShakheDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    // With no open dataset or no current row, the stamp is skipped and the base save alone decides
    // the result.
    if (qr->isActive() && qr->currentRow() >= 0)
        qr->setValue(QStringLiteral("Center_Ref"), LoginContext().CenterId);
    return TFrmListMain::BtnSaveClick();
}
