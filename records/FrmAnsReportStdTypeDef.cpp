/*
 * Edits one report type of DMAnsMain->qrReportType through a single box bound to the ReportType
 * field, limited to 50 characters. The base form drives the record. The overrides only put the
 * focus back on the box after the form is shown and after a new record is started.
 */
#include "FrmAnsReportStdTypeDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"

#include <QFormLayout>
#include <QLabel>

TFrmAnsReportStdTypeDef::TFrmAnsReportStdTypeDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsReportStdTypeDef"));
    setWindowTitle(QStringLiteral("تعريف نوع گزارش"));
    setControlQuery(DMAnsMain->qrReportType);
    DBEdit1 = new TKvpDBEdit(ClientPanel);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(50);
    DBEdit1->setMinimumWidth(220);
    auto *form = new QFormLayout(ClientPanel);
    form->setContentsMargins(12, 16, 12, 12);
    form->addRow(new QLabel(QStringLiteral("نوع گزارش :"), ClientPanel), DBEdit1);
    m_binder = new TDataBinder(DMAnsMain->qrReportType, this);
    m_binder->bind(DBEdit1, QStringLiteral("ReportType"));
}

void TFrmAnsReportStdTypeDef::FormShow()
{
    TFrmListMain::FormShow();
    DBEdit1->setFocus();
}

void TFrmAnsReportStdTypeDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    DBEdit1->setFocus();
}
