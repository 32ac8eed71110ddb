#pragma once
#include "DMUpdate.h"

#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TSchemaMigrator;

// The upgrade window the start-up shows when the database's schema version
// differs from the program's: it backs the database up, runs the migration
// scripts after the database's version in order, shows and logs what
// happened and closes itself after a countdown.
//
// Two stations that find the same old version take turns (the second waits,
// saying so, and then finds the database upgraded). Without a backup nothing
// is run: a failed backup asks to try again or to end. The start-up goes on
// to the login only when outcome() is UpToDate or Upgraded, and ends the
// station otherwise (after the online upgrade window when Newer, after the
// user has read the log when Failed); the next start tries again.
class TFrmAnsUpdateDatabase : public QDialog
{
    Q_OBJECT
public:
    enum class Outcome { NotRun, UpToDate, Upgraded, Failed, Newer, Unreadable, BackupFailed };

    // `scriptsRoot`: where the scripts are (the program's resources by default).
    explicit TFrmAnsUpdateDatabase(QWidget *parent = nullptr,
                                   const QString &scriptsRoot = QStringLiteral(":/migration"),
                                   const QSqlDatabase &db = QSqlDatabase::database());

    Outcome outcome() const { return m_outcome; }
    QStringList memoLines() const;

    // The log of the last upgrade, overwritten each time: "IVRDBUpdateLog.txt"
    // beside the program.
    static QString defaultLogFile();
    // The warning when the log file could not be written.
    static QString LogNotSavedText(const QString &file);
    void setLogFile(const QString &path) { m_logFile = path; }
    // The folder of the backup taken before the upgrade (TDbBackup::defaultFolder()).
    void setBackupFolder(const QString &folder) { m_backupFolder = folder; }
    // Milliseconds per step of the closing countdown (1000).
    void setCountdownInterval(int ms) { m_countdownMs = ms; }
    // Milliseconds between two asks for the upgrade lock while another
    // station upgrades (500).
    void setLockPollInterval(int ms) { m_lockPollMs = ms; }

    // The question after a failed backup (Retry or Abort) and the log line
    // while another station upgrades.
    static QString BackupFailedText();
    static QString WaitingText();

    // Runs one script text batch by batch; false when a batch failed, with
    // the messages in ScriptErrorText.
    bool RunScriptBatches(const QString &text);
    QString ScriptErrorText() const { return m_scriptErrorText; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Timer1Timer();
    void UpgradeDatabase();
    bool BackupBeforeUpgrade();
    bool TakeUpgradeTurn(TSchemaMigrator &migrator, QString *error);
    void countdownStep();
    void addLine(const QString &line);
    bool writeLog();
    // Writes the log; a failure is told in the window and in a message.
    void saveLog();

    QLabel *Label1;
    QPlainTextEdit *mMessage;
    QProgressBar *ProgressBar1;
    QPushButton *BtnClose;
    QTimer *Timer1;
    QTimer *m_countdown;

    TDMUpdate m_scripts;
    QSqlDatabase m_db;
    QString m_dbVersionText;
    QString m_scriptErrorText;
    QString m_logFile;
    QString m_backupFolder;
    int m_countdownMs = 1000;
    int m_lockPollMs = 500;
    bool m_waitingForLock = false;
    bool m_cancelled = false;
    int m_countdownPass = 0;
    bool m_started = false;
    bool m_mayClose = true;
    Outcome m_outcome = Outcome::NotRun;
};
