/*
 * Edit form for one row of the shared qrPersonnel query. The constructor builds three bound edit
 * boxes from a table, and the overrides add focus moves and a required-name check around
 * TFrmListMain's show, new and save.
 */
#include "FrmAnsUserDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"

#include <QFormLayout>

TFrmAnsUserDef::TFrmAnsUserDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsUserDef"));
    setWindowTitle(QStringLiteral("ورود اطلاعات كاربران"));
    HelpPage = QStringLiteral("Access_UserDef.html");
    setControlQuery(DMAnsMain->qrPersonnel);
    m_binder = new TDataBinder(DMAnsMain->qrPersonnel, this);
    auto *form = new QFormLayout(ClientPanel);
    // Each entry gives the member pointer to fill, the object name, the bound field and the UTF-8
    // caption.
    const struct {
        TKvpDBEdit **edit;
        const char *name;
        const char *field;
        const char *caption;
    } edits[] = {{&edPrsCode, "edPrsCode", "PrsCode", "كد پرسنلي :"},
                 {&edEmpFamily, "edEmpFamily", "EmpFamily", "نام خانوادگي :"},
                 {&edEmpName, "edEmpName", "EmpName", "نام :"}};
    for (const auto &e : edits) {
        auto *edit = new TKvpDBEdit(ClientPanel);
        edit->setObjectName(QString::fromLatin1(e.name));
        edit->setMinimumWidth(220);
        form->addRow(QString::fromUtf8(e.caption), edit);
        m_binder->bind(edit, QString::fromLatin1(e.field));
        *e.edit = edit;
    }
}

void TFrmAnsUserDef::FormShow()
{
    TFrmListMain::FormShow();
    edPrsCode->setFocus();
}

bool TFrmAnsUserDef::BtnSaveClick()
{
    // Both names must be non-blank after trimming, while the personnel code is not checked here.
    // Returning false skips the base save and keeps the form open.
    if (edEmpFamily->text().trimmed().isEmpty() || edEmpName->text().trimmed().isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("اطلاعات لازم را تكميل نماييد !"), mbOK, mtWarning);
        return false;
    }
    return TFrmListMain::BtnSaveClick();
}

void TFrmAnsUserDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    edEmpFamily->setFocus();
}
