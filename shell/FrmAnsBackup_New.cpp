/*
 * A dialog for manual backup and restore of the station's database and for a server-side daily
 * backup job, plus static helpers that other code can call without the dialog. Backup, the
 * backup-file check and restore each run on a worker thread through backupRunBeside, while a busy
 * box keeps painting. Restore checks the chosen file and may drop an earlier replaced database. It
 * then closes the station's connection, ends the delivery programs and the attendance service,
 * restores the file, and tells the user the program will close. The daily job is scheduled through
 * TServerOperations; its folder and time are also kept in InitPrg.ini, and its last runs are
 * summarised in lbDailyRuns. SetFileChooser, SetFolderBrowser and SetProgramEnd can replace the
 * file dialogs and the program exit.
 */
#include "FrmAnsBackup_New.h"

#include "AnsMainDM.h"
#include "DbBackup.h"
#include "DbRestore.h"
#include "HelpViewer.h"
#include "IniFile.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "ServerOperations.h"
#include "TimeEdit.h"
#include "SysUtil.h"
#include "restartFuncs.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {
// Function-local statics hold the hooks set through the static setters. An empty hook means the
// standard Qt dialog, or QCoreApplication::exit, is used instead.
TFrmAnsBackup_New::FileChooser &backupFileChooser()
{
    static TFrmAnsBackup_New::FileChooser chooser;
    return chooser;
}
TFrmAnsBackup_New::FolderBrowser &backupFolderBrowser()
{
    static TFrmAnsBackup_New::FolderBrowser browser;
    return browser;
}
std::function<void()> &backupProgramEnd()
{
    static std::function<void()> end;
    return end;
}

const QString BackupRestoreFailed = QStringLiteral("اشکال در باز گرداندن اطلاعات ...");

// The delivery programs that hold the database open, by their executable names.
const QStringList BackupDeliveryPrograms{QStringLiteral("TelvarinoServer"), QStringLiteral("WebKelmiraServer"),
                                   QStringLiteral("Kelmira_Server")};

// Runs `work` on a thread of its own while this thread keeps painting (the
// busy box, the dashboard); user input waits.
void backupRunBeside(const std::function<void()> &work)
{
    // The loop is connected to finished before the thread starts, so a very short job cannot end
    // unseen and leave exec() waiting.
    QEventLoop loop;
    // The jobs passed in capture the caller's locals by reference; that holds only because this
    // function does not return until the thread has ended.
    QThread *worker = QThread::create(work);
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted just before the thread fully stops; waiting here makes sure the delete
    // below acts on a stopped thread.
    worker->wait();
    delete worker;
}

TKvpBusy *backupBusyBox(QWidget *owner, const QString &text)
{
    // The caller owns the box; every caller here keeps it in a unique_ptr, so the box is deleted
    // after it is closed.
    auto *busy = new TKvpBusy(owner);
    busy->setOptions(TKvpBusy::abdShowAVI | TKvpBusy::abdShowCaption | TKvpBusy::abdShowMessage1);
    busy->setAnimationFile(QStringLiteral("DataLR.avi"));
    busy->setCaption(QStringLiteral("كمي صبر كنيد"));
    busy->setMessage1(text);
    busy->setMinDuration(500);
    busy->show();
    return busy;
}

QString backupInitPrgFile() { return ProgramFolder::path() + QStringLiteral("InitPrg.ini"); }

// The attendance service's unit, as the school named it in "InitPrg.ini".
QString backupAttendanceService()
{
    // Falls back to TelvarinoAttendance when the key is absent. A key set to blanks trims to an
    // empty string, which makes the caller skip the service.
    return TIniFile(backupInitPrgFile()).readString(QStringLiteral("Services"), QStringLiteral("Attendance"),
                                              QStringLiteral("TelvarinoAttendance")).trimmed();
}

bool backupServiceIsActive(const QString &unit)
{
    QProcess systemctl;
    // With --quiet, the exit code is the only answer: 0 means the unit is active.
    systemctl.start(QStringLiteral("systemctl"), {QStringLiteral("is-active"), QStringLiteral("--quiet"), unit});
    // A systemctl that cannot start, runs past five seconds or crashes counts as inactive, so no
    // stop is attempted.
    return systemctl.waitForFinished(5000) && systemctl.exitStatus() == QProcess::NormalExit
        && systemctl.exitCode() == 0;
}

// Ends the programs that work on the database; false when one of them still runs.
bool backupEndDeliveryPrograms()
{
    bool allGone = true;
    for (const QString &name : BackupDeliveryPrograms) {
        KillProcessByExeName(name);   // bounded: asked, then ended outright
        // A program still found after the kill makes the result false, but the remaining names and
        // the service are still handled.
        if (FindProcessIdByExeName(name) != 0)
            allGone = false;
    }
    const QString unit = backupAttendanceService();
    // An empty unit name or an inactive service is skipped; an active service that does not stop
    // within 30 seconds makes the result false.
    if (!unit.isEmpty() && backupServiceIsActive(unit) && !StopServiceAndWait(QString(), unit, 30000))
        allGone = false;
    return allGone;
}
}

void TFrmAnsBackup_New::SetFileChooser(FileChooser chooser) { backupFileChooser() = std::move(chooser); }
void TFrmAnsBackup_New::SetFolderBrowser(FolderBrowser browser) { backupFolderBrowser() = std::move(browser); }
void TFrmAnsBackup_New::SetProgramEnd(std::function<void()> end) { backupProgramEnd() = std::move(end); }

void TFrmAnsBackup_New::EndProgram()
{
    if (backupProgramEnd())
        backupProgramEnd()();
    else
        QCoreApplication::exit(0);   // leaves the window's loop and the main one
}

QString TFrmAnsBackup_New::BackupFileName(const QDateTime &when)
{
    // Built from the date and time passed in: at 09:05 the name is Telvarino_, then the Jalali
    // date digits, then _09-05 and .Bak.
    return QStringLiteral("Telvarino_") + TDbBackup::jalaliDateDigits(when.date()) + QLatin1Char('_')
        + when.time().toString(QStringLiteral("HH-mm")) + QStringLiteral(".Bak");
}

TFrmAnsBackup_New::TFrmAnsBackup_New(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsBackup_New"));
    setWindowTitle(QStringLiteral("پشتيبانگيري از بانك اطلاعاتي"));
    setLayoutDirection(Qt::RightToLeft);

    PageControl1 = new QTabWidget(this);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(PageControl1);
    auto *page = new QWidget;
    PageControl1->addTab(page, QStringLiteral("بانك اطلاعاتي"));
    auto *v = new QVBoxLayout(page);

    Label1 = new QLabel(QStringLiteral("توجه : در اين فرم مي توانيد با تهيه كپي پشتيبان ، از اطلاعات خود در برابر حوادث مراقبت كنيد."));
    Label2 = new QLabel(QStringLiteral("در ضمن در صورت وقوع هر اتفاقي مي توانيد با برگرداندن آخرين نسخه كپي ، اطلاعات خود را احياء نماييد."));
    for (QLabel *l : {Label1, Label2}) {
        l->setWordWrap(true);
        v->addWidget(l);
    }
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("تهيه نسخه پشتيبان"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("بازگرداندن نسخه پشتيبان"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    v->addLayout(buttons);

    auto *group = new QGroupBox(QStringLiteral("تنظيم اتوماتيك پشتيبانگيري"));
    group->setStyleSheet(QStringLiteral("QGroupBox { color: red; }"));
    auto *g = new QGridLayout(group);
    EdtTime = new TTimeEdit;
    EdtTime->setObjectName(QStringLiteral("EdtTime"));
    EdtTime->SetSecondView(false);
    EdtBackPath = new QLineEdit;
    EdtBackPath->setObjectName(QStringLiteral("EdtBackPath"));
    // The path is filled only by the folder browser or from InitPrg.ini, never typed.
    EdtBackPath->setReadOnly(true);
    EdtBackPath->setLayoutDirection(Qt::LeftToRight);
    EdtBackPath->setMinimumWidth(260);
    SpeedButton1 = new QPushButton(QStringLiteral("..."));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFixedWidth(40);
    BitBtn3 = new QPushButton(QStringLiteral("تاييد"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    g->addWidget(new QLabel(QStringLiteral("هر روز راس ساعات")), 0, 0);
    g->addWidget(EdtTime, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("در مسير")), 0, 2);
    g->addWidget(EdtBackPath, 0, 3);
    g->addWidget(SpeedButton1, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("پشتيبان تهيه شود.")), 1, 0, 1, 2);
    g->addWidget(BitBtn3, 1, 4);
    // Filled by ShowDailyRuns with the last written and the last failed run of the daily job.
    lbDailyRuns = new QLabel;
    lbDailyRuns->setObjectName(QStringLiteral("lbDailyRuns"));
    lbDailyRuns->setWordWrap(true);
    lbDailyRuns->setStyleSheet(QStringLiteral("color: black;"));
    g->addWidget(lbDailyRuns, 2, 0, 1, 5);
    v->addWidget(group);

    lbMsg = new QLabel;
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    v->addWidget(lbMsg);
    v->addStretch(1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAnsBackup_New::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmAnsBackup_New::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmAnsBackup_New::BitBtn3Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmAnsBackup_New::SpeedButton1Click);
}

void TFrmAnsBackup_New::showEvent(QShowEvent *event)
{
    // The settings are reread on every show. m_dbName must be set before ShowDailyRuns, which
    // looks up the runs by that name.
    LoadAutoBackupSettings();
    PageControl1->setCurrentIndex(0);
    m_dbName = LoginContext().DbName;
    ShowDailyRuns();
    QDialog::showEvent(event);
}

void TFrmAnsBackup_New::ShowDailyRuns()
{
    lbDailyRuns->setText(DailyBackupState(m_dbName));
    // The state text runs from one to four lines depending on which runs exist, so the dialog
    // resizes to fit it.
    adjustSize();
}

namespace {
// A server time as the station shows it: the Jalali date and the time of day.
QString backupRunTime(const QDateTime &at)
{
    // Server times are converted to the station's time zone before the Jalali date and HH:mm are
    // taken.
    const QDateTime local = at.toLocalTime();
    return DateToJalaliStr(local) + QStringLiteral(" ساعت ") + local.time().toString(QStringLiteral("HH:mm"));
}

QString backupFailureReason(const QString &reason)
{
    // Maps the reason code of a failed run to a message; any code other than folder and
    // data_folder gets the generic message.
    if (reason == QLatin1String("folder"))
        return QStringLiteral("سرور بانك اطلاعاتي در اين مسير نمي تواند فايل بنويسد يا مسير وجود ندارد.");
    if (reason == QLatin1String("data_folder"))
        return QStringLiteral("اين مسير در پوشه فايلهاي خود سرور بانك اطلاعاتي است.");
    return QStringLiteral("تهيه نسخه پشتيبان روي سرور با خطا روبرو شد.");
}
}

bool TFrmAnsBackup_New::DailyBackupOverdue(const TServerOperations::DailyBackupRuns &runs, const QDateTime &now)
{
    const TServerOperations::DailyBackupRun &ok = runs.written;
    const TServerOperations::DailyBackupRun &failed = runs.failed;
    // A failure later than the last written file, or a failure with no written file at all, counts
    // as overdue at once.
    if (failed.at.isValid() && (!ok.at.isValid() || failed.at > ok.at))
        return true;
    // Nothing written since the job was set (or since the last file) for
    // more than two days.
    const QDateTime since = !ok.at.isValid() ? runs.scheduled.at
        : runs.scheduled.at.isValid() ? qMax(ok.at, runs.scheduled.at)
                                      : ok.at;
    // The clock starts at the later of the last file and the job's scheduling, or at the
    // scheduling alone when no file exists. For example, with a file on day 10 at 12:00 and
    // scheduling on day 5, the backup is overdue from day 12 at 12:00. With neither time valid,
    // nothing is overdue.
    return since.isValid() && since.addDays(2) < now;
}

QString TFrmAnsBackup_New::DailyBackupState(const QString &dbName, bool *warn)
{
    // warn is cleared first, so every early return leaves it false.
    if (warn)
        *warn = false;
    TServerOperations server(TDMMain::HisDB());
    TServerOperations::DailyBackupRuns runs;
    // An empty name or a failed lookup of the runs gives an empty text, which ShowDailyRuns shows
    // as a blank label.
    if (dbName.isEmpty() || !server.dailyBackupRuns(dbName, &runs))
        return QString();
    QStringList lines;
    if (runs.written.at.isValid())
        lines << QStringLiteral("آخرين پشتيبان خودكار : ") + backupRunTime(runs.written.at) + QLatin1Char('\n')
                + LeftToRightRun(QDir::toNativeSeparators(runs.written.file));
    else
        lines << QStringLiteral("تاكنون پشتيبان خودكاري تهيه نشده است.");
    if (runs.failed.at.isValid())
        lines << QStringLiteral("آخرين پشتيبان خودكار ناموفق : ") + backupRunTime(runs.failed.at) + QLatin1Char('\n')
                + backupFailureReason(runs.failed.reason);
    // The overdue check runs only when warn is requested and dailyBackupJob returns true.
    // QDateTime compares instants, so the UTC now needs no conversion against the server times.
    if (warn) {
        QString schedule;
        *warn = server.dailyBackupJob(dbName, &schedule)
            && DailyBackupOverdue(runs, QDateTime::currentDateTimeUtc());
    }
    return lines.join(QLatin1Char('\n'));
}

bool TFrmAnsBackup_New::WarnAboutDailyBackup(const QString &dbName)
{
    bool warn = false;
    // The warning box appears only when warn came back true, and the return value tells the caller
    // whether it did.
    const QString state = DailyBackupState(dbName, &warn);
    if (!warn)
        return false;
    MessageDlgPersian(QStringLiteral("هشدار"),
                      QStringLiteral("پشتيبان گيري خودكار از بانك اطلاعاتي انجام نشده است.") + QLatin1Char('\n') + state,
                      mbOK, mtWarning);
    return true;
}

void TFrmAnsBackup_New::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        // F1 opens the help page and never reaches the dialog's default key handling.
        ShowHelpPage(this, m_helpPage);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmAnsBackup_New::LoadAutoBackupSettings()
{
    const TIniFile ini(backupInitPrgFile());
    // "C:\" of old stations names no folder here.
    QString path = ini.readString(QStringLiteral("BackupAuto"), QStringLiteral("Path"));
    // Any empty or relative path is replaced by TDbBackup::defaultFolder().
    if (path.isEmpty() || QDir::isRelativePath(path))
        path = TDbBackup::defaultFolder();
    EdtBackPath->setText(path);
    const QTime time = QTime::fromString(ini.readString(QStringLiteral("BackupAuto"), QStringLiteral("Time"),
                                                        QStringLiteral("12:00")).trimmed(),
                                         QStringLiteral("H:mm"));
    // An unreadable time falls back to 12:00, the same as an absent key.
    EdtTime->SetValueHour(time.isValid() ? time.hour() : 12);
    EdtTime->SetValueMin(time.isValid() ? time.minute() : 0);
}

bool TFrmAnsBackup_New::SaveAutoBackupSettings()
{
    TIniFile ini(backupInitPrgFile());
    // The time is written only if the path was written; false means at least one write failed.
    return ini.writeString(QStringLiteral("BackupAuto"), QStringLiteral("Path"), EdtBackPath->text())
        && ini.writeString(QStringLiteral("BackupAuto"), QStringLiteral("Time"), EdtTime->text());
}

void TFrmAnsBackup_New::SpeedButton1Click()
{
    const QString folder = backupFolderBrowser()
        ? backupFolderBrowser()()
        : QFileDialog::getExistingDirectory(this, QStringLiteral("انتخاب مسير"), EdtBackPath->text(),
                                            QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string, and the current path is kept.
    if (!folder.isEmpty())
        EdtBackPath->setText(QDir::cleanPath(folder));
}

QString TFrmAnsBackup_New::StartingFolder()
{
    bool found = false;
    const QString folder = DMAnsMain ? DMAnsMain->ConfigValue(QStringLiteral("Backup"), &found).trimmed() : QString();
    // The configured Backup folder is used only when it is non-empty, absolute and exists.
    // Otherwise, and whenever DMAnsMain is not set, the default folder is used.
    if (!found || folder.isEmpty() || QDir::isRelativePath(folder) || !QDir(folder).exists())
        return TDbBackup::defaultFolder();
    return folder;
}

QString TFrmAnsBackup_New::ChooseBackupToRestore(QWidget *owner, const QString &title, const QString &filter)
{
    const QString folder = StartingFolder();
    // The chooser hook gets false for opening plus the starting folder, whereas BitBtn1Click
    // passes true plus a full suggested path.
    return backupFileChooser() ? backupFileChooser()(false, folder)
                               : QFileDialog::getOpenFileName(owner, title, folder, filter);
}

void TFrmAnsBackup_New::BitBtn1Click()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString suggested = QDir(StartingFolder()).filePath(BackupFileName(QDateTime::currentDateTime()));
    QString file = backupFileChooser()
        ? backupFileChooser()(true, suggested)
        : QFileDialog::getSaveFileName(this, QStringLiteral("تهيه نسخه پشتيبان"), suggested,
                                       QStringLiteral("Bak Files (*.Bak)"), nullptr,
                                       QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty())
        return;
    // Only a name with no suffix gets .Bak: "daily" becomes "daily.Bak", while "daily.bak" or
    // "daily.zip" stays as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".Bak");

    std::unique_ptr<TKvpBusy> busy(backupBusyBox(this, QStringLiteral("در حال تهيه فايل پشتيبان ...")));
    TDbBackup backup(TDMMain::HisDB());
    bool ok = false;
    // The busy box keeps animating while the backup runs; ok is written by the worker and read
    // only after the worker has ended.
    backupRunBeside([&] { ok = backup.backup(file); });
    busy->close();
    if (!ok) {
        qWarning("backup failed: %s", qPrintable(backup.lastError()));
        // The detailed error goes only to the log; the user sees a fixed message.
        MessageDlgPersian(QString(), QStringLiteral("خطا در عمليات پشتيبان گيري !"), mbOK, mtError);
        return;
    }
    // A backup never replaces an earlier one: the name may differ from the one chosen.
    m_written = backup.fileWritten();
    MessageDlgPersian(QString(),
                      QStringLiteral("عمليات پشتيبان گيري با موفقيت انجام شد.") + QLatin1Char('\n')
                          + QDir::toNativeSeparators(m_written),
                      mbOK, mtInformation);
}

void TFrmAnsBackup_New::BitBtn2Click()
{
    // Any answer other than OK stops before a file is chosen.
    if (MessageDlgPersian(QString(),
                          QStringLiteral("لطفا قبل از هر گونه عمليات بازگرداني اطلاعات ، يك كپي پشتيبان از اطلاعات برنامه")
                              + QLatin1Char('\n') + QStringLiteral("تهيه نماييد.") + QLatin1Char('\n')
                              + QStringLiteral("آيا از ادامه عمليات اطمينان داريد ؟"),
                          mbOK | mbCancel, mtWarning)
        != mrOk)
        return;
    const QString file = ChooseBackupToRestore(this, QStringLiteral("بازگرداندن نسخه پشتيبان"),
                                               QStringLiteral("*.Bak (*.Bak *.bak);;* (*)"));
    // A true result means the restore ran and the station's connection is closed. The dialog is
    // therefore accepted and the program ends, whether or not the restore succeeded.
    if (RestoreDatabase(this, lbMsg, file, true)) {
        accept();
        EndProgram();
    }
}

bool TFrmAnsBackup_New::RestoreDatabase(QWidget *owner, QLabel *status, const QString &file, bool endPrograms)
{
    // An empty name, as from a cancelled dialog, and a path that is not a regular file both stop
    // here with nothing changed.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        MessageDlgPersian(QStringLiteral("توجه"), QStringLiteral("فايل پشتيبان را انتخاب نماييد"), mbOK, mtInformation);
        return false;
    }
    if (MessageDlgPersian(QString(),
                          QStringLiteral("كاربر گرامي") + QLatin1Char('\n')
                              + QStringLiteral("ايا از برگرداندن اطلاعات مطمئن هستيد ؟"),
                          mbYes | mbNo, mtConfirmation)
        != mrYes)
        return false;

    // The file is read back before anything stops: a file that is no backup
    // leaves the station as it was.
    QString why;
    bool usable = false;
    {
        std::unique_ptr<TKvpBusy> busy(backupBusyBox(owner, QStringLiteral("در حال بررسي فايل پشتيبان ...")));
        backupRunBeside([&] { usable = TDbRestore::checkFile(file, &why); });
        busy->close();
    }
    // A file that fails the check stops here with the database, the connection and the other
    // programs untouched; the reason goes only to the log.
    if (!usable) {
        qWarning("not a usable backup: %s", qPrintable(why));
        MessageDlgPersian(QString(), BackupRestoreFailed, mbOK, mtError);
        return false;
    }

    const QString dbName = LoginContext().DbName;
    QSqlDatabase station = TDMMain::HisDB();
    TDbRestore restore(station, dbName);
    // The database an earlier restore replaced goes now; when it was not
    // replaced by the one in service it may hold the newest rows.
    bool previousAtRisk = false;
    // The question appears only when previousMayBeNewer succeeds and reports a risk.
    // setDropPrevious is called only after the user agrees; if the check itself fails, it is not
    // called here.
    if (restore.previousMayBeNewer(&previousAtRisk) && previousAtRisk) {
        if (MessageDlgPersian(QString(),
                              QStringLiteral("نسخه قبلي بانك اطلاعاتي (") + TDbRestore::previousName(dbName)
                                  + QStringLiteral(") ممكن است اطلاعاتي جديدتر از بانك فعلي داشته باشد و با اين بازگرداني حذف مي شود.")
                                  + QLatin1Char('\n') + QStringLiteral("آيا از ادامه عمليات اطمينان داريد ؟"),
                              mbYes | mbNo, mtWarning)
            != mrYes)
            return false;
        restore.setDropPrevious(true);
    }
    // The station's own connection is closed before the programs are ended and the restore starts;
    // from here on the function returns true.
    station.close();

    // A program or service that will not stop only brings a warning; the restore goes ahead.
    if (endPrograms && !backupEndDeliveryPrograms())
        MessageDlgPersian(QStringLiteral("هشدار"),
                          QStringLiteral("مشکلي در توقف سرويس حضور و غياب به وجود آمد. احتمالا در بازيابي اطلاعات هم به مشکل برخورد نماييد!"),
                          mbOK, mtWarning);

    std::unique_ptr<TKvpBusy> busy(backupBusyBox(owner, QStringLiteral("در حال بازگرداندن فايل پشتيبان ...")));
    QPointer<QLabel> label(status);
    // The callback runs on the worker thread, so the label text is posted to the label's thread.
    // The QPointer turns the post into a no-op if the label is gone by then.
    restore.setStepCallback([label](TDbRestore::Step step) {
        QString text;
        switch (step) {
        case TDbRestore::CreatingDatabase: text = QStringLiteral("در حال ايجاد بانك جديد ..."); break;
        case TDbRestore::Restoring: text = QStringLiteral("در حال بازگرداندن فايل پشتيبان ..."); break;
        case TDbRestore::EndingSessions: text = QStringLiteral("در حال قطع ارتباط كاربران..."); break;
        // Renaming and Done leave the label as it was.
        case TDbRestore::Renaming:
        case TDbRestore::Done: break;
        }
        if (label && !text.isEmpty())
            QMetaObject::invokeMethod(label, [label, text] { if (label) label->setText(text); }, Qt::QueuedConnection);
    });
    bool ok = false;
    backupRunBeside([&] { ok = restore.restore(file); });
    busy->close();
    if (status)
        status->clear();
    // The station's connection is closed: it ends after this message, and says so.
    const QString closing = QLatin1Char('\n') + QStringLiteral("برنامه اكنون بسته مي شود؛ لطفا آن را دوباره اجرا نماييد.");
    if (ok) {
        MessageDlgPersian(QString(), QStringLiteral("باز گرداندن اطلاعات با موفقيت انجام شد.") + closing, mbOK,
                          mtInformation);
    } else {
        qWarning("restore failed: %s", qPrintable(restore.lastError()));
        MessageDlgPersian(QString(), BackupRestoreFailed + closing, mbOK, mtError);
    }
    // Returns true after a failed restore as well, since the connection is already closed and the
    // caller must end the program.
    return true;
}

void TFrmAnsBackup_New::BitBtn3Click()
{
    const QString folder = EdtBackPath->text().trimmed();
    // Only an empty path is refused here; other problems come back as server errors, handled
    // below.
    if (folder.isEmpty()) {
        MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("مسير فايل پشتيبان را تعيين نماييد"), mbOK, mtWarning);
        return;
    }
    // The settings are written to InitPrg.ini before the job is scheduled, so they are kept even
    // if scheduling fails.
    SaveAutoBackupSettings();
    std::unique_ptr<TKvpBusy> busy(backupBusyBox(this, QStringLiteral("كمي صبر كنيد")));
    TServerOperations server(TDMMain::HisDB());
    // The hour is taken modulo 24, so an hour of 24 becomes 00 rather than giving an invalid
    // QTime.
    const bool ok = server.scheduleDailyBackup(m_dbName, folder, QTime(EdtTime->ValueHour() % 24, EdtTime->ValueMin()));
    busy->close();
    if (ok) {
        ShowDailyRuns();
        MessageDlgPersian(QString(), QStringLiteral("تنظيم اتوماتيک پشتيبان با موفقيت انجام شد"), mbOK, mtConfirmation);
        return;
    }
    qWarning("daily backup job: %s", qPrintable(server.lastError()));
    QString reason;
    // Fragments of the server's error text pick the reason; an unmatched error shows only the
    // heading.
    if (server.lastError().contains(QLatin1String("cannot write in the folder")))
        reason = QStringLiteral("سرور بانك اطلاعاتي اجازه نوشتن در اين مسير را ندارد.");
    else if (server.lastError().contains(QLatin1String("lies in the server's data folder")))
        reason = backupFailureReason(QStringLiteral("data_folder"));
    else if (server.lastError().contains(QLatin1String("pg_cron")))
        reason = QStringLiteral("زمانبندي خودکار (pg_cron) روي سرور بانك اطلاعاتي نصب نيست.");
    MessageDlgPersian(QString(),
                      QStringLiteral("تنظيم اتوماتيک پشتيبان انجام نشد") + (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason),
                      mbOK, mtWarning);
}
