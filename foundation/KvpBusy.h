#pragma once
#include <QElapsedTimer>
#include <QFlags>
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;
class QWidget;

// TKvpBusy: the small "please wait" box of long operations: an animation, up
// to two message lines, an optional progress bar and cancel button.
//
//   TKvpBusy busy(this);                     // this: the window doing the work
//   busy.setAnimationFile("DataLR.avi");     // DataLR.gif beside the program
//   busy.setMessage1("در حال بارگذاري ...");
//   busy.show();
//   for (...) { work(); busy.stepProgress(); QCoreApplication::processEvents(); if (busy.isCancelled()) break; }
//   busy.close();
//
// While the box is up it is application-modal, and the window that started
// the work (the parent widget's window, else the active window) takes no
// clicks or keys at all, so a button cannot be pressed a second time in the
// middle of its own operation; timers and painting go on.
// close() keeps the box up until minDuration() has passed since show() (so a
// short operation does not merely flicker it), processing events meanwhile.
class TKvpBusy : public QObject
{
    Q_OBJECT
public:
    enum Option {
        abdShowAVI = 0x1, abdShowCaption = 0x2, abdShowMessage1 = 0x4, abdShowMessage2 = 0x8,
        abdShowProgress = 0x10, abdShowCancel = 0x20
    };
    Q_DECLARE_FLAGS(Options, Option)
    enum Position { appScreenCenter, appMainFormCenter, appActiveFormCenter, appCustom };
    enum AnimationPosition { avpTop, avpLeft };

    explicit TKvpBusy(QObject *parent = nullptr);
    ~TKvpBusy() override;

    // The animation: a file name beside the program (or a full path). The
    // name is matched without regard to case, and an animated GIF of the same
    // base name stands in for a video (".avi"). A missing file leaves the
    // animation blank.
    void setAnimationFile(const QString &file);
    QString animationFile() const { return m_animation; }
    // The file that would be played, empty when there is none.
    static QString resolveAnimationFile(const QString &file);
    void setAnimationPosition(AnimationPosition p) { m_animationPosition = p; }

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    // Setting a non-empty message also shows its line.
    void setMessage1(const QString &text);
    void setMessage2(const QString &text);
    QString message1() const { return m_message1; }
    QString message2() const { return m_message2; }
    void setMessageFont(const QFont &font) { m_font = font; }

    void setOptions(Options options) { m_options = options; }
    Options options() const { return m_options; }
    void setMinDuration(int ms) { m_minDuration = ms; }
    int minDuration() const { return m_minDuration; }
    void setPosition(Position position, QPoint custom = {});

    // Progress: setting any value other than 0 also shows the bar.
    void setProgressMin(int v);
    void setProgressMax(int v);
    void setProgressPosition(int v);
    void setProgressStep(int v);
    int progressPosition() const { return m_progressPos; }
    void stepProgress(int n);
    void stepProgress() { stepProgress(m_progressStep); }

    void show();
    // Shows the box modally until it is closed; returns 2 when cancelled, else 0.
    int showModal();
    // Safe to call when the box is not shown.
    void close();
    bool isShown() const { return m_box != nullptr; }
    bool isCancelled() const { return m_cancelled; }
    // The box window while it is shown (for tests and screenshots).
    QWidget *box() const { return m_box; }

Q_SIGNALS:
    void cancelled();
    void formShow();
    void formClose();

private:
    void build();
    void cancelClick();
    void update();

    QString m_animation;
    AnimationPosition m_animationPosition = avpTop;
    QString m_caption;
    QString m_message1;
    QString m_message2;
    QFont m_font;
    Options m_options = Options(abdShowAVI | abdShowCaption);
    int m_minDuration = 2000;
    Position m_position = appScreenCenter;
    QPoint m_custom;
    int m_progressMin = 0, m_progressMax = 100, m_progressPos = 0, m_progressStep = 10;
    bool m_cancelled = false;

    QPointer<QWidget> m_box;
    QLabel *m_anim = nullptr;
    QMovie *m_movie = nullptr;
    QLabel *m_line1 = nullptr;
    QLabel *m_line2 = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QElapsedTimer m_shown;
    QObject *m_blocker = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TKvpBusy::Options)
