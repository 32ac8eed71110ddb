#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

// TFrmAnsZipFiles ("تهيه پشتيبان از فايلهاي جانبي"): one ZIP archive of the
// folders beside the program (prompts, photos, received messages) and their
// restore from one (TSideFolderArchive does the work, entry by entry).
// "انصراف" and Esc cancel a running operation, or close the window when idle.
class TFrmAnsZipFiles : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsZipFiles(QWidget *parent = nullptr);

    // The file dialogs (save: a new archive); tests put their own in place.
    using FileChooser = std::function<QString(bool save, const QString &suggested)>;
    static void SetFileChooser(FileChooser chooser);

    // "OtherFile_TaviloSchool_" + Jalali yyyymmdd + "_" + HH-MM + ".zip".
    static QString DefaultArchiveName(const QDateTime &when);
    // What the window says when the making of an archive is cancelled.
    static QString CreateCancelledText();
    // Panel 1 of the status bar after a run: "Total size: " + KB + " Kb".
    static QString TotalSizeText(qint64 bytes);

    QLabel *lbFileName;
    QProgressBar *ProgressBar1;     // the file
    QPlainTextEdit *ZipMsgs;
    QStatusBar *StatusBar1;
    QLabel *lbTotal;
    QLabel *lbCount;
    QProgressBar *ProgressBar2;     // the whole run
    QPushButton *BtnCreate;
    QPushButton *BtnRestore;
    QPushButton *BtnCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void BtnCreateClick();
    void BtnRestoreClick();
    void run(bool create, const QString &file);

    bool m_running = false;
    bool m_cancel = false;
    QString m_commandLineName;   // an archive named when the program was started
};
