#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class QTimer;
class TProgramUpdater;

// TFrmUpgradeIVR ("دريافت نگارش جديد"): looks for a newer version of the
// program one second after it is shown (TProgramUpdater, the information
// file named in "InitPrg.ini") and, when there is one, shows its message,
// counts down and fetches its files on the second page. The files take effect
// at the next start of the station; nothing is installed unless every file
// arrived whole.
class TFrmUpgradeIVR : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUpgradeIVR(QWidget *parent = nullptr);
    ~TFrmUpgradeIVR() override;

    // What the window says when the address is missing or unusable, and when
    // the program has no publisher's key or the list's signature fails.
    static QString NoAddressText();
    static QString BadAddressText();
    static QString NotSetUpText();
    static QString NotSignedText();

    // The information file's address: Address of the Upgrade section of "InitPrg.ini".
    static QString InformationAddress();
    // The pause of each of the six countdown steps (tests shorten it).
    static void SetCountdownStepMs(int ms);

    // The characters after the last "/" of an address.
    static QString FileNameFromUrl(const QString &url);

    QStackedWidget *PageControl1;
    QTextEdit *RichEdit1;
    QPushButton *BtnUpdate;
    QLabel *lbFileTotal;
    QLabel *lbFileName;
    QLabel *lbSize;
    QLabel *lbSpeed;
    QLabel *lbZamanSepari;
    QLabel *lbRemain;
    QLabel *lbMessage;
    QLabel *lbFileCountAz;
    QProgressBar *ProgressBar1;
    QPushButton *BitBtn1;
    QTimer *Timer1;
    TProgramUpdater *Updater;

    // True once an upgrade was staged for the next start.
    bool staged() const { return m_staged; }
    // True once the check or the download has come to an end.
    bool finished() const { return m_finished; }
    // True while the countdown before the download runs.
    bool countingDown() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Timer1Timer();
    void BeginUpgrade(const QString &message, const QStringList &files);
    void CountdownStep();

    int m_fileCount = 0;
    int m_started = 0;
    bool m_staged = false;
    bool m_finished = false;
    int m_pass = 0;
    QTimer *m_countdown = nullptr;
    QByteArray m_key;
};
