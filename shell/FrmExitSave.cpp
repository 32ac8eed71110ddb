/*
 * Exit dialog that either only compacts the database or compacts it and then writes a pg_dump
 * backup before the program leaves. Page one chooses how to leave and shows progress. Page two
 * edits the backup folder, which only its save button stores in the Backup configuration value and
 * in m_folder, the folder every backup uses. Confirming runs CompactBeforeBackup and, for a
 * backup, checks the folder, names the file with BackupFileName, and runs TDbBackup on a worker
 * thread while a local event loop keeps the window painting. The dialog accepts whatever the
 * result, and setBusy with reject keeps it open once work has started.
 */
#include "FrmExitSave.h"

#include "AnsMainDM.h"
#include "DbBackup.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "SqlCommand.h"
#include "SysUtil.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QThread>

namespace {
// Turns the UTF-8 literals, Persian text included, into QString.
QString frmExitSaveText(const char *text) { return QString::fromUtf8(text); }

TFrmExitSave::FolderBrowser &folderBrowser()
{
    // One function-local browser is shared by every window; it stays empty until SetFolderBrowser
    // fills it.
    static TFrmExitSave::FolderBrowser browser;
    return browser;
}

// The folder browser of old: only file-system folders.
QString BrowseForFolder(const QString &title)
{
    // An empty std::function tests false, so the Qt folder dialog is used. An empty result means
    // the user cancelled.
    if (folderBrowser())
        return folderBrowser()(title);
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, QString(),
                                             QFileDialog::ShowDirsOnly);
}

const char *const NoFolderText = "مسير پيش فرض ذخيره و بازيابي اطلاعات را تعيين کنيد";
const char *const WrittenText = "نسخه پشتيبان در اين فايل ذخيره شد :";
const char *const BackingUpText = "در حال تهيه نسخه پشتيبان ...";
}

// Affects every later browse; passing an empty function brings back the Qt dialog.
void TFrmExitSave::SetFolderBrowser(FolderBrowser browser)
{
    folderBrowser() = std::move(browser);
}

QString TFrmExitSave::BackupFileName(const QString &folder, const QDateTime &when)
{
    // yymmdd of the Jalali date: the last six of yyyymmdd.
    const QString date = TDbBackup::jalaliDateDigits(when.date()).right(6);
    // The file is the folder, "AutoTavilo_", the last six Jalali digits, "_" and the time with a
    // dash. For example, at 21:07 the name ends "_21-07.Bak".
    return QDir(folder).filePath(QStringLiteral("AutoTavilo_") + date + QLatin1Char('_')
                                 + when.time().toString(QStringLiteral("HH-mm")) + QStringLiteral(".Bak"));
}

TFrmExitSave::TFrmExitSave(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(frmExitSaveText("FrmExitSave"));
    setWindowTitle(frmExitSaveText("مدرسه تاويلو"));
    // Stays above other windows and has no minimize or maximize button; its close button goes
    // through reject().
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setLayoutDirection(Qt::RightToLeft);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(frmExitSaveText("PageControl1"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(PageControl1);

    // --- page 1: how to leave -------------------------------------------------
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(frmExitSaveText("TabSheet1"));
    auto *p1 = new QVBoxLayout(TabSheet1);
    rbNoBackup = new QRadioButton(frmExitSaveText("خروج از برنامه بدون تهيه نسخه پشتيبان"));
    rbNoBackup->setObjectName(frmExitSaveText("rbNoBackup"));
    rbBackup = new QRadioButton(frmExitSaveText("خروج از برنامه و تهيه نسخه پشتيبان"));
    rbBackup->setObjectName(frmExitSaveText("rbBackup"));
    // A backup is the default way out.
    rbBackup->setChecked(true);
    p1->addWidget(rbNoBackup);
    p1->addWidget(rbBackup);
    lbMessage = new QLabel;
    lbMessage->setObjectName(frmExitSaveText("lbMessage"));
    // Persian steps and the file's path: the path goes in as a left-to-right run.
    lbMessage->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    lbMessage->setWordWrap(true);
    // The label and the bar stay hidden until showProgress reveals them once work starts.
    lbMessage->hide();
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(frmExitSaveText("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    p1->addWidget(lbMessage);
    p1->addWidget(ProgressBar1);
    auto *buttons1 = new QHBoxLayout;
    BtnOk = new QPushButton(frmExitSaveText("تاييد F2"));
    BtnOk->setObjectName(frmExitSaveText("BtnOk"));
    BtnClose = new QPushButton(frmExitSaveText("انصراف Esc"));
    BtnClose->setObjectName(frmExitSaveText("BtnClose"));
    SpeedButton2 = new QPushButton(frmExitSaveText("..."));
    SpeedButton2->setObjectName(frmExitSaveText("SpeedButton2"));
    SpeedButton2->setToolTip(frmExitSaveText("تغيير مسير پيش فرض فايل پشتيبان"));
    SpeedButton2->setFixedWidth(40);
    buttons1->addWidget(BtnOk);
    buttons1->addWidget(BtnClose);
    buttons1->addStretch(1);
    buttons1->addWidget(SpeedButton2);
    p1->addLayout(buttons1);
    PageControl1->addWidget(TabSheet1);

    // --- page 2: the backup folder --------------------------------------------
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(frmExitSaveText("TabSheet2"));
    auto *p2 = new QGridLayout(TabSheet2);
    p2->addWidget(new QLabel(frmExitSaveText("مسير پيش فرض ذخيره و بازيابي اطلاعات :")), 0, 0, 1, 2);
    EdtPath = new QLineEdit;
    EdtPath->setObjectName(frmExitSaveText("EdtPath"));
    // Read-only, so a new path comes only from the folder browser behind SpeedButton1; paths are
    // shown left to right.
    EdtPath->setReadOnly(true);
    EdtPath->setLayoutDirection(Qt::LeftToRight);
    SpeedButton1 = new QPushButton(frmExitSaveText("..."));
    SpeedButton1->setObjectName(frmExitSaveText("SpeedButton1"));
    SpeedButton1->setFixedWidth(40);
    p2->addWidget(EdtPath, 1, 0);
    p2->addWidget(SpeedButton1, 1, 1);
    auto *buttons2 = new QHBoxLayout;
    BitBtn1 = new QPushButton(frmExitSaveText("ذخيره"));
    BitBtn1->setObjectName(frmExitSaveText("BitBtn1"));
    BitBtn2 = new QPushButton(frmExitSaveText("انصراف "));
    BitBtn2->setObjectName(frmExitSaveText("BitBtn2"));
    buttons2->addWidget(BitBtn1);
    buttons2->addWidget(BitBtn2);
    buttons2->addStretch(1);
    p2->addLayout(buttons2, 2, 0, 1, 2);
    PageControl1->addWidget(TabSheet2);

    // The stored folder, else a folder in the user's home. The folder shown
    // is the folder used: the backup goes there whether or not it was stored.
    bool found = false;
    // Without the data module, with no stored value, or with a blank value, the folder in the
    // user's home is used.
    const QString stored = DMAnsMain ? DMAnsMain->ConfigValue(frmExitSaveText("Backup"), &found).trimmed() : QString();
    m_folder = found && !stored.isEmpty() ? stored : QDir::home().filePath(frmExitSaveText("Dorv.Back"));
    EdtPath->setText(m_folder);

    connect(BtnOk, &QPushButton::clicked, this, &TFrmExitSave::BtnOkClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { PageControl1->setCurrentWidget(TabSheet2); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        EdtPath->setText(m_folder);   // a folder browsed to but not saved is given up
        PageControl1->setCurrentWidget(TabSheet1);
    });
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmExitSave::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmExitSave::BitBtn1Click);
    // The default button follows the page, so Enter confirms that page's own action.
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this] {
        (PageControl1->currentWidget() == TabSheet1 ? BtnOk : BitBtn1)->setDefault(true);
    });
    BtnOk->setDefault(true);
    setMinimumWidth(380);
}

void TFrmExitSave::showEvent(QShowEvent *event)
{
    // The dialog always opens on page one, even if it was last left on page two.
    PageControl1->setCurrentWidget(TabSheet1);
    QDialog::showEvent(event);
}

void TFrmExitSave::keyPressEvent(QKeyEvent *event)
{
    // click() on a disabled button does nothing, so F2 and Esc are dead while setBusy has disabled
    // the buttons.
    if (event->key() == Qt::Key_F2) {
        BtnOk->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        BtnClose->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmExitSave::SpeedButton1Click()
{
    const QString folder = BrowseForFolder(frmExitSaveText("انتخاب مسير ذخيره و بازيابي اطلاعات"));
    // Only the edit box changes here; m_folder and the stored value wait for BitBtn1.
    if (!folder.isEmpty())
        EdtPath->setText(QDir::toNativeSeparators(folder));
}

void TFrmExitSave::BitBtn1Click()
{
    QString error;
    // Without the data module, or when writing fails, the error is shown, page two stays open and
    // m_folder keeps its old value.
    if (!DMAnsMain || !DMAnsMain->SetConfigValue(frmExitSaveText("Backup"), EdtPath->text(), &error)) {
        MessageDlgPersian(QString(), frmExitSaveText("خطا در ذخيره مسير پشتيبان") + (error.isEmpty() ? QString() : frmExitSaveText("\n") + error),
                          mbOK, mtError);
        return;
    }
    m_folder = EdtPath->text();
    PageControl1->setCurrentWidget(TabSheet1);
}

void TFrmExitSave::showProgress()
{
    lbMessage->show();
    // A zero-to-zero range makes the bar an endless busy indicator.
    ProgressBar1->setRange(0, 0);   // moving: the work tells no measure of its own
    ProgressBar1->show();
    // Grows the window to fit the label and bar that have just been shown.
    adjustSize();
}

void TFrmExitSave::CompactBeforeBackup()
{
    showProgress();
    lbMessage->setText(frmExitSaveText("در حال مرتب سازي فايل هاي روزانه ..."));
    // Lets the new label paint without letting clicks or keys reach the window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    bool ok = false;
    if (DMAnsMain) {
        // Compacts the database of the current login.
        DMAnsMain->qrCompressDB->setParam(frmExitSaveText("Ar_DataBase"), LoginContext().DbName);
        ok = DMAnsMain->qrCompressDB->execute();
    }
    // A failure is only reported in the label; callers go on to leave or back up.
    if (!ok)
        lbMessage->setText(frmExitSaveText("خطا در مرتب سازي ..."));
}

bool TFrmExitSave::RunBackup(const QString &fileName, QString *error)
{
    // pg_dump runs beside the window, which keeps painting (and the
    // dashboard keeps refreshing) meanwhile; it tells no progress, so the
    // bar only shows that work goes on.
    ProgressBar1->setRange(0, 0);
    // The worker gets the connection's values, read here: the connection
    // itself stays with this thread, where the dashboard keeps using it.
    TDbBackup backup(TDbAddress::of(QSqlDatabase::database(QSqlDatabase::defaultConnection, false)));
    bool ok = false;
    QEventLoop loop;
    // backup and ok live in this frame, which does not return before wait() has seen the thread
    // finish.
    QThread *worker = QThread::create([&backup, &ok, fileName] { ok = backup.backup(fileName); });
    // The QThread object belongs to this thread and finished is emitted from the worker, so the
    // quit is queued. It is delivered once exec runs, even if the dump ends first.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Makes sure the thread has fully stopped before its object is deleted.
    worker->wait();
    delete worker;
    // A full, fixed bar marks the end of the run, whether it succeeded or not.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(100);
    if (ok)
        m_written = backup.fileWritten();
    else if (error)
        *error = backup.lastError();
    return ok;
}

void TFrmExitSave::BtnOkClick()
{
    // Leaving without a backup needs no folder: it compacts, then accepts.
    if (rbNoBackup->isChecked()) {
        setBusy(true);
        CompactBeforeBackup();
        accept();
        return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString folder = m_folder.trimmed();
    // A folder relative to nothing in particular (a path of another system,
    // "D:\Dorv.Back") would land wherever the program happens to run.
    if (folder.isEmpty() || QDir::isRelativePath(folder) || (!QDir(folder).exists() && !QDir().mkdir(folder))) {
        // QDir::mkdir creates only the last level, so a folder whose parent is missing also ends
        // here, and page two opens to choose another.
        MessageDlgPersian(QString(), frmExitSaveText(NoFolderText), mbOK, mtWarning);
        PageControl1->setCurrentWidget(TabSheet2);
        return;
    }
    // Disabled before any slow step, so a second F2 cannot start another run.
    setBusy(true);
    CompactBeforeBackup();
    // The name takes the time after compaction has finished.
    const QString fileName = BackupFileName(folder, QDateTime::currentDateTime());
    lbMessage->setText(frmExitSaveText(BackingUpText));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QString error;
    if (RunBackup(fileName, &error)) {
        // The written path is wrapped as a left-to-right run so it reads correctly inside Persian
        // text.
        lbMessage->setText(LeftToRightRun(QDir::toNativeSeparators(m_written)));
        MessageDlgPersian(QString(), frmExitSaveText(WrittenText) + QLatin1Char('\n') + LeftToRightRun(QDir::toNativeSeparators(m_written)),
                          mbOK, mtInformation);
    } else {
        MessageDlgPersian(QString(), frmExitSaveText("خطا در عمليات پشتيبان گيري !"), mbOK, mtError);
    }
    // Accepts whether or not the backup succeeded, so leaving the program goes on either way.
    accept();
}

void TFrmExitSave::setBusy(bool busy)
{
    // While the log is compacted and the dump runs, the window shows what it
    // does and takes no second F2.
    for (QWidget *w : std::initializer_list<QWidget *>{rbNoBackup, rbBackup, BtnOk, BtnClose, SpeedButton2})
        w->setEnabled(!busy);
    // Read by reject(), which refuses to close while this is set.
    m_busy = busy;
}

void TFrmExitSave::reject()
{
    // While busy, Esc, the title-bar close button and BtnClose all leave the dialog open.
    if (!m_busy)
        QDialog::reject();
}
