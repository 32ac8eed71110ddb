/*
 * Runs the database upgrade once for each time this window is shown, and reports each step as a
 * line in the window. showEvent starts the single-shot Timer1 so the window paints first.
 * Timer1Timer then calls UpgradeDatabase, which takes the shared upgrade lock through
 * TSchemaMigrator (waiting in a local event loop while another station holds it), reads the
 * database version, takes a backup, runs the planned scripts and records m_outcome. closeEvent
 * reads m_waitingForLock and m_mayClose to decide whether a close cancels the wait, is refused or
 * goes through. The lines shown are also written to the log file by saveLog, and a run that ends
 * without failure closes itself after a countdown.
 */
#include "FrmAnsUpdateDatabase.h"
#include "WindowRegistry.h"

#include "DbBackup.h"
#include "KvpBusy.h"
#include "MessageDlgPersian.h"
#include "SchemaMigrator.h"
#include "SqlBatchRunner.h"
#include "SysUtil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

// The script source and the connection are kept as given. The log path starts as defaultLogFile()
// and setLogFile can replace it before the window is shown.
TFrmAnsUpdateDatabase::TFrmAnsUpdateDatabase(QWidget *parent, const QString &scriptsRoot, const QSqlDatabase &db)
    : QDialog(parent)
    , m_scripts(scriptsRoot)
    , m_db(db)
    , m_logFile(defaultLogFile())
{
    setObjectName(QStringLiteral("FrmAnsUpdateDatabase"));
    setWindowTitle(QStringLiteral("بروزرساني بانک اطلاعاتي"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(520, 400);

    Label1 = new QLabel(QStringLiteral("لطفا تا پايان عمليات صبر کنيد ..."), this);
    mMessage = new QPlainTextEdit(this);
    mMessage->setObjectName(QStringLiteral("mMessage"));
    mMessage->setReadOnly(true);
    mMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QTextOption rightToLeft(Qt::AlignRight);
    rightToLeft.setTextDirection(Qt::RightToLeft);
    mMessage->document()->setDefaultTextOption(rightToLeft);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // A 0..0 range shows the bar as a busy indicator until UpgradeDatabase sets a real range from
    // the number of scripts.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    BtnClose = new QPushButton(QStringLiteral("بستن"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    // Close stays disabled until UpgradeDatabase reaches its end, so the user cannot accept the
    // dialog part way through.
    BtnClose->setEnabled(false);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(mMessage, 1);
    layout->addWidget(ProgressBar1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    // Single shot with a one second delay, so the upgrade starts after the window has been shown
    // and painted rather than inside showEvent.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmAnsUpdateDatabase::Timer1Timer);
    // A repeating timer whose interval is only given when it is started, from m_countdownMs.
    m_countdown = new QTimer(this);
    connect(m_countdown, &QTimer::timeout, this, &TFrmAnsUpdateDatabase::countdownStep);
}

QString TFrmAnsUpdateDatabase::defaultLogFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("IVRDBUpdateLog.txt"));
}

QStringList TFrmAnsUpdateDatabase::memoLines() const
{
    const QString text = mMessage->toPlainText();
    // An empty editor gives an empty list rather than one empty string, so writeLog then writes
    // just a single line end.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TFrmAnsUpdateDatabase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_started keeps a later show, after a hide, from running the upgrade a second time.
    if (!m_started) {
        m_started = true;
        Timer1->start();
    }
}

void TFrmAnsUpdateDatabase::closeEvent(QCloseEvent *event)
{
    // Waiting for another station's upgrade may be given up (the station then
    // ends); scripts are never cut off half way.
    if (m_waitingForLock)
        m_cancelled = true;
    else if (!m_mayClose) {
        // A close is refused while m_mayClose is false, that is during UpgradeDatabase. While the
        // lock is awaited the close goes through, and m_cancelled stops TakeUpgradeTurn's loop at
        // its next poll.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmAnsUpdateDatabase::Timer1Timer()
{
    Timer1->stop();
    // m_mayClose stays false for the whole upgrade, so every close is refused except while the
    // lock is awaited.
    m_mayClose = false;
    UpgradeDatabase();
    m_mayClose = true;
    // Newer, BackupFailed and a cancelled wait end the dialog with reject. UpToDate, Upgraded,
    // Failed and Unreadable leave it open for the countdown or for the user.
    if (m_outcome == Outcome::Newer) {
        // The program is older than its database: fetch the newer one.
        if (IsWindowClassRegistered(QStringLiteral("TFrmUpgradeIVR")))
            ShowFormModalByClass(QStringLiteral("TFrmUpgradeIVR"));
        // reject comes after the online upgrade window returns, and it happens even when that
        // window class is not registered.
        reject();
    } else if (m_outcome == Outcome::BackupFailed || m_cancelled) {
        reject();
    }
}

void TFrmAnsUpdateDatabase::addLine(const QString &line)
{
    mMessage->appendPlainText(line);
}

bool TFrmAnsUpdateDatabase::RunScriptBatches(const QString &text)
{
    // Each call uses a fresh runner on the same connection. ScriptErrorText is replaced by the
    // runner's text on every call, success or not.
    TSqlBatchRunner runner(m_db);
    const bool ok = runner.run(text);
    m_scriptErrorText = runner.errorText();
    return ok;
}

bool TFrmAnsUpdateDatabase::BackupBeforeUpgrade()
{
    // Events are processed before the backup blocks, so the lines written so far get painted.
    QApplication::processEvents();
    const QString folder = m_backupFolder.isEmpty() ? TDbBackup::defaultFolder() : m_backupFolder;
    // The file name is built from the current time and m_dbVersionText, which UpgradeDatabase has
    // set by the time a backup is taken.
    const QString file = QDir(folder).filePath(TDbBackup::upgradeFileName(QDateTime::currentDateTime(), m_dbVersionText));
    TDbBackup backup(m_db);
    const bool ok = backup.backup(file);
    if (ok) {
        // The path shown is the one the backup reports as written, not the one that was requested.
        addLine(QStringLiteral("فايل پشتيبان در مسير ") + QDir::toNativeSeparators(backup.fileWritten())
                + QLatin1Char(' ') + QStringLiteral("گرفته شد."));
    } else {
        addLine(QStringLiteral("خطا در تهيه فايل پشتيبان ..."));
        addLine(backup.lastError());
    }
    QApplication::processEvents();
    return ok;
}

QString TFrmAnsUpdateDatabase::BackupFailedText()
{
    return QStringLiteral("كاربر گرامي : ") + QLatin1Char('\n')
        + QStringLiteral("تهيه فايل پشتيبان پيش از بروزرساني بانک اطلاعاتي ممکن نشد و بدون آن بروزرساني انجام نمي شود.")
        + QLatin1Char('\n') + QStringLiteral("دوباره سعي شود؟ (انصراف: خروج از برنامه)");
}

QString TFrmAnsUpdateDatabase::WaitingText()
{
    return QStringLiteral("ايستگاه ديگري در حال بروزرساني بانک اطلاعاتي است؛ لطفا تا پايان آن صبر کنيد ...");
}

// Waits, painting the window, until this station holds the upgrade lock or
// the user gives up by closing the window; false when it was given up or the
// lock can't be asked for.
bool TFrmAnsUpdateDatabase::TakeUpgradeTurn(TSchemaMigrator &migrator, QString *error)
{
    // The first try decides the path: Busy enters the wait loop, and any other result goes
    // straight to the checks below.
    TSchemaMigrator::LockResult lock = migrator.tryLockUpgrade(error);
    if (lock == TSchemaMigrator::LockResult::Busy) {
        addLine(WaitingText());
        m_waitingForLock = true;
        while (lock == TSchemaMigrator::LockResult::Busy && !m_cancelled) {
            // A local event loop pauses for m_lockPollMs and keeps the window responsive
            // meanwhile, so a close can set m_cancelled.
            QEventLoop pause;
            QTimer::singleShot(m_lockPollMs, &pause, &QEventLoop::quit);
            pause.exec();
            lock = migrator.tryLockUpgrade(error);
        }
        m_waitingForLock = false;
    }
    // The lock can be granted on the same poll during whose pause the user cancelled. It is then
    // released at once rather than held by a station that is ending.
    if (lock == TSchemaMigrator::LockResult::Locked && m_cancelled) {
        migrator.unlockUpgrade();
        return false;
    }
    // Any result other than Locked counts as not this station's turn, and UpgradeDatabase then
    // reports it as Unreadable.
    return lock == TSchemaMigrator::LockResult::Locked;
}

void TFrmAnsUpdateDatabase::UpgradeDatabase()
{
    // Cleared so that an early return does not leave the version of an earlier run behind.
    m_dbVersionText.clear();
    QApplication::processEvents();

    TSchemaMigrator migrator(m_scripts, m_db);
    // Another station upgrading the same database goes first; the version is
    // read once this station's turn has come.
    QString lockError;
    const bool myTurn = TakeUpgradeTurn(migrator, &lockError);
    // A cancelled wait leaves the outcome as NotRun, with nothing read or run. Timer1Timer then
    // rejects the dialog.
    if (m_cancelled) {
        m_outcome = Outcome::NotRun;
        return;
    }
    // TurnEnd releases the lock on every return below, and only when this station took it.
    struct TurnEnd {
        TSchemaMigrator &migrator;
        bool held;
        ~TurnEnd()
        {
            if (held)
                migrator.unlockUpgrade();
        }
    } turnEnd{migrator, myTurn};
    TDbVersion version;
    // Three cases end as Unreadable with the same message: no lock, an empty program version, or a
    // database version that cannot be read. A lock that was held is released by TurnEnd.
    if (!myTurn || m_scripts.FileVersion().isEmpty() || !migrator.readVersion(&version)) {
        m_outcome = Outcome::Unreadable;
        MessageDlgPersian(QStringLiteral("خطاي 11"),
                          QStringLiteral("كاربر گرامي : ") + QLatin1Char('\n')
                              + QStringLiteral("نسخه بانك اطلاعاتي شما قابل تشخيص نيست") + QLatin1Char('\n')
                              + QStringLiteral("لطفا جهت رفع مشكل با واحد پشتيباني تماس بگيريد"),
                          mbOK, mtWarning);
        return;
    }
    m_dbVersionText = version.text();
    const QString programKey = m_scripts.programKey();
    const QString programShown = TDMUpdate::shownVersion(programKey);
    // A mismatch is only noted in the log here; plan() decides what is done about it.
    if (version.key() != programKey)
        addLine(QStringLiteral("نسخه بانك اطلاعاتي ") + m_dbVersionText + QStringLiteral(" با نسخه ")
                + programShown + QStringLiteral(".0") + QStringLiteral(" نرم افزار يكي نيست"));

    QStringList keys;
    // For an Upgrade plan, keys receives the script keys to run, in the order they are handed to
    // runAll.
    const TSchemaMigrator::Plan plan = migrator.plan(version, &keys);
    // Newer returns before any backup is taken or any script is run.
    if (plan == TSchemaMigrator::Plan::Newer) {
        m_outcome = Outcome::Newer;
        MessageDlgPersian(QString(),
                          QStringLiteral("کاربر گرامي : ") + QLatin1Char('\n') + QStringLiteral("نسخه بانک اطلاعاتي ")
                              + m_dbVersionText + QStringLiteral(" با نسخه") + programShown
                              + QStringLiteral(" نرم افزار يکي نيست") + QLatin1Char('\n')
                              + QStringLiteral("ابتدا آخرين نگارش نرم افزار را دانلود نماييد") + QLatin1Char('\n')
                              + QStringLiteral("لطفا قبل از تاييد اتصال به اينترنت را بررسي نماييد"),
                          mbOK, mtWarning);
        return;
    }

    bool allLanded = true;
    if (plan == TSchemaMigrator::Plan::Upgrade) {
        // The bar now counts one step per script key, and the callback below advances it.
        ProgressBar1->setRange(0, int(keys.size()));
        // No upgrade without a backup to go back to.
        while (!BackupBeforeUpgrade()) {
            if (MessageDlgPersian(QString(), BackupFailedText(), mbRetry | mbAbort, mtError) != mrRetry) {
                m_outcome = Outcome::BackupFailed;
                addLine(QStringLiteral("بروزرساني بانک اطلاعاتي انجام نشد و برنامه بسته مي شود."));
                addLine(DateToJalaliStr(GetServerDate(m_db)) + QLatin1Char(' ')
                        + QTime::currentTime().toString(QStringLiteral("HH:mm")));
                saveLog();
                return;
            }
        }

        // The busy box lives to the end of this block and is closed explicitly once runAll
        // returns.
        TKvpBusy busy(this);
        busy.setAnimationFile(QStringLiteral("DataLR.avi"));
        busy.setMessage1(QStringLiteral("لطفا تا پايان عمليات صبر کنيد ..."));
        busy.setMinDuration(500);
        busy.setProgressMin(0);
        busy.setProgressPosition(0);
        busy.setProgressMax(int(keys.size()));
        busy.show();
        // The callback advances both progress displays once for each reported key, whatever its
        // outcome, and writes a line for it. allLanded takes runAll's result.
        allLanded = migrator.runAll(keys, [&](const QString &key, TSchemaMigrator::Outcome outcome,
                                              const QString &errorText) {
            // An empty key reports the work done after the scripts. It moves no progress and
            // writes a line only when it did not finish as Done.
            if (key.isEmpty()) {   // the views, routines and triggers after the scripts
                if (outcome != TSchemaMigrator::Outcome::Done) {
                    m_scriptErrorText = errorText;
                    addLine(errorText.trimmed());
                }
                return;
            }
            const QString shown = TDMUpdate::shownVersion(key);
            ProgressBar1->setValue(ProgressBar1->value() + 1);
            busy.stepProgress(1);
            // Processing events here lets the busy box and the log lines repaint between scripts.
            QCoreApplication::processEvents(); // the box and the log paint between scripts
            switch (outcome) {
            case TSchemaMigrator::Outcome::Done:
                addLine(QStringLiteral("ارتقا به نسخه ") + shown);
                break;
            case TSchemaMigrator::Outcome::Missing:
                addLine(QStringLiteral("فايل بروزرساني نسخه ") + shown + QStringLiteral(" يافت نشد."));
                break;
            case TSchemaMigrator::Outcome::Failed:
                m_scriptErrorText = errorText;
                addLine(QStringLiteral("خطاي زير در بروز رساني نسخه ") + shown + QStringLiteral(" رخ داده است :"));
                addLine(errorText.trimmed());
                break;
            }
        });
        busy.close();
        if (!allLanded) {
            // A later script would stamp a version past the one that failed,
            // which then could never run again: they wait for the next start.
            addLine(QStringLiteral("نسخه هاي بعدي اجرا نشد و در اجراي بعدي برنامه بروز رساني مي شود."));
            // The station does not run on a schema half way up.
            addLine(QStringLiteral("پس از بستن اين پنجره برنامه بسته مي شود."));
        }
    }
    // Example: an Upgrade plan of three keys whose second script fails gives Failed, while a plan
    // that needed nothing gives UpToDate.
    m_outcome = plan == TSchemaMigrator::Plan::UpToDate ? Outcome::UpToDate
                : allLanded                             ? Outcome::Upgraded
                                                        : Outcome::Failed;

    addLine(QStringLiteral("اتمام عمليات بروزرساني بانک اطلاعاتي"));
    // The closing line pairs the server's date with this machine's clock time.
    addLine(DateToJalaliStr(GetServerDate(m_db)) + QLatin1Char(' ') + QTime::currentTime().toString(QStringLiteral("HH:mm")));
    saveLog();

    BtnClose->setEnabled(true);
    // After a failure Close is enabled but no countdown runs, so the window waits for the user.
    if (m_outcome == Outcome::Failed)
        return;   // stays until the user has read what went wrong
    // The pass count is reset so that the countdown always starts from 10.
    m_countdownPass = 0;
    m_countdown->start(m_countdownMs);
}

bool TFrmAnsUpdateDatabase::writeLog()
{
    // QSaveFile writes to a temporary file and replaces the log only on commit. A short write
    // cancels, which leaves the earlier log in place.
    QSaveFile log(m_logFile);
    if (!log.open(QIODevice::WriteOnly))
        return false;
    // Lines are joined with CRLF, one CRLF ends the text, and the result is encoded as UTF-8.
    const QByteArray text = (memoLines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (log.write(text) != text.size()) {
        log.cancelWriting();
        return false;
    }
    return log.commit();
}

void TFrmAnsUpdateDatabase::saveLog()
{
    if (writeLog())
        return;
    // The window's own lines are then the only account of the upgrade.
    const QString text = LogNotSavedText(m_logFile);
    // The warning is added to the window's lines but the log is not written again, so the file
    // does not get this line.
    addLine(text);
    MessageDlgPersian(QString(), text, mbOK, mtWarning);
}

QString TFrmAnsUpdateDatabase::LogNotSavedText(const QString &file)
{
    return QStringLiteral("گزارش بروزرساني در فايل ") + QDir::toNativeSeparators(file) + QStringLiteral(" ذخيره نشد.");
}

void TFrmAnsUpdateDatabase::countdownStep()
{
    // Pass 0 shows 10 and pass 10 shows 0. The eleventh tick brings the count to 11 and accepts,
    // so with 1000 ms the window closes about 11 seconds after the countdown starts.
    BtnClose->setText(QStringLiteral("بستن ") + QString::number(10 - m_countdownPass));
    if (++m_countdownPass >= 11) {
        m_countdown->stop();
        accept();
    }
}
