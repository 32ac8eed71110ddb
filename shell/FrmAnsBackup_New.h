#pragma once
#include "ServerOperations.h"

#include <QDialog>
#include <QTime>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TTimeEdit;

// TFrmAnsBackup_New: the administrator's database backup window. A backup of
// the connected database into a file of his choice (never over an earlier
// one), a restore from a backup file, and the daily backup job on the server.
//
// The restore risks nothing in place: the file is read back before anything
// stops (an unusable file leaves the station running), the backup is restored
// into a new database and only a whole restore takes the database's name; the
// replaced one is kept as "<name>_before_restore". The station has closed its
// connection by then and ends after the message.
class TFrmAnsBackup_New : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsBackup_New(QWidget *parent = nullptr);

    // The file dialogs (save: true for a new backup file) and the folder
    // browser; tests put their own in place, empty functions restore the
    // standard dialogs. Each returns an empty text when cancelled.
    using FileChooser = std::function<QString(bool save, const QString &suggested)>;
    using FolderBrowser = std::function<QString()>;
    static void SetFileChooser(FileChooser chooser);
    static void SetFolderBrowser(FolderBrowser browser);
    // Ends the program after a restore (default: leave every event loop).
    static void SetProgramEnd(std::function<void()> end);
    static void EndProgram();

    // The whole restore from `file` after the backup file was chosen: the
    // confirmation, the check of the file, the end of the delivery programs
    // (when `endDeliveryPrograms`), the restore itself and its message. True
    // when the station has to end (its connection is closed).
    static bool RestoreDatabase(QWidget *owner, QLabel *status, const QString &file, bool endDeliveryPrograms);

    // Where the backup and restore dialogs start: the save-and-restore
    // folder of the settings (the exit backup's), else "Backup" beside the
    // program.
    static QString StartingFolder();
    // The restore's file dialog (or the tests' chooser), starting there.
    static QString ChooseBackupToRestore(QWidget *owner, const QString &title, const QString &filter);

    // The name proposed for a backup taken at `when`.
    static QString BackupFileName(const QDateTime &when);

    // What the daily backup of `dbName` last did, in Persian lines: the last
    // run that wrote a file and the last that failed, with its reason; empty
    // when the server cannot say. `warn` is set when a job is set and its last
    // run failed, or no run succeeded for more than two days.
    static QString DailyBackupState(const QString &dbName, bool *warn = nullptr);
    static bool DailyBackupOverdue(const TServerOperations::DailyBackupRuns &runs, const QDateTime &now);
    // The log-in's warning when DailyBackupState says so; true when shown.
    static bool WarnAboutDailyBackup(const QString &dbName);

    QString backupFileWritten() const { return m_written; }

    QTabWidget *PageControl1;
    QLabel *Label1;
    QLabel *Label2;
    QPushButton *BitBtn1;   // backup
    QPushButton *BitBtn2;   // restore
    TTimeEdit *EdtTime;
    QLineEdit *EdtBackPath;
    QPushButton *SpeedButton1;
    QPushButton *BitBtn3;   // the daily job
    QLabel *lbDailyRuns;    // what the daily job last did
    QLabel *lbMsg;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void SpeedButton1Click();
    void LoadAutoBackupSettings();
    bool SaveAutoBackupSettings();
    void ShowDailyRuns();

    QString m_dbName;
    QString m_written;
    QString m_helpPage = QStringLiteral("Tools_Backup.html");
};
