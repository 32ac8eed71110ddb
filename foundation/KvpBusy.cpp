/*
 * Runs a busy box that is built lazily from stored settings. Setters record their values and call
 * update(), which copies them onto the widgets only while a box exists. show() builds the box if
 * needed, installs an application-wide InputBlocker for the owning window, and starts the
 * animation and the elapsed timer. close() waits out what is left of the minimum duration in a
 * nested event loop, then removes the blocker, deletes the box and emits formClose, which also
 * ends showModal's loop. Because close deletes the box, the next show builds a new one from the
 * current settings.
 */
#include "KvpBusy.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// While the box is up the window that started the work takes no clicks or
// keys, whatever route the events take, so the work is never started again
// from under it. Messages shown meanwhile stay usable.
class InputBlocker : public QObject
{
public:
    // Installed on the application object, so the filter sees events bound for every object; show
    // creates it and close deletes it.
    explicit InputBlocker(QWidget *owner) : m_owner(owner) { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Shortcut: case QEvent::ShortcutOverride:
        case QEvent::Wheel: case QEvent::TouchBegin: case QEvent::ContextMenu: {
            auto *w = qobject_cast<QWidget *>(o);
            // An event is swallowed only when its target widget lies in the owner's window. Events
            // for the busy box and for other windows pass through, and a null or deleted owner
            // blocks nothing.
            return w && m_owner && w->window() == m_owner;
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> m_owner;
};
}

TKvpBusy::TKvpBusy(QObject *parent)
    : QObject(parent)
{
    // The families form a fallback list; the first one available is used.
    m_font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Nazli")});
    m_font.setPointSize(8);
}

TKvpBusy::~TKvpBusy()
{
    // The destructor removes the blocker and any box still up directly, without the
    // minimum-duration wait and without emitting formClose.
    delete m_blocker;
    delete m_box.data();
}

QString TKvpBusy::resolveAnimationFile(const QString &file)
{
    if (file.isEmpty())
        return {};
    QFileInfo fi(file);
    // A relative name is resolved against the program's folder, not the working folder. For
    // "DataLR.avi", fi.path() is "." and dir becomes the program folder.
    const QDir dir = fi.isRelative() ? QDir(QCoreApplication::applicationDirPath() + u'/' + fi.path()) : fi.dir();
    const QString base = fi.completeBaseName();
    const QStringList entries = dir.entryList(QDir::Files);
    // The exact name first (any case), then a GIF of the same base name.
    for (const QString &e : entries)
        if (e.compare(fi.fileName(), Qt::CaseInsensitive) == 0 && QMovie::supportedFormats().contains(QFileInfo(e).suffix().toLower().toLatin1()))
            return dir.filePath(e);
    for (const QString &e : entries)
        if (e.compare(base + QStringLiteral(".gif"), Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

void TKvpBusy::setAnimationFile(const QString &file)
{
    // The file is only stored here and resolved in build, so a change shows at the next build.
    m_animation = file;
}

void TKvpBusy::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TKvpBusy::setMessage1(const QString &text)
{
    m_message1 = text;
    // An empty text clears the line but leaves its flag set, so the line stays visible and blank.
    if (!text.isEmpty()) m_options |= abdShowMessage1;
    update();
}

void TKvpBusy::setMessage2(const QString &text)
{
    m_message2 = text;
    if (!text.isEmpty()) m_options |= abdShowMessage2;
    update();
}

void TKvpBusy::setPosition(Position position, QPoint custom)
{
    m_position = position;
    // The point is kept only for appCustom; any other position clears it.
    m_custom = position == appCustom ? custom : QPoint();
}

// A value of 0 never sets the flag and never clears it either. setProgressStep skips update
// because no widget shows the step.
void TKvpBusy::setProgressMin(int v) { m_progressMin = v; if (v) m_options |= abdShowProgress; update(); }
void TKvpBusy::setProgressMax(int v) { m_progressMax = v; if (v) m_options |= abdShowProgress; update(); }
void TKvpBusy::setProgressPosition(int v) { m_progressPos = v; if (v) m_options |= abdShowProgress; update(); }
void TKvpBusy::setProgressStep(int v) { m_progressStep = v; if (v) m_options |= abdShowProgress; }

void TKvpBusy::stepProgress(int n)
{
    if (!m_box)
        return;
    // The position is clamped to the range: with min 0, max 100, position 95 and n 10, it becomes
    // 100. Nothing changes while no box is shown.
    m_progressPos = qBound(m_progressMin, m_progressPos + n, m_progressMax);
    update();
}

void TKvpBusy::update()
{
    if (!m_box)
        return;
    // An empty caption is replaced by a blank.
    m_box->setWindowTitle(m_caption.isEmpty() ? QStringLiteral(" ") : m_caption);
    m_line1->setText(m_message1);
    m_line2->setText(m_message2);
    m_bar->setRange(m_progressMin, m_progressMax);
    m_bar->setValue(m_progressPos);
    // A line or progress set while the box is up shows at once.
    m_line1->setVisible(m_options & abdShowMessage1);
    m_line2->setVisible(m_options & abdShowMessage2);
    m_bar->setVisible(m_options & abdShowProgress);
}

void TKvpBusy::build()
{
    // The caption flag chooses the window flags; the raised panel frame is used only for the
    // frameless box.
    const bool captioned = m_options & abdShowCaption;
    auto *box = new QFrame(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint
                                        | (captioned ? Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                                     : Qt::FramelessWindowHint));
    box->setObjectName(QStringLiteral("KvpBusyBox"));
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setLayoutDirection(Qt::RightToLeft);
    box->setWindowModality(Qt::ApplicationModal);
    box->setFont(m_font);
    if (!captioned)
        box->setFrameStyle(QFrame::Panel | QFrame::Raised);
    box->setLineWidth(2);
    m_box = box;

    m_anim = new QLabel(box);
    m_anim->setObjectName(QStringLiteral("Animate"));
    m_anim->setAlignment(Qt::AlignCenter);
    m_anim->setMinimumSize(272, 60);
    // The label follows the flag even when no file resolves, leaving a blank 272×60 area.
    m_anim->setVisible(m_options & abdShowAVI);
    const QString file = resolveAnimationFile(m_animation);
    if ((m_options & abdShowAVI) && !file.isEmpty()) {
        m_movie = new QMovie(file, QByteArray(), m_anim);
        m_anim->setMovie(m_movie);
    }
    m_line1 = new QLabel(m_message1, box);
    m_line2 = new QLabel(m_message2, box);
    for (QLabel *l : {m_line1, m_line2}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        // Messages wrap at 400 pixels wide.
        l->setMaximumWidth(qMax(272, 400));
    }
    m_line1->setObjectName(QStringLiteral("lblMessage1"));
    m_line2->setObjectName(QStringLiteral("lblMessage2"));
    m_line1->setVisible(m_options & abdShowMessage1);
    m_line2->setVisible(m_options & abdShowMessage2);
    m_bar = new QProgressBar(box);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setMinimumWidth(200);
    m_bar->setVisible(m_options & abdShowProgress);
    m_cancel = new QPushButton(QStringLiteral("انصراف"), box);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setVisible(m_options & abdShowCancel);
    m_cancel->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &TKvpBusy::cancelClick);
    // Esc presses the cancel button where the box has one.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), box);
    // Esc clicks only a visible cancel button. Its context is m_cancel, so the connection ends
    // when the button is deleted.
    connect(esc, &QShortcut::activated, m_cancel, [this] {
        if (m_cancel && m_cancel->isVisible())
            m_cancel->click();
    });

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(m_line1);
    column->addWidget(m_line2);
    auto *row = new QHBoxLayout;
    row->addWidget(m_bar, 1);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    column->addLayout(row);
    // With avpTop the animation sits above the text column; otherwise both share one row.
    QBoxLayout *outer = m_animationPosition == avpTop ? static_cast<QBoxLayout *>(new QVBoxLayout(box))
                                                      : static_cast<QBoxLayout *>(new QHBoxLayout(box));
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);
    outer->addWidget(m_anim, 0, Qt::AlignCenter);
    outer->addLayout(column);
    // The fixed-size constraint makes the box fit its content. Calling update first means
    // visibility is settled before adjustSize.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    update();
    box->adjustSize();

    QRect area;
    QWidget *over = nullptr;
    // Placement is chosen once, at build. appActiveFormCenter falls back to the first visible
    // QMainWindow when there is no active window, and appScreenCenter leaves over null.
    if (m_position == appActiveFormCenter)
        over = QApplication::activeWindow();
    if (m_position == appMainFormCenter || (m_position == appActiveFormCenter && !over)) {
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget *w : tops)
            if (w->inherits("QMainWindow") && w->isVisible()) { over = w; break; }
    }
    if (m_position == appCustom) {
        box->move(m_custom);
    } else {
        // With no window to centre on, the box centres on its screen's available area; if that
        // area is invalid, the box is not moved.
        area = over ? over->frameGeometry() : (box->screen() ? box->screen()->availableGeometry() : QRect());
        if (area.isValid())
            box->move(area.center() - QPoint(box->width() / 2, box->height() / 2));
    }
}

void TKvpBusy::show()
{
    if (!m_box)
        build();
    // The flag is reset on each show, so isCancelled reflects only the current run.
    m_cancelled = false;
    if (!m_blocker) {
        auto *owner = qobject_cast<QWidget *>(parent());
        // The active window is read before the box itself is shown and activated.
        m_blocker = new InputBlocker(owner ? owner->window() : QApplication::activeWindow());
    }
    m_box->show();
    m_box->raise();
    m_box->activateWindow();
    if (m_movie)
        m_movie->start();
    m_shown.start();
    Q_EMIT formShow();
    // Processing events lets the box appear before the caller starts blocking work.
    QCoreApplication::processEvents();
}

int TKvpBusy::showModal()
{
    show();
    // The nested loop ends only on formClose, which close() emits, for example through the cancel
    // button.
    QEventLoop loop;
    connect(this, &TKvpBusy::formClose, &loop, &QEventLoop::quit);
    if (m_box)
        loop.exec();
    // 2 when the cancel button was used, else 0.
    return m_cancelled ? 2 : 0;
}

void TKvpBusy::close()
{
    if (!m_box)
        return;
    QPointer<QWidget> box = m_box;
    // m_box is cleared first, so during the wait isShown is false and update, stepProgress and a
    // second close do nothing; the box stays on screen until it is deleted below.
    m_box = nullptr;
    // For example, with a minimum of 2000 ms and 500 ms elapsed, the loop waits 1500 ms. A
    // negative remainder means no wait.
    const qint64 left = m_minDuration - m_shown.elapsed();
    if (left > 0) {
        // Stay up for the minimum duration, staying responsive.
        QEventLoop loop;
        QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (m_movie)
        m_movie->stop();
    // The movie is a child of the animation label and goes with the box; only the pointer is
    // cleared here.
    m_movie = nullptr;
    // Input to the owning window returns before the box goes away.
    delete m_blocker;
    m_blocker = nullptr;
    delete box.data();
    Q_EMIT formClose();
}

void TKvpBusy::cancelClick()
{
    // The flag is set before the signal, so handlers already see isCancelled true; close then
    // still keeps the minimum duration.
    m_cancelled = true;
    Q_EMIT cancelled();
    close();
}
