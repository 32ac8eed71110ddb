#pragma once
#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TPromptWriter;
class TSoundDevice;
class TWaveEditor;

// TFrmAnsRecordSound: records, plays and edits one voice prompt. The opener
// sets the target path as the text of lbFileName and the text to be read as
// the text of lbDesc (both by object name, so windows below this folder can
// open it by class name), then shows it modally; the effect is the file.
//
// A recording goes into a temporary file; Stop renames it over the target
// and normalises it, so a failed start or a device error keeps the old
// prompt. Stopping a playback normalises too (a normalised file stays as it
// is). Edits in the wave editor rewrite the file at once.
class TFrmAnsRecordSound : public QDialog
{
    Q_OBJECT
public:
    // Opens the recorder modally on a file with the text to read. Tests put
    // a stand-in in OpenHook to see what would be recorded.
    static void Open(QWidget *owner, const QString &path, const QString &desc);
    static std::function<void(const QString &path, const QString &desc)> OpenHook;

    explicit TFrmAnsRecordSound(QWidget *parent = nullptr);
    ~TFrmAnsRecordSound() override;

    enum State { Idle, Recording, Playing };
    State state() const { return m_state; }
    QString targetPath() const;

    // Picks a file for the editor's file commands and "open another file";
    // `save` asks for a file to write (and before overwriting one). Tests
    // replace it.
    std::function<QString(bool save, const QString &start)> FileChooser;

    QLabel *lbFileName = nullptr;
    QLabel *lbDesc = nullptr;
    QLabel *lbStatus = nullptr;
    QPushButton *BtnRecord = nullptr;
    QPushButton *BtnPlay = nullptr;
    QPushButton *BtnStop = nullptr;
    QPushButton *BtnOpenFile = nullptr;
    QToolButton *BtnCut = nullptr;
    QToolButton *BtnCopy = nullptr;
    QToolButton *BtnPaste = nullptr;
    QToolButton *BtnDelete = nullptr;
    QToolButton *BtnCopyToFile = nullptr;
    QToolButton *BtnInsertFile = nullptr;
    QToolButton *BtnMix = nullptr;
    QToolButton *BtnZoomIn = nullptr;
    QToolButton *BtnZoomOut = nullptr;
    QLineEdit *edPos = nullptr;
    QLineEdit *edSize = nullptr;
    QLineEdit *edMinPos = nullptr;
    QLineEdit *edMaxPos = nullptr;
    QLineEdit *edSelStart = nullptr;
    QLineEdit *edSelEnd = nullptr;
    QProgressBar *pbLevel = nullptr;
    QProgressBar *pbNormalize = nullptr;
    TWaveEditor *WaveEditor = nullptr;

    int zoomLevel() const { return m_zoom; }

    void BtnRecordClick();
    void BtnPlayClick();
    void BtnStopClick();
    void BtnOpenFileClick();
    void BtnZoomInClick();
    void BtnZoomOutClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    bool mayLeave();
    void setState(State state);
    void loadTarget();
    void showSize();
    void showError(const QString &text);
    void runEdit(const std::function<bool(QString *)> &edit, bool showsSize);
    void updateEditButtons();
    void stopDevices();
    bool hasDevice(bool input);

    TSoundDevice *m_device = nullptr;
    std::unique_ptr<TPromptWriter> m_writer;
    State m_state = Idle;
    int m_zoom = 100;
    qint64 m_playStart = 0;
    bool m_shown = false;
};
