/*
 * Edits one user group on the shared qrGroupUser row of the data module: a name field bound to
 * UserLogName and an administrator check box. A click on the box writes Admin straight into the
 * current row. FormShow reads the box state back from that row, and BtnSaveClick writes name,
 * group flag and Admin before the base list form saves.
 */
#include "FrmAnsAcsGroupUserDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"

#include <QCheckBox>
#include <QFormLayout>

TFrmAnsAcsGroupUserDef::TFrmAnsAcsGroupUserDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsAcsGroupUserDef"));
    setWindowTitle(QStringLiteral("تعريف گروه كاربري"));
    HelpPage = QStringLiteral("Access_GroupUser.html");
    setControlQuery(DMAnsMain->qrGroupUser);
    m_binder = new TDataBinder(DMAnsMain->qrGroupUser, this);
    auto *form = new QFormLayout(ClientPanel);
    edUserLogName = new TKvpDBEdit(ClientPanel);
    edUserLogName->setObjectName(QStringLiteral("edUserLogName"));
    edUserLogName->setMinimumWidth(220);
    form->addRow(QStringLiteral("نام گروه كاربري :"), edUserLogName);
    m_binder->bind(edUserLogName, QStringLiteral("UserLogName"));
    cbAdmin = new QCheckBox(QStringLiteral("مدير سيستم"), ClientPanel);
    cbAdmin->setObjectName(QStringLiteral("cbAdmin"));
    form->addRow(QString(), cbAdmin);
    // The click writes into the row only when the query is open and positioned; otherwise the box
    // state reaches the row in BtnSaveClick.
    connect(cbAdmin, &QCheckBox::clicked, this, [this](bool on) {
        TDataSet *qr = DMAnsMain->qrGroupUser;
        if (qr->isActive() && qr->currentRow() >= 0)
            qr->setValue(QStringLiteral("Admin"), on ? 1 : 0);
    });
}

void TFrmAnsAcsGroupUserDef::FormShow()
{
    TFrmListMain::FormShow();
    TDataSet *qr = DMAnsMain->qrGroupUser;
    // With no open row the box starts unchecked; only an Admin value of exactly 1 checks it.
    cbAdmin->setChecked(qr->isActive() && qr->currentRow() >= 0 && qr->value(QStringLiteral("Admin")).toInt() == 1);
    edUserLogName->setFocus();
}

bool TFrmAnsAcsGroupUserDef::BtnSaveClick()
{
    TDataSet *qr = DMAnsMain->qrGroupUser;
    // A group without a name could never be told from another.
    if (!qr->isActive() || qr->currentRow() < 0 || edUserLogName->text().trimmed().isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return false;
    }
    // The trimmed text is written, so a name padded with spaces is stored without them.
    qr->setValue(QStringLiteral("UserLogName"), edUserLogName->text().trimmed());
    // UserOrGrp 1 marks the row as a group, whatever the row held before.
    qr->setValue(QStringLiteral("UserOrGrp"), 1);
    qr->setValue(QStringLiteral("Admin"), cbAdmin->isChecked() ? 1 : 0);
    return TFrmListMain::BtnSaveClick();
}

void TFrmAnsAcsGroupUserDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    // A new row starts as a group without the administrator flag.
    cbAdmin->setChecked(false);
    edUserLogName->setFocus();
}
