#pragma once
#include "DMUpdate.h"

#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// The upgrade window the start-up shows when the database's schema version
// differs from the program's: it backs the database up, runs the migration
// scripts after the database's version in order, shows and logs what
// happened and closes itself after a countdown.
//
// The start-up ends the station when outcome() is Newer (after the online
// upgrade window) or goes on to the login otherwise.
class TFrmAnsUpdateDatabase : public QDialog
{
    Q_OBJECT
public:
    enum class Outcome { NotRun, UpToDate, Upgraded, Failed, Newer, Unreadable };

    // `scriptsRoot`: where the scripts are (the program's resources by default).
    explicit TFrmAnsUpdateDatabase(QWidget *parent = nullptr,
                                   const QString &scriptsRoot = QStringLiteral(":/migration"),
                                   const QSqlDatabase &db = QSqlDatabase::database());

    Outcome outcome() const { return m_outcome; }
    QStringList memoLines() const;

    // The log of the last upgrade, overwritten each time: "IVRDBUpdateLog.txt"
    // beside the program.
    static QString defaultLogFile();
    void setLogFile(const QString &path) { m_logFile = path; }
    // The folder of the backup taken before the upgrade (TDbBackup::defaultFolder()).
    void setBackupFolder(const QString &folder) { m_backupFolder = folder; }
    // Milliseconds per step of the closing countdown (1000).
    void setCountdownInterval(int ms) { m_countdownMs = ms; }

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
    void BackupBeforeUpgrade();
    void countdownStep();
    void addLine(const QString &line);
    bool writeLog();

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
    int m_countdownPass = 0;
    bool m_started = false;
    bool m_mayClose = true;
    Outcome m_outcome = Outcome::NotRun;
};
