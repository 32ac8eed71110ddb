/*
 * Edits one row of qrTerm: a single Term field bound through a data binder, which gets the cursor
 * on showing and on a new record.
 */
#include "FrmAnsTermDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"

#include <QFormLayout>

TFrmAnsTermDef::TFrmAnsTermDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsTermDef"));
    setWindowTitle(QStringLiteral("ورود نيم سال تحصيلي"));
    HelpPage = QStringLiteral("Paye_Term.html");
    setControlQuery(DMAnsMain->qrTerm);
    m_binder = new TDataBinder(DMAnsMain->qrTerm, this);
    auto *form = new QFormLayout(ClientPanel);
    edTerm = new TKvpDBEdit(ClientPanel);
    edTerm->setObjectName(QStringLiteral("edTerm"));
    edTerm->setMaxLength(50);
    edTerm->setMinimumWidth(220);
    form->addRow(QStringLiteral("نيم سال :"), edTerm);
    // The binder moves text between the box and the Term column; the box takes at most 50
    // characters.
    m_binder->bind(edTerm, QStringLiteral("Term"));
}

void TFrmAnsTermDef::FormShow()
{
    TFrmListMain::FormShow();
    edTerm->setFocus();
}

void TFrmAnsTermDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    edTerm->setFocus();
}
