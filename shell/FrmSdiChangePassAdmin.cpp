/*
 * Replaces the built-in administrator's password. All three boxes hide their text, and Return
 * moves between them. On show, the old-password box is filled only when the password in force is
 * still the program's default. BitBtn1Click checks the old password against currentPassword, then
 * checks the new one: trimmed, longer than three characters, typed the same twice and encodable in
 * code page 1256. Only after all these checks does it write "Pass.txt" and accept, always under
 * the default name, whatever name the file held before.
 */
#include "FrmSdiChangePassAdmin.h"

#include "Cp1256.h"
#include "FrmLogIn.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString frmSdiChangePassAdminText(const char *text) { return QString::fromUtf8(text); }
}

TFrmSdiChangePassAdmin::TFrmSdiChangePassAdmin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("FrmSdiChangePassAdmin"));
    setWindowTitle(frmSdiChangePassAdminText("تغيير كلمه عبور"));
    setLayoutDirection(Qt::RightToLeft);
    QFont font(QStringLiteral("Tahoma"));
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Nazli")});
    setFont(font);

    // Each box is left-to-right, and hidden boxes show "*"; the filter gives Return its stepping
    // role.
    const auto edit = [this](const char *name, bool hidden) {
        auto *e = new TKvpEditBox(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setLayoutDirection(Qt::LeftToRight);
        if (hidden) {
            e->setEchoMode(QLineEdit::Password);
            e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));   // "*"
        }
        e->installEventFilter(this);
        return e;
    };
    Edit1 = edit("Edit1", true);
    Edit2 = edit("Edit2", true);
    Edit3 = edit("Edit3", true);
    BitBtn1 = new QPushButton(frmSdiChangePassAdminText("تاييد"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(frmSdiChangePassAdminText("انصراف"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // With no auto-default button, Return is left to the event filter and never presses a button.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(frmSdiChangePassAdminText("کلمه عبور قبلي"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(frmSdiChangePassAdminText("کلمه عبور جديد"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(new QLabel(frmSdiChangePassAdminText("کلمه عبور جديد"), this), 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->setColumnMinimumWidth(1, 180);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSdiChangePassAdmin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmSdiChangePassAdmin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The current password is never shown: whoever stands at the screen
    // would read it. The program's own first password is no secret, and
    // stands there until the administrator chooses one.
    const QString current = currentPassword();
    Edit1->setText(current == TFrmLogIn::DefaultAdminPassword() ? current : QString());
    Edit2->setFocus();
}

// Read again on every call, so showing the window and confirming it both compare against the file
// as it is at that moment. When ReadAdminPassFile fails, the default password counts as the one in
// force.
QString TFrmSdiChangePassAdmin::currentPassword()
{
    QString name, password;
    if (!ReadAdminPassFile(&name, &password))
        password = TFrmLogIn::DefaultAdminPassword();
    return password;
}

bool TFrmSdiChangePassAdmin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Consumed on any of the three boxes, since all of them have this filter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmSdiChangePassAdmin::BitBtn1Click()
{
    // The window opens from the log-in window too, before anybody has
    // logged in: only who knows the password may change it.
    if (Edit1->text() != currentPassword()) {
        MessageDlgPersian(QString(), OldPasswordWrongText(), mbOK, mtError);
        Edit1->setFocus();
        return;
    }
    const QString password = Edit2->text().trimmed();
    // The length is measured after trimming: "abc" or "  abc  " is refused, and "abcd" passes.
    if (password.size() <= 3) {
        MessageDlgPersian(QString(), frmSdiChangePassAdminText("طول کلمه عبور از 3 کاراکتر بيشتر باشد"), mbOK, mtError);
        return;
    }
    // A mismatch only returns the focus to the first new-password box, with no message.
    if (password != Edit3->text().trimmed()) {
        Edit2->setFocus();
        return;
    }
    // The file keeps code page 1256 bytes: a letter outside it would be
    // stored as "?" and the password could never be typed again.
    if (!Cp1256::canEncode(password)) {
        MessageDlgPersian(QString(), LettersRefusedText(), mbOK, mtError);
        Edit2->setFocus();
        return;
    }
    // The name written is always the default one.
    if (!WriteAdminPassFile(TFrmLogIn::DefaultAdminName(), password)) {
        MessageDlgPersian(QString(), frmSdiChangePassAdminText("فايل کلمه عبور ذخيره نشد."), mbOK, mtError);
        return;
    }
    // Accepted only after the file is written, so a failed write keeps the window open.
    accept();
}

QString TFrmSdiChangePassAdmin::OldPasswordWrongText()
{
    return frmSdiChangePassAdminText("کلمه عبور قبلي درست نيست.");
}

QString TFrmSdiChangePassAdmin::LettersRefusedText()
{
    return frmSdiChangePassAdminText(
        "کلمه عبور حروفي دارد که قابل ذخيره نيست؛ لطفا فقط از حروف فارسي و انگليسي، ارقام و علامت ها استفاده کنيد.");
}
