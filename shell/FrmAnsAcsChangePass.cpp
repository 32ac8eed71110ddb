/*
 * A right-to-left dialog with three password boxes whose checks run as the cursor leaves a box,
 * through an event filter on each box, and again on confirmation. The old password is compared
 * with the UserPass column of the shared qrUserPass dataset, reopened for the logged-in user. The
 * new one is written back through that same dataset with applyUpdates. m_checking keeps the
 * focus-out checks from running while a check is itself moving the focus or showing its message.
 */
#include "FrmAnsAcsChangePass.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "HelpViewer.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"

#include <QAction>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAnsAcsChangePass::TFrmAnsAcsChangePass(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsAcsChangePass"));
    setWindowTitle(QStringLiteral("تغيير كلمه عبور"));
    setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("Tahoma"));
    // The families are fallbacks tried in order when Tahoma is missing or lacks the Persian
    // letters.
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Nazli")});
    setFont(f);
    auto edit = [this](const char *name) {
        auto *e = new TKvpEditBox(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(180);
        // The dialog filters each box's events; eventFilter turns focus-outs into the exit checks.
        e->installEventFilter(this);
        return e;
    };
    EdtOld = edit("EdtOld");
    EdtNew1 = edit("EdtNew1");
    EdtNew2 = edit("EdtNew2");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("كلمه عبور قبلي :"), EdtOld);
    form->addRow(QStringLiteral("كلمه عبور جديد :"), EdtNew1);
    form->addRow(QStringLiteral("كلمه عبور جديد :"), EdtNew2);
    BitBtnOk = new QPushButton(QStringLiteral("تاييد"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    // Auto-default is off so that Enter in a box presses no button.
    BitBtnOk->setAutoDefault(false);
    BtnClose = new QPushButton(QStringLiteral("انصراف"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFrmAnsAcsChangePass::BitBtnOkClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *help = new QAction(this);
    help->setShortcut(Qt::Key_F1);
    addAction(help);
    connect(help, &QAction::triggered, this, [this] { ShowHelpPage(this, QStringLiteral("Access_ChangePass.html")); });
}

void TFrmAnsAcsChangePass::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The cursor starts in the old-password box, so leaving it runs the first check.
    EdtOld->setFocus();
}

bool TFrmAnsAcsChangePass::eventFilter(QObject *watched, QEvent *event)
{
    // The checks run when the cursor leaves a box for another control of
    // the window (not when the window loses the focus, nor while a check's
    // own message is up).
    if (event->type() == QEvent::FocusOut && !m_checking
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && isVisible()) {
        // EdtNew1 has no exit check; the two new boxes are compared only when the cursor leaves
        // EdtNew2.
        if (watched == EdtOld) EdtOldExit();
        else if (watched == EdtNew2) EdtNew2Exit();
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmAnsAcsChangePass::EdtOldExit()
{
    TDataSet *qr = DMAnsMain->qrUserPass;
    qr->close();
    qr->setParam(QStringLiteral("Ar_User_Ref"), LoginContext().UserId);
    // The dataset is closed and reopened with the current user's id before comparing. A failed
    // open or no row counts as a wrong password.
    const bool ok = qr->open() && !qr->isEmpty()
                 && qr->value(QStringLiteral("UserPass")).toString().trimmed() == EdtOld->text().trimmed();
    if (ok)
        return true;
    // Set before setFocus: sending the cursor back raises another FocusOut, and the flag keeps the
    // filter from starting a check again, also while the message box is up.
    m_checking = true;
    EdtOld->setFocus();
    MessageDlgPersian(QString(), QStringLiteral("كلمه عبور قبلي خود را صحيح وارد نماييد"), mbOK, mtError);
    m_checking = false;
    return false;
}

bool TFrmAnsAcsChangePass::EdtNew2Exit()
{
    if (EdtNew1->text().trimmed() != EdtNew2->text().trimmed()) {
        m_checking = true;
        // On a mismatch the cursor goes back to the first new box so that both are typed again.
        EdtNew1->setFocus();
        MessageDlgPersian(QString(), QStringLiteral("ورود مجدد كلمه عبور جديد اشتباه است"), mbOK, mtError);
        m_checking = false;
        return false;
    }
    // On a match the cursor moves on to the confirm button.
    BitBtnOk->setFocus();
    return true;
}

void TFrmAnsAcsChangePass::BitBtnOkClick()
{
    const QString next = EdtNew1->text().trimmed();
    // An empty new password, after trimming, is refused before anything is looked up.
    if (next.isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("كلمه عبور جديد را وارد نماييد"), mbOK, mtWarning);
        return;
    }
    // A mismatch returns here without a message and without any change.
    if (next != EdtNew2->text().trimmed())
        return;
    // The old password is checked again here: "تاييد" can be reached
    // without leaving the first box.
    m_checking = true;
    TDataSet *qr = DMAnsMain->qrUserPass;
    qr->close();
    qr->setParam(QStringLiteral("Ar_User_Ref"), LoginContext().UserId);
    const bool oldOk = qr->open() && !qr->isEmpty()
                    && qr->value(QStringLiteral("UserPass")).toString().trimmed() == EdtOld->text().trimmed();
    m_checking = false;
    if (!oldOk) {
        EdtOld->setFocus();
        MessageDlgPersian(QString(), QStringLiteral("كلمه عبور قبلي خود را صحيح وارد نماييد"), mbOK, mtError);
        return;
    }
    // The value is set on the row just opened for this user. If writing fails, the pending edit is
    // cancelled so the dataset does not keep it.
    qr->setValue(QStringLiteral("UserPass"), next);
    if (!qr->applyUpdates()) {
        qr->cancelUpdates();
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !") + u'\n' + qr->lastError(), mbOK, mtError);
        return;
    }
    MessageDlgPersian(QString(), QStringLiteral("كلمه عبور با موفقيت تغيير يافت"), mbOK, mtInformation);
}
