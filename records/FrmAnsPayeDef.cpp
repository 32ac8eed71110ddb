/*
 * Edits one grade in the grade list's current row: the name box is bound to PayeName through the
 * data binder. Before the base save, the grade is tied to the major current in the major list.
 */
#include "FrmAnsPayeDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"

#include <QFormLayout>

TFrmAnsPayeDef::TFrmAnsPayeDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsPayeDef"));
    setWindowTitle(QStringLiteral("ورود اطلاعات پايه تحصيلي"));
    HelpPage = QStringLiteral("Paye_Paye.html");
    setControlQuery(DMAnsMain->qrPayeList);
    m_binder = new TDataBinder(DMAnsMain->qrPayeList, this);
    auto *form = new QFormLayout(ClientPanel);
    edPayeName = new TKvpDBEdit(ClientPanel);
    edPayeName->setObjectName(QStringLiteral("edPayeName"));
    edPayeName->setMinimumWidth(240);
    form->addRow(QStringLiteral("نام پايه تحصيلي :"), edPayeName);
    m_binder->bind(edPayeName, QStringLiteral("PayeName"));
}

void TFrmAnsPayeDef::FormShow()
{
    TFrmListMain::FormShow();
    // Focus moves to the name only after the base FormShow has run.
    edPayeName->setFocus();
}

bool TFrmAnsPayeDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    TDataSet *majors = DMAnsMain->qrReshteList;
    // Reshte_Ref is set only when both the grade and the major list have a current row; otherwise
    // the save leaves it unchanged.
    if (qr->isActive() && qr->currentRow() >= 0 && majors->isActive() && majors->currentRow() >= 0)
        qr->setValue(QStringLiteral("Reshte_Ref"), majors->value(QStringLiteral("Reshte_Id")));
    return TFrmListMain::BtnSaveClick();
}
