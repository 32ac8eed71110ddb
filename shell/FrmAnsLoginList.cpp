/*
 * Lists the school's persons from qrPersonelList with a search by family name, name and code, and
 * opens the current person's login for editing. FormShow saves the data set's SQL text. Each
 * search change rebuilds the query from that text with the search condition added. FormClose
 * restores the text.
 */
#include "FrmAnsLoginList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsLoginDef.h"
#include "FrmAnsUserList.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SqlCommand.h"

#include <QAction>
#include <QPointer>

TFrmAnsLoginList::TFrmAnsLoginList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsLoginList"));
    setWindowTitle(QStringLiteral("ليست كلمه عبور كاربران"));
    HelpPage = QStringLiteral("Access_PassDef.html");
    resize(620, 480);
    setListQuery(DMAnsMain->qrPersonelList);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("EmpFamilyPerson"), QStringLiteral("EmpFamily"),
                    QStringLiteral("EmpName"), QStringLiteral("PrsCode")},
                   {QStringLiteral("عمليات"), QStringLiteral("*"), QStringLiteral("نام خانوادگي"),
                    QStringLiteral("كاربر"), QStringLiteral("كد پرسنلي")},
                   {7, 1, 32, 17, 13});
    // Deleting calls the database routine Acs_DelLogin with the person's Employment_Id, the key
    // field named below.
    cmOneDel->setSql({QStringLiteral("SELECT Acs_DelLogin(:Ar_Employment_Ref)")});
    KeyFieldName = QStringLiteral("Employment_Id");
    NInsert->setEnabled(false);
    TFrmAnsUserList::addPersonSearch(this, &SrchFamily, &SrchName, &SrchCode, &lbNote);
    for (TKvpEditBox *box : {SrchFamily, SrchName, SrchCode})
        connect(box, &QLineEdit::textChanged, this, &TFrmAnsLoginList::ApplyLoginPersonSearch);
}

void TFrmAnsLoginList::FormShow()
{
    m_keptSql = DMAnsMain->qrPersonelList->sqlText();
    m_kept = true;
    TFrmList::FormShow();
    SrchFamily->setFocus();
}

void TFrmAnsLoginList::FormClose()
{
    TFrmList::FormClose();
    if (m_kept) {
        DMAnsMain->qrPersonelList->close();
        DMAnsMain->qrPersonelList->setSqlText(m_keptSql);
    }
}

void TFrmAnsLoginList::ApplyLoginPersonSearch()
{
    TDataSet *qr = DMAnsMain->qrPersonelList;
    qr->close();
    // Before FormShow has saved a text, the current SQL is used as it is.
    if (m_kept)
        qr->setSqlText(m_keptSql);
    const QString condition = TFrmAnsUserList::PersonSearchCondition(SrchCode->text(), SrchName->text(), SrchFamily->text());
    // With all three boxes empty there is no condition, and the full list comes back.
    if (!condition.isEmpty())
        AddWhereCondition(qr, condition, QStringLiteral("AND"));
    if (!qr->open())
        MessageDlgPersian(QString(), QStringLiteral("اشكال در باز كردن فرم"), mbOK, mtError);
}

void TFrmAnsLoginList::NInsertClick()
{
    // Persons are added in the user list; a login belongs to one of them.
}

void TFrmAnsLoginList::NEditClick()
{
    TDataSet *qr = listQuery();
    if (!qr || !qr->isActive() || qr->isEmpty())
        return;
    const QVariant person = qr->value(QStringLiteral("Employment_Id"));
    // A QPointer, so if the dialog is destroyed while it runs the pointer becomes null, and
    // deleting a null pointer does nothing.
    QPointer<TFrmAnsLoginDef> def = new TFrmAnsLoginDef(this);
    def->Tag = 1;
    def->exec();
    delete def;
    // The list is read again; it stays on the person.
    NRefreshClick();
    qr->locate(QStringLiteral("Employment_Id"), person);
}
