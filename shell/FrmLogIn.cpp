/*
 * Runs the log-in window that every start passes through and leaves its result in LoginUserId. The
 * constructor builds the controls, reads the administrator's file through ReadAdminFile, and takes
 * the shared data module whose queries QRSrchPass and QRGetDate do the database checks. Leaving
 * the password box runs EPasswordExit, which checks the pair without closing the window and counts
 * each wrong pair. BitBtnOkClick makes the final decision, and EndProgram marks the program as
 * ended before it closes the window as rejected. Each close passes through done, which saves or
 * wipes the remembered login; m_closing keeps the closing itself from running the password check.
 */
#include "FrmLogIn.h"

#include "AnsSdiDM.h"
#include "DataSet.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"
#include "UpdateFileRunner.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// Source literals are UTF-8, and every visible text passes through here.
QString frmLogInText(const char *text) { return QString::fromUtf8(text); }

QString wrongEntries() { return frmLogInText("اطلاعات صحيح نيست."); }

// The families are tried in order as fallbacks; the default -1 keeps the standard point size.
QFont persianFont(int pointSize = -1, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Nazli")});
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

// A new object on each call, owned by the caller; both callers hold it in a unique_ptr.
QSettings *rememberedLogin()
{
    return new QSettings(QSettings::NativeFormat, QSettings::SystemScope, TFrmLogIn::SettingsOrganization(),
                         TFrmLogIn::SettingsApplication());
}
}

TFrmLogIn::TFrmLogIn(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmLogIn"));
    setWindowTitle(frmLogInText("مدرسه تاويلو"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(persianFont());

    ELogName = new QLineEdit(this);
    ELogName->setObjectName(QStringLiteral("ELogName"));
    ELogName->setFont(persianFont(12, true));
    EPassword = new QLineEdit(this);
    EPassword->setObjectName(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    EPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 215;"));   // "×"
    CBPass = new QCheckBox(frmLogInText("مرا به خاطر بسپار"), this);
    CBPass->setObjectName(QStringLiteral("CBPass"));
    BitBtnOk = new QPushButton(frmLogInText("ورود    F2"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnCancel = new QPushButton(frmLogInText("انصراف"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    Label4 = new QLabel(frmLogInText("تغيير کلمه عبور پيش فرض "), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("color: blue;"));
    Label4->setCursor(Qt::PointingHandCursor);
    // Stays hidden until ReadAdminFile finds no file or EPasswordExit accepts the administrator's
    // password.
    Label4->setVisible(false);
    Label3 = new QLabel(QStringLiteral("Update"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setCursor(Qt::PointingHandCursor);
    // Hover events must reach the event filter, which recolours this link while the mouse is over
    // it.
    Label3->setAttribute(Qt::WA_Hover);
    Label3->setStyleSheet(QStringLiteral("color: black;"));

    auto *nameLabel = new QLabel(frmLogInText("نام كاربري"), this);
    auto *passLabel = new QLabel(frmLogInText("کلمه عبور"), this);
    auto *grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(ELogName, 0, 1);
    grid->addWidget(passLabel, 1, 0);
    grid->addWidget(EPassword, 1, 1);
    grid->addWidget(CBPass, 2, 1);
    grid->setColumnMinimumWidth(1, 220);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    auto *links = new QHBoxLayout;
    links->addWidget(Label4);
    links->addStretch();
    links->addWidget(Label3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addLayout(links);
    // The window takes its size from the layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(BitBtnOk, BitBtnCancel);
    setTabOrder(BitBtnCancel, ELogName);
    setTabOrder(ELogName, EPassword);
    setTabOrder(EPassword, CBPass);

    // With no auto-default button, Return never presses OK or Cancel; the event filter turns it
    // into a step to the next control.
    BitBtnOk->setAutoDefault(false);
    BitBtnCancel->setAutoDefault(false);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFrmLogIn::BitBtnOkClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The filter handles Return stepping in the three controls, the focus leaving the password
    // box, and clicks and hover on the two links.
    for (QWidget *w : {static_cast<QWidget *>(ELogName), static_cast<QWidget *>(EPassword),
                       static_cast<QWidget *>(CBPass), static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label4)})
        w->installEventFilter(this);

    // Creation: the administrator's file, the working folder, the login queries.
    ReadAdminFile();
    // When GetTempDir answers with an empty text, the current directory stays as it is.
    const QString temp = GetTempDir();
    if (!temp.isEmpty())
        QDir::setCurrent(temp);
    // Uses the application's DMAnsSdi when it exists, and otherwise makes a module of its own.
    m_sdi = DMAnsSdi ? DMAnsSdi : new TDMAnsSdi;
    LoginUserId = -1;
    LoginFailureCount = 0;
    ELogName->setFocus();
}

TFrmLogIn::~TFrmLogIn() = default;

// Must run after Label4 is created, because the case of a missing file makes that link visible.
void TFrmLogIn::ReadAdminFile()
{
    QString name, password;
    switch (ReadAdminPassFileState(&name, &password)) {
    case TAdminFileState::Valid:
        AdminLogName = name;
        AdminPassword = password;
        m_adminFileDamaged = false;
        return;
    case TAdminFileState::Damaged:
        // Never read as an empty name and password, and never replaced by
        // the default pair behind the administrator's back.
        AdminLogName.clear();
        AdminPassword.clear();
        m_adminFileDamaged = true;
        return;
    case TAdminFileState::Missing:
        break;
    }
    // A missing file is written with the default pair, which is then used, and the link to change
    // it is shown.
    WriteAdminPassFile(DefaultAdminName(), DefaultAdminPassword());
    AdminLogName = DefaultAdminName();
    AdminPassword = DefaultAdminPassword();
    Label4->setVisible(true);
}

// The remembered login is loaded on every show, and m_damageShown limits the damaged-file warning
// to once per window.
void TFrmLogIn::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LoadRemembered();
    if (m_adminFileDamaged && !m_damageShown) {
        m_damageShown = true;
        MessageDlgPersian(QString(), AdminFileDamagedText(), mbOK, mtWarning);
    }
}

QString TFrmLogIn::AdminFileDamagedText()
{
    // Three lines joined with CR-LF.
    return frmLogInText("كاربر گرامي : ") + QStringLiteral("\r\n")
        + frmLogInText("فايل کلمه عبور مدير سيستم (Pass.txt) آسيب ديده است و ورود مدير سيستم ممکن نيست.")
        + QStringLiteral("\r\n")
        + frmLogInText("براي بازگرداندن کلمه عبور پيش فرض، اين فايل را از کنار برنامه حذف کنيد.");
}

// Exact, case-sensitive and untrimmed: with the name "123", the text " 123" is not the
// administrator and goes on to the database lookup as "123".
bool TFrmLogIn::IsAdminName(const QString &typed) const
{
    // An empty name is nobody's, the administrator's least of all.
    return !m_adminFileDamaged && !AdminLogName.isEmpty() && !typed.isEmpty() && typed == AdminLogName;
}

void TFrmLogIn::LoadRemembered()
{
    std::unique_ptr<QSettings> settings(rememberedLogin());
    if (settings->status() != QSettings::NoError)
        return;
    // Only the flag "1" fills the boxes; any other value, or unreadable settings, leave the form
    // as built.
    if (settings->value(QStringLiteral("SaveDataBaseUserPass")).toString() != QStringLiteral("1"))
        return;
    CBPass->setChecked(true);
    ELogName->setText(settings->value(QStringLiteral("DataBaseUser")).toString());
    EPassword->setText(settings->value(QStringLiteral("DataBasePass")).toString());
    // Both boxes are already filled, so the focus goes straight to OK.
    BitBtnOk->setFocus();
}

// The remembered login holds a password in plain text: its file is made,
// and kept, readable by its owner only before anything is written to it.
static void keepPrivate(const QString &path)
{
    if (path.isEmpty())
        return;
    // The folder must exist before the empty file can be made.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An absent file is created empty so that its permissions are set before any value reaches it.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TFrmLogIn::SaveRemembered()
{
    std::unique_ptr<QSettings> settings(rememberedLogin());
    if (!settings->isWritable())
        return;
    // Runs both before the values are written and again after sync, so the file is owner-only on
    // both sides of the write.
    keepPrivate(settings->fileName());
    const bool keep = CBPass->isChecked();
    // An unchecked box writes "0" and empties both values, which wipes a login kept earlier; the
    // kept texts are trimmed.
    settings->setValue(QStringLiteral("SaveDataBaseUserPass"), keep ? QStringLiteral("1") : QStringLiteral("0"));
    settings->setValue(QStringLiteral("DataBaseUser"), keep ? ELogName->text().trimmed() : QString());
    settings->setValue(QStringLiteral("DataBasePass"), keep ? EPassword->text().trimmed() : QString());
    settings->sync();
    keepPrivate(settings->fileName());
}

// Runs on every close, accepted or rejected, including closes from EndProgram. m_closing is set
// while the window hides, so the focus leaving the password box then does not run EPasswordExit.
void TFrmLogIn::done(int result)
{
    if (m_closing)
        return;
    m_closing = true;
    SaveRemembered();
    SwitchKeyboardLayout(QStringLiteral("F"));
    QDialog::done(result);
    m_closing = false;
}

void TFrmLogIn::keyPressEvent(QKeyEvent *event)
{
    // F2 anywhere in the window: the controls leave it to the window.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        // Plain F2 only; with any modifier the key goes to QDialog.
        BitBtnOk->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmLogIn::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Consumed here: from EPassword the move to the next control causes a FocusOut, and that
        // runs EPasswordExit.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (watched == ELogName || watched == EPassword || watched == CBPass)) {
            focusNextChild();
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        // Leaving the password box for another control of this window; not
        // the window losing the focus, nor the window closing.
        if (watched == EPassword && !m_closing && isVisible()) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Deactivating the window or opening a popup also takes the focus, but neither counts
            // as leaving the box.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                EPasswordExit();
        }
        break;
    case QEvent::MouseButtonRelease:
        // A left-button release on a link acts as its click and is consumed.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (watched == Label3) {
                Label3Click();
                return true;
            }
            if (watched == Label4) {
                Label4Click();
                return true;
            }
        }
        break;
    case QEvent::Enter:
    case QEvent::HoverEnter:
        if (watched == Label3)
            Label3->setStyleSheet(QStringLiteral("color: blue;"));
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        if (watched == Label3)
            Label3->setStyleSheet(QStringLiteral("color: black;"));
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true even when no row matches; PasswordMatches then fails on the empty result.
bool TFrmLogIn::FindUser(const QString &name)
{
    TDataSet *q = m_sdi->QRSrchPass;
    q->close();
    q->setParam(QStringLiteral("Ar_LogName"), name);
    if (!q->open()) {
        MessageDlgPersian(QString(), q->lastError(), mbOK, mtError);
        return false;
    }
    return true;
}

bool TFrmLogIn::PasswordMatches(const QString &typed) const
{
    const TDataSet *q = m_sdi->QRSrchPass;
    // An empty typed password never matches, and both sides are trimmed, so a stored "abc "
    // matches a typed " abc".
    return !q->isEmpty() && !typed.isEmpty()
           && q->value(QStringLiteral("UserPass")).toString().trimmed() == typed.trimmed();
}

// Checks the entries when the focus leaves the password box. On success it only sets LoginUserId,
// and OK still decides. A wrong administrator password and an unknown user both count as failures,
// but a database error and a blank name do not.
void TFrmLogIn::EPasswordExit()
{
    if (IsAdminName(ELogName->text())) {
        if (EPassword->text() == AdminPassword) {
            Label4->setVisible(true);
            LoginUserId = BuiltInAdminId;
        } else {
            RegisterLoginFailure();
        }
        return;
    }
    // A name of nothing but blanks is no name: it would find a user row
    // whose login name is empty.
    if (ELogName->text().trimmed().isEmpty())
        return;
    if (!FindUser(ELogName->text().trimmed()))
        return;
    if (!PasswordMatches(EPassword->text())) {
        RegisterLoginFailure();
        return;
    }
    // User_Id is taken from the row FindUser found.
    LoginUserId = m_sdi->QRSrchPass->value(QStringLiteral("User_Id")).toInt();
}

void TFrmLogIn::RegisterLoginFailure()
{
    ShakeWindow();
    ++LoginFailureCount;
    // The third counted failure ends the program without a message; the counter only goes up after
    // the constructor.
    if (LoginFailureCount >= 3) {
        EndProgram(QString());
        return;
    }
    ELogName->setFocus();
}

void TFrmLogIn::ShakeWindow()
{
    const QPoint home = pos();
    QPoint at = home;
    auto *random = QRandomGenerator::global();
    // A random walk of 501 steps, each moving the window 0 to 3 pixels either way on each axis.
    // repaint draws each step at once, since no event loop runs inside the loop; the window then
    // returns to where it started.
    for (int i = 0; i < 501; ++i) {
        const int dx = int(random->bounded(4)) * (random->bounded(2) ? 1 : -1);
        const int dy = int(random->bounded(4)) * (random->bounded(2) ? 1 : -1);
        at += QPoint(dx, dy);
        move(at);
        repaint();
    }
    move(home);
}

void TFrmLogIn::EndProgram(const QString &message)
{
    if (!message.isEmpty())
        MessageDlgPersian(QString(), message, mbOK, mtWarning);
    // Set before done, so ProgramEnded() is already true when the caller's exec returns Rejected.
    m_programEnded = true;
    done(QDialog::Rejected);
}

void TFrmLogIn::BitBtnOkClick()
{
    // A click moves the focus out of the password box first, and that check
    // may already have ended the program.
    if (m_programEnded)
        return;
    setResult(QDialog::Accepted);
    // Wrong entries on OK end the program at once, without the count of three that EPasswordExit
    // uses.
    if (IsAdminName(ELogName->text())) {
        if (EPassword->text() == AdminPassword) {
            LoginUserId = BuiltInAdminId;
            done(QDialog::Accepted);
        } else {
            EndProgram(wrongEntries());
        }
        return;
    }
    if (ELogName->text().trimmed().isEmpty()) {
        EndProgram(wrongEntries());
        return;
    }
    // FindUser has already shown the database error, and the window stays open.
    if (!FindUser(ELogName->text().trimmed()))
        return;
    if (!PasswordMatches(EPassword->text())) {
        EndProgram(wrongEntries());
        return;
    }
    LoginUserId = m_sdi->QRSrchPass->value(QStringLiteral("User_Id")).toInt();

    const QDateTime valid = m_sdi->QRSrchPass->value(QStringLiteral("ValidLogDate")).toDateTime();
    // A zero date means no expiry.
    if (!IsZeroDate(valid)) {
        // The expiry is compared with the database server's date, not the workstation's clock; if
        // that date can't be read, the window stays open.
        TDataSet *clock = m_sdi->QRGetDate;
        clock->close();
        if (!clock->open() || clock->isEmpty()) {
            MessageDlgPersian(QString(), clock->lastError(), mbOK, mtError);
            return;
        }
        const QDateTime now = clock->value(QStringLiteral("ServerDate")).toDateTime();
        clock->close();
        // A login on the exact validity moment is still allowed.
        if (now > valid) {
            EndProgram(frmLogInText("تاريخ اعتبار ورود به سيستم منقضي است"));
            return;
        }
    }
    done(QDialog::Accepted);
}

void TFrmLogIn::Label4Click()
{
    // Opens the change-password window through the registry by its class name.
    ShowFormModalByClass(QStringLiteral("TFrmSdiChangePassAdmin"));
    // A new password counts at once, not only from the next start.
    QString name, password;
    // If the file cannot be read afterwards, the name, password and damage flag stay as they were.
    if (ReadAdminPassFile(&name, &password)) {
        AdminLogName = name;
        AdminPassword = password;
        m_adminFileDamaged = false;
    }
}

// The built-in administrator's password, asked in a small window of its own;
// false when the window was cancelled.
static bool askUpdatePassword(QWidget *parent, QString *typed)
{
    QDialog ask(parent);
    ask.setObjectName(QStringLiteral("UpdatePassword"));
    ask.setWindowTitle(QStringLiteral("مدرسه تاويلو"));
    ask.setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(&ask);
    layout->addWidget(new QLabel(QStringLiteral("براي اجراي فايل بروز رساني ، کلمه عبور مدير سيستم را وارد نماييد :")));
    auto *password = new QLineEdit;
    password->setObjectName(QStringLiteral("EAdminPassword"));
    password->setEchoMode(QLineEdit::Password);
    layout->addWidget(password);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("تاييد"));
    auto *cancel = new QPushButton(QStringLiteral("انصراف"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &ask, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &ask, &QDialog::reject);
    // On cancel, *typed is left untouched.
    if (ask.exec() != QDialog::Accepted)
        return false;
    *typed = password->text();
    return true;
}

void TFrmLogIn::Label3Click()
{
    // An update file runs SQL on the database before anybody has logged in:
    // only the built-in administrator may start one.
    QString typed;
    if (!askUpdatePassword(this, &typed))
        return;
    // An empty AdminPassword, as with a damaged file, refuses every entry, even an empty one.
    if (AdminPassword.isEmpty() || typed != AdminPassword) {
        MessageDlgPersian(QString(), wrongEntries(), mbOK, mtWarning);
        return;
    }
    // The update itself is left to TUpdateFileRunner, working over TDMMain::HisDB().
    TUpdateFileRunner runner(TDMMain::HisDB());
    runner.chooseAndRun(this);
}
