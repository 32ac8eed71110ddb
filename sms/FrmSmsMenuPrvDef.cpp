/*
 * Edits one row of DMSmsMain->qrMenuPrvList in a form whose four text fields are bound through a
 * TDataBinder to MenuCode, MenuName, MenuFirst and MenuEnd. The menu type radio group is not
 * bound. FormShow copies the row's Type into the group, and BtnSaveClick writes the chosen index
 * back before the base save writes the row. TFrmListMain does the showing, new-row and saving
 * work. Each override calls it first, except the save, which calls it after setting Type.
 */
#include "FrmSmsMenuPrvDef.h"

#include "DBRadioGroup.h"
#include "DMSmsMain.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TFrmSmsMenuPrvDef::TFrmSmsMenuPrvDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmSmsMenuPrvDef"));
    setWindowTitle(QStringLiteral("تعريف منشي خصوصي"));
    HelpPage = QStringLiteral("SMS_AutoPrivate.html");
    setControlQuery(DMSmsMain->qrMenuPrvList);
    m_binder = new TDataBinder(DMSmsMain->qrMenuPrvList, this);
    auto *form = new QFormLayout(ClientPanel);
    // The number is the identity the database gives: shown, never typed.
    edMenuCode = new QLineEdit(ClientPanel);
    edMenuCode->setObjectName(QStringLiteral("edMenuCode"));
    edMenuCode->setReadOnly(true);
    edMenuName = new TKvpDBEdit(ClientPanel);
    edMenuName->setObjectName(QStringLiteral("edMenuName"));
    edMenuName->setMaxLength(50);
    rgType = new TDBRadioGroup(QStringLiteral("نوع منو "),
                               {QStringLiteral("کارنامه تحصيلي"), QStringLiteral("کارنامه انضباطي"),
                                QStringLiteral("ساعات ورود و خروج")},
                               3, ClientPanel);
    rgType->setObjectName(QStringLiteral("rgType"));
    edMenuFirst = new TKvpDBEdit(ClientPanel);
    edMenuFirst->setObjectName(QStringLiteral("edMenuFirst"));
    edMenuFirst->setMaxLength(50);
    edMenuEnd = new TKvpDBEdit(ClientPanel);
    edMenuEnd->setObjectName(QStringLiteral("edMenuEnd"));
    edMenuEnd->setMaxLength(50);
    form->addRow(QStringLiteral("کد منو :"), edMenuCode);
    form->addRow(QStringLiteral("نام منو :"), edMenuName);
    form->addRow(rgType);
    form->addRow(QStringLiteral("متن ابتدا :"), edMenuFirst);
    form->addRow(new QLabel(QStringLiteral("متن پيام توسط سيستم بصورت خودكار تعيين مي گردد"), ClientPanel));
    form->addRow(QStringLiteral("متن انتها :"), edMenuEnd);
    auto *note = new QLabel(QStringLiteral("فهرست منو: كد عضو * رمز عبور * ؟ ــ يك گزينه: كد عضو * رمز عبور * شماره منو"),
                            ClientPanel);
    note->setWordWrap(true);
    form->addRow(note);
    m_binder->bind(edMenuCode, QStringLiteral("MenuCode"));
    m_binder->bind(edMenuName, QStringLiteral("MenuName"));
    m_binder->bind(edMenuFirst, QStringLiteral("MenuFirst"));
    m_binder->bind(edMenuEnd, QStringLiteral("MenuEnd"));
    resize(560, 320);
}

void TFrmSmsMenuPrvDef::FormShow()
{
    TFrmListMain::FormShow();
    TDataSet *qr = controlQuery();
    // Type is read only when the query is open and on a row; otherwise the null QVariant selects
    // the first option. A stored null Type also shows as index 0, and Type 2 selects the third
    // choice.
    const QVariant type = qr->isActive() && qr->currentRow() >= 0 ? qr->value(QStringLiteral("Type")) : QVariant();
    rgType->SetItemIndex(type.isNull() ? 0 : type.toInt());
    edMenuCode->setFocus();
}

bool TFrmSmsMenuPrvDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    // Type has to be in the row before the base save writes it. qMax turns a negative index into
    // 0, so Type is never stored below 0.
    if (qr->isActive() && qr->currentRow() >= 0)
        qr->setValue(QStringLiteral("Type"), qMax(0, rgType->ItemIndex()));
    const bool saved = TFrmListMain::BtnSaveClick();
    // The new number read back from the database.
    m_binder->refresh();
    return saved;
}

void TFrmSmsMenuPrvDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    // A new row always starts on the first type. The row's Type field itself is only set when
    // saving.
    rgType->SetItemIndex(0);
    edMenuCode->setFocus();
}
