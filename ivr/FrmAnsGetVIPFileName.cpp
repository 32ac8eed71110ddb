/*
 * Asks for the name of a new private message. Once the name is a plain Latin one, it hands the
 * recorder the path of that wave file in the private message folder. The keyboard layout is
 * requested as English on show and after each edit, since the name must be Latin.
 */
#include "FrmAnsGetVIPFileName.h"

#include "FrmAnsRecordSound.h"
#include "FrmAnsVipMessage.h"
#include "KeyboardLayout.h"
#include "MessageDlgPersian.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
const char *const VipNameHint = "نام فايل را لاتين و بدون پسوند وارد نماييد. مثل : Abcd";
const char *const VipFileText = "فايل ويژه";
}

TFrmAnsGetVIPFileName::TFrmAnsGetVIPFileName(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsGetVIPFileName"));
    setWindowTitle(QStringLiteral("نام فايل صوتي"));
    setLayoutDirection(Qt::RightToLeft);
    auto *column = new QVBoxLayout(this);
    auto *hint = new QLabel(QString::fromUtf8(VipNameHint));
    column->addWidget(hint);
    edName = new QLineEdit;
    edName->setObjectName(QStringLiteral("edName"));
    edName->setLayoutDirection(Qt::LeftToRight);
    // The member record keeps the name in a 50-character column.
    edName->setMaxLength(50);
    column->addWidget(edName);
    auto *buttons = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("تاييد"));
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("انصراف"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnOk->setDefault(true);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmAnsGetVIPFileName::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Requested again after every edit, not only on show, so the layout is asked back to English
    // while the user types.
    connect(edName, &QLineEdit::textEdited, this, [] { KeyboardLayout::request(QString::fromLatin1(KeyboardLayout::English)); });
}

void TFrmAnsGetVIPFileName::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    KeyboardLayout::request(QString::fromLatin1(KeyboardLayout::English));
    edName->setFocus();
}

bool TFrmAnsGetVIPFileName::IsValidVoiceName(const QString &name)
{
    // Matches one or more letters, digits, underscores or hyphens. "Abc_1" passes, while an empty
    // name, "a b" or "../x" fails.
    static const QRegularExpression latin(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return latin.match(name).hasMatch();
}

void TFrmAnsGetVIPFileName::BtnOkClick()
{
    // The name becomes a file in pVip: anything but a plain Latin name
    // could land outside it or name no file at all.
    const QString name = edName->text().trimmed();
    if (!IsValidVoiceName(name)) {
        MessageDlgPersian(QString(), QString::fromUtf8(VipNameHint), mbOK, mtWarning);
        edName->setFocus();
        return;
    }
    // For "Abcd" the path is the private folder, a slash, then Abcd.wav. The dialog is accepted
    // after the recorder call returns.
    TFrmAnsRecordSound::Open(this, TFrmAnsVipMessage::vipFolder() + u'/' + name + QStringLiteral(".wav"),
                             QString::fromUtf8(VipFileText));
    accept();
}
