/*
 * Edits one job name. The central module's job list is given Str_Job as the table its writes go to
 * and JobName as its key, then becomes TFrmListMain's control query. One edit box is bound to
 * JobName and limited to 50 characters. Showing the window focuses that box.
 */
#include "FrmAnsJobDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"

#include <QFormLayout>
#include <QLabel>

TFrmAnsJobDef::TFrmAnsJobDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsJobDef"));
    setWindowTitle(QStringLiteral("ورود اطلاعات مشاغل"));
    TDataSet *jobs = DMAnsMain->qrJobList;
    // The list is a view over Str_Job: new names are written to the table.
    jobs->setUpdateTable(QStringLiteral("Str_Job"));
    jobs->setKeyField(QStringLiteral("JobName"));
    setControlQuery(jobs);

    DBEdit1 = new TKvpDBEdit(ClientPanel);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(50);
    DBEdit1->setMinimumWidth(220);
    auto *form = new QFormLayout(ClientPanel);
    form->setContentsMargins(12, 16, 12, 12);
    form->addRow(new QLabel(QStringLiteral("نام شغل :"), ClientPanel), DBEdit1);
    m_binder = new TDataBinder(jobs, this);
    m_binder->bind(DBEdit1, QStringLiteral("JobName"));
}

void TFrmAnsJobDef::FormShow()
{
    TFrmListMain::FormShow();
    DBEdit1->setFocus();
}
