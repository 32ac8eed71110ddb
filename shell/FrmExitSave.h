#pragma once
#include <QDateTime>
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// TFrmExitSave: the question asked when the main window closes: leave with or
// without a backup of the database. Both ways first force a checkpoint (the
// old "shrink the log" step; its failure is only shown in the window). The
// backup goes through the shared backup routine into the folder kept in
// Str_Config under "Backup" (without one, the folder the window shows, in
// the user's home), named AutoTavilo_yymmdd_HH-MM.Bak (Jalali date,
// two-digit year, the workstation's clock); a moving bar shows the work and
// a message says which file was written. The window closes accepted on
// both ways, also when the backup failed (after saying so); Esc, "انصراف" and
// the close box reject it and the station keeps running (not while the
// backup runs).
//
// Page 2 (the "..." button) sets the backup folder: the folder browser fills
// the path (cancelling it keeps the path shown) and "ذخيره" stores it.
class TFrmExitSave : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmExitSave(QWidget *parent = nullptr);

    // The backup file of an exit at `when` in `folder`.
    static QString BackupFileName(const QString &folder, const QDateTime &when);

    // The folder browser (title, flags as the old routine took them) returns
    // a folder or an empty text when cancelled. Tests put their own in place;
    // an empty function restores the standard dialog.
    using FolderBrowser = std::function<QString(const QString &title)>;
    static void SetFolderBrowser(FolderBrowser browser);

    // The file the last backup of this window wrote (empty when none).
    QString backupFileWritten() const { return m_written; }

    QStackedWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QRadioButton *rbNoBackup, *rbBackup;
    QLabel *lbMessage;
    QProgressBar *ProgressBar1;
    QPushButton *BtnOk, *BtnClose, *SpeedButton2;
    QLineEdit *EdtPath;
    QPushButton *SpeedButton1, *BitBtn1, *BitBtn2;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BtnOkClick();
    void SpeedButton1Click();
    void BitBtn1Click();
    void CompactBeforeBackup();
    bool RunBackup(const QString &fileName, QString *error);
    void showProgress();
    void setBusy(bool busy);

    QString m_written;
    QString m_folder;   // the folder shown and used
    bool m_busy = false;
};
