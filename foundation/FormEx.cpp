/*
 * Attaches to one form as a child object and event filter, and adds window behaviour to it. That
 * behaviour covers window flags, a file drop target, a shaped mask, full screen, a painted
 * background, a scrolling title, cycling form and tray icons, edge snapping, an aspect ratio and
 * saved geometry. Setters change the form at once, and three optional timers drive ScrollStep,
 * AnimateStep and CycleStep. eventFilter reacts to the form's close, show, state, move, resize,
 * font and drag events. m_adjusting marks the moves and resizes the filter makes itself, so they
 * do not re-enter it.
 */
#include "FormEx.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

void TFormEx::TRatio::SetWidth(int value)
{
    m_width = value;
    // A zero height gives ratio 0, which RatioSize and the resize handler treat as no ratio; for
    // example, 400 by 300 gives 1.333.
    m_ratio = m_height == 0 ? 0 : double(m_width) / m_height;
}

void TFormEx::TRatio::SetHeight(int value)
{
    m_height = value;
    m_ratio = m_height == 0 ? 0 : double(m_width) / m_height;
}

void TFormEx::TRatio::SetAspectRatio(double value)
{
    m_ratio = value;
    m_width = 100;
    // The width is fixed at 100 and the height truncated, so 1.5 gives 100 by 66, while the ratio
    // keeps the exact value given.
    m_height = value == 0 ? 0 : int(100 / value);
}

TFormEx::TFormEx(QWidget *form)
    : QObject(form)
    , m_form(form)
{
    Q_ASSERT(form);
    // The flags, caption and display name captured here are what SetShowOnTaskBar(ftsDefault) and
    // switching scrolling off go back to.
    m_normalFlags = form->windowFlags();
    m_savedCaption = form->windowTitle();
    m_savedTitle = QGuiApplication::applicationDisplayName();
    m_scrollCaption = form->windowTitle();
    // KeyName uses the title at construction, so a title set later does not change where the
    // geometry is saved.
    KeyName = QStringLiteral("Software/") + QGuiApplication::applicationName() + QLatin1Char('/')
        + form->windowTitle();
    Resize.Ratio.SetWidth(form->width());
    Resize.Ratio.SetHeight(form->height());
    form->installEventFilter(this);
    SetTopMost(m_topMost); // not topmost unless asked
}

TFormEx::~TFormEx()
{
    if (m_form)
        m_form->removeEventFilter(this);
}

void TFormEx::setFlag(Qt::WindowType flag, bool on)
{
    // When the flag already matches, this skips setWindowFlag and the re-show after it.
    if (!m_form || m_form->windowFlags().testFlag(flag) == on)
        return;
    const bool visible = m_form->isVisible();
    m_form->setWindowFlag(flag, on);
    if (visible)
        m_form->show(); // changing the flags hides a window
}

void TFormEx::SetTopMost(TFormTopMostStyle value)
{
    m_topMost = value;
    setFlag(Qt::WindowStaysOnTopHint, value == ftmsAlways);
}

void TFormEx::SetShowTitleBar(bool value)
{
    m_showTitleBar = value;
    setFlag(Qt::FramelessWindowHint, !value);
}

void TFormEx::SetShowOnTaskBar(TFormTaskStyle value)
{
    // A tool window stays off the task bar; ftsAlways and ftsWhenVisible make it an ordinary window.
    m_showOnTaskBar = value;
    // ftsDefault puts back whatever Tool flag the form had when this object was created.
    if (value == ftsDefault)
        setFlag(Qt::Tool, m_normalFlags.testFlag(Qt::Tool));
    else
        setFlag(Qt::Tool, false);
}

void TFormEx::SetAcceptFiles(bool value)
{
    m_acceptFiles = value;
    if (m_form)
        m_form->setAcceptDrops(value);
}

void TFormEx::SetShape(const QStringList &lines)
{
    m_shape = lines;
    if (!m_form)
        return;
    QPolygon polygon;
    for (const QString &line : lines) {
        // Each line is "x,y", and lines without exactly one comma are skipped. Every point moves
        // one pixel right and down, so "10, 20" becomes (11, 21).
        const QStringList xy = line.split(QLatin1Char(','));
        if (xy.size() == 2)
            polygon << QPoint(xy[0].trimmed().toInt() + 1, xy[1].trimmed().toInt() + 1);
    }
    // With no usable point the mask is cleared, so the whole window shows again.
    if (polygon.isEmpty())
        m_form->clearMask();
    else
        m_form->setMask(QRegion(polygon, Qt::WindingFill));
}

void TFormEx::SetFullScreen(bool value)
{
    if (!m_form || value == m_fullScreen)
        return;
    m_fullScreen = value;
    if (value) {
        // The normal geometry is taken before going full screen and set back after showNormal, so
        // leaving full screen restores the earlier place and size.
        m_normalGeometry = m_form->geometry();
        m_form->showFullScreen();
    } else {
        m_form->showNormal();
        m_form->setGeometry(m_normalGeometry);
    }
}

void TFormEx::ApplyCover()
{
    if (!m_form)
        return;
    if (Cover.Style == fcsNone) {
        m_form->setPalette(QPalette());
        return;
    }
    const QSize size = m_form->size();
    QPixmap cover(size);
    cover.fill(m_form->palette().color(QPalette::Window));
    QPainter p(&cover);
    if (Cover.Style == fcsGradient) {
        // 256 bands from top to bottom, each colour one unit nearer the
        // destination; on a window lower than 256 pixels the upper band of
        // a shared row wins.
        QList<QColor> colours;
        QColor c = Cover.Source;
        // Each channel steps one unit per band toward the destination: source red 0 and
        // destination red 10 give bands with red 0 to 10, then red 10 for the rest.
        auto toward = [](int from, int to) { return from < to ? from + 1 : from > to ? from - 1 : from; };
        for (int band = 0; band < 256; ++band) {
            colours << c;
            c = QColor(toward(c.red(), Cover.Destination.red()), toward(c.green(), Cover.Destination.green()),
                       toward(c.blue(), Cover.Destination.blue()));
        }
        for (int band = 255; band >= 0; --band) {
            // Band b covers rows height*b/256 up to height*(b+1)/256, and at least one row; on a
            // 512-pixel form band 3 covers rows 6 and 7.
            const int top = size.height() * band / 256;
            const int bottom = size.height() * (band + 1) / 256;
            p.fillRect(0, top, size.width(), qMax(1, bottom - top), colours[band]);
        }
    } else if (!Cover.Image.isNull()) {
        switch (Cover.DrawMethod) {
        // Normal and stretch start one pixel in from the corner, while tile starts one pixel in
        // from the left only.
        case dmNormal: p.drawPixmap(1, 1, Cover.Image); break;
        case dmCenter:
            p.drawPixmap((size.width() - Cover.Image.width()) / 2, (size.height() - Cover.Image.height()) / 2,
                         Cover.Image);
            break;
        case dmStretch: p.drawPixmap(QRect(QPoint(1, 1), size), Cover.Image); break;
        case dmTile: p.drawTiledPixmap(QRect(QPoint(1, 0), size), Cover.Image); break;
        }
    }
    p.end();
    QPalette palette = m_form->palette();
    palette.setBrush(QPalette::Window, QBrush(cover));
    m_form->setPalette(palette);
    // Auto fill makes the form paint its palette's Window brush, which now holds the cover pixmap.
    m_form->setAutoFillBackground(true);
}

QString TFormEx::ScrolledText(const QString &text, int position)
{
    if (text.isEmpty())
        return text;
    // The position is 1-based and clamped to the text: "abcd" at position 2 gives "bcda", at 0
    // gives "abcd" and at 9 gives "dabc".
    const int at = qBound(1, position, int(text.size())) - 1;
    return text.mid(at) + text.left(at);
}

void TFormEx::SetScrollCaption(const QString &caption)
{
    m_scrollCaption = caption;
    m_scrollPosition = 1;
    // The caption becomes the title only when the form has none; otherwise enabling scrolling sets
    // it.
    if (m_form && m_form->windowTitle().isEmpty())
        m_form->setWindowTitle(caption);
    if (IsMainWindow)
        QGuiApplication::setApplicationDisplayName(caption);
}

void TFormEx::SetScrollEnabled(bool value)
{
    if (value == ScrollEnabled())
        return;
    if (value) {
        // Each enable makes a fresh timer and restarts the scroll from the first character.
        m_scrollTimer = new QTimer(this);
        m_scrollTimer->setInterval(m_scrollInterval);
        connect(m_scrollTimer, &QTimer::timeout, this, &TFormEx::ScrollStep);
        m_scrollTimer->start();
        m_scrollPosition = 1;
        if (m_form)
            m_form->setWindowTitle(m_scrollCaption);
        if (IsMainWindow)
            QGuiApplication::setApplicationDisplayName(m_scrollCaption);
    } else {
        // Switching off deletes the timer and restores the caption and display name captured in
        // the constructor.
        delete m_scrollTimer;
        m_scrollTimer = nullptr;
        QGuiApplication::setApplicationDisplayName(m_savedTitle);
        if (m_form)
            m_form->setWindowTitle(m_savedCaption);
    }
}

void TFormEx::SetScrollInterval(int ms)
{
    m_scrollInterval = ms;
    if (m_scrollTimer)
        m_scrollTimer->setInterval(ms);
}

void TFormEx::ScrollStep()
{
    const QString text = m_scrollCaption + Space;
    const QString shown = ScrolledText(text, m_scrollPosition);
    if (m_form)
        m_form->setWindowTitle(shown);
    if (IsMainWindow)
        QGuiApplication::setApplicationDisplayName(shown);
    const int length = int(text.size());
    // With a text length of 4, dLeft visits positions 1, 2, 3, 4, 1, and the other direction
    // visits 1, 4, 3, 2, 1.
    if (ScrollDirection == dLeft)
        m_scrollPosition = m_scrollPosition >= length ? 1 : m_scrollPosition + 1;
    else
        m_scrollPosition = m_scrollPosition <= 1 ? length : m_scrollPosition - 1;
}

void TFormEx::SetAnimatedIconEnabled(bool value)
{
    if (value == AnimatedIconEnabled())
        return;
    if (value) {
        m_iconIndex = 0;
        m_iconTimer = new QTimer(this);
        m_iconTimer->setInterval(m_delay);
        connect(m_iconTimer, &QTimer::timeout, this, &TFormEx::AnimateStep);
        m_iconTimer->start();
    } else {
        delete m_iconTimer;
        m_iconTimer = nullptr;
    }
}

void TFormEx::AnimateStep()
{
    if (Icons.isEmpty() || !m_form)
        return;
    // The index wraps here, before use, so a shortened Icons list is never indexed past its end.
    if (m_iconIndex >= Icons.size())
        m_iconIndex = 0;
    m_form->setWindowIcon(Icons[m_iconIndex++]);
}

QRect TFormEx::PlacedRect(const QRect &frame, const QRect &screen) const
{
    QRect r = frame;
    if (Margin.Enabled) {
        // These are the gaps between each frame edge and the screen edge; right and bottom add one
        // because QRect right() and bottom() are the last pixel inside.
        const int left = r.left() - screen.left(), top = r.top() - screen.top();
        const int right = screen.right() + 1 - (r.right() + 1), bottom = screen.bottom() + 1 - (r.bottom() + 1);
        // A gap strictly between its Min and Max snaps that edge to the screen, such as a 12-pixel
        // left gap with limits 0 and 20. Bottom and right are tested after top and left, so they
        // win when opposite gaps both qualify.
        if (left > Margin.LeftMin && left < Margin.LeftMax)
            r.moveLeft(screen.left());
        if (top > Margin.TopMin && top < Margin.TopMax)
            r.moveTop(screen.top());
        if (bottom > Margin.BottomMin && bottom < Margin.BottomMax)
            r.moveBottom(screen.bottom());
        if (right > Margin.RightMin && right < Margin.RightMax)
            r.moveRight(screen.right());
    }
    // The frame is pushed back inside the screen; for a frame larger than the screen, the right
    // and bottom checks run last, so those edges win.
    if (AlwaysOnScreen) {
        if (r.left() < screen.left())
            r.moveLeft(screen.left());
        if (r.top() < screen.top())
            r.moveTop(screen.top());
        if (r.right() > screen.right())
            r.moveRight(screen.right());
        if (r.bottom() > screen.bottom())
            r.moveBottom(screen.bottom());
    }
    return r;
}

void TFormEx::ApplySizeLimits()
{
    if (!m_form)
        return;
    m_form->setMinimumSize(Resize.MinWidth, Resize.MinHeight);
    // A maximum of 0 or less means no limit.
    m_form->setMaximumSize(Resize.MaxWidth > 0 ? Resize.MaxWidth : QWIDGETSIZE_MAX,
                           Resize.MaxHeight > 0 ? Resize.MaxHeight : QWIDGETSIZE_MAX);
}

QSize TFormEx::RatioSize(const QSize &size, bool widthDragged) const
{
    const double ratio = Resize.Ratio.AspectRatio();
    if (!Resize.Ratio.Enabled || ratio == 0)
        return size;
    // Example: with ratio 1.5, a dragged width of 300 gives 300 by 200; otherwise a height of 200
    // gives a width of 300.
    if (widthDragged)
        return QSize(size.width(), int(size.width() / ratio));
    return QSize(int(size.height() * ratio), size.height());
}

void TFormEx::SaveForm()
{
    if (!m_form)
        return;
    // FormSaverGlobal picks the system-wide store over the user's. SaveForm and RestoreForm build
    // the same store and group, so a restore reads what a save wrote.
    QSettings settings(FormSaverGlobal ? QSettings::SystemScope : QSettings::UserScope,
                       QGuiApplication::organizationName(), QGuiApplication::applicationName());
    settings.beginGroup(KeyName);
    if (SaveSize) {
        settings.setValue(QStringLiteral("Width"), m_form->width());
        settings.setValue(QStringLiteral("Height"), m_form->height());
    }
    if (SavePosition) {
        settings.setValue(QStringLiteral("X"), m_form->x());
        settings.setValue(QStringLiteral("Y"), m_form->y());
    }
}

void TFormEx::RestoreForm()
{
    if (!m_form)
        return;
    QSettings settings(FormSaverGlobal ? QSettings::SystemScope : QSettings::UserScope,
                       QGuiApplication::organizationName(), QGuiApplication::applicationName());
    settings.beginGroup(KeyName);
    // A missing key keeps the form's current value, so a first run keeps the designed size and
    // place.
    auto value = [&](const char *key, int fallback) {
        const QVariant v = settings.value(QLatin1String(key));
        return v.isValid() ? v.toInt() : fallback;
    };
    m_form->resize(value("Width", m_form->width()), value("Height", m_form->height()));
    m_form->move(value("X", m_form->x()), value("Y", m_form->y()));
}

void TFormEx::SetTrayIcon(const QIcon &icon)
{
    m_trayIcon = icon;
    updateTray();
}

void TFormEx::SetTrayIconVisible(bool value)
{
    m_trayVisible = value;
    updateTray();
}

void TFormEx::SetHint(const QString &hint)
{
    m_hint = hint;
    updateTray();
}

void TFormEx::SetShowHint(bool value)
{
    m_showHint = value;
    updateTray();
}

QString TFormEx::TrayToolTip() const
{
    // The tray tip is cut to 64 characters and is empty while ShowHint is off.
    return m_showHint ? m_hint.left(64) : QString();
}

void TFormEx::updateTray()
{
    // No tray icon is created until it is first made visible; once created it is kept, and later
    // calls only hide or update it.
    if (!m_trayVisible && !m_tray)
        return;
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            onTrayActivated(int(reason));
        });
    }
    m_tray->setIcon(m_trayIcon);
    m_tray->setToolTip(TrayToolTip());
    m_tray->setContextMenu(RightPopUpMenu);
    m_tray->setVisible(m_trayVisible);
}

void TFormEx::onTrayActivated(int reason)
{
    if (!TrayEnabled)
        return;
    switch (QSystemTrayIcon::ActivationReason(reason)) {
    case QSystemTrayIcon::Trigger:
        Q_EMIT OnTrayIconClick();
        if (LeftPopupMenu) {
            if (m_form)
                m_form->raise();
            LeftPopupMenu->popup(QCursor::pos());
        }
        break;
    case QSystemTrayIcon::DoubleClick:
        Q_EMIT OnTrayIconDblClick();
        // A double click runs the right menu's default action only when there is no left menu.
        if (!LeftPopupMenu && RightPopUpMenu && RightPopUpMenu->defaultAction())
            RightPopUpMenu->defaultAction()->trigger();
        break;
    default:
        break;
    }
}

void TFormEx::SetCycleIcons(bool value)
{
    if (value == CycleIcons())
        return;
    if (value) {
        m_cycleIndex = 0;
        m_cycleTimer = new QTimer(this);
        m_cycleTimer->setInterval(m_cycleInterval);
        connect(m_cycleTimer, &QTimer::timeout, this, &TFormEx::CycleStep);
        m_cycleTimer->start();
    } else {
        delete m_cycleTimer;
        m_cycleTimer = nullptr;
    }
}

void TFormEx::SetCycleInterval(int ms)
{
    m_cycleInterval = ms;
    if (m_cycleTimer)
        m_cycleTimer->setInterval(ms);
}

void TFormEx::CycleStep()
{
    if (IconList.isEmpty())
        return;
    // OnTrayIconCycle receives the index before the tray icon changes to that entry.
    if (m_cycleIndex >= IconList.size())
        m_cycleIndex = 0;
    Q_EMIT OnTrayIconCycle(m_cycleIndex);
    SetTrayIcon(IconList[m_cycleIndex++]);
}

bool TFormEx::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false passes events on to the form; only a drag-enter carrying URLs and a drop are
    // consumed, and only while files are accepted.
    if (watched != m_form)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (FormSaverEnabled)
            SaveForm();
        break;
    case QEvent::Show:
        if (FormSaverEnabled)
            RestoreForm();
        // The shown position becomes the anchor that a form with Moveable set to fmsNever is held
        // to.
        m_fixedPosition = m_form->pos();
        break;
    case QEvent::WindowStateChange: {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        const Qt::WindowStates now = m_form->windowState();
        if (now & Qt::WindowMinimized) {
            Q_EMIT OnMinimize();
        } else if (now & Qt::WindowMaximized) {
            Q_EMIT OnMaximize();
        } else if (change->oldState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
            // Restore is reported only on leaving a minimized or maximized state for neither.
            Q_EMIT OnRestore();
        }
        // The re-minimize is queued so it runs after the current state change finishes; Qt drops
        // the queued call if the form is destroyed first.
        if (AlwaysMinimize && (change->oldState() & Qt::WindowMinimized) && !(now & Qt::WindowMinimized))
            QTimer::singleShot(0, m_form, [form = m_form] {
                if (form)
                    form->showMinimized();
            });
        break;
    }
    case QEvent::Move:
        // Moves made below set m_adjusting, so their own Move events are ignored here.
        if (m_adjusting)
            break;
        if (Moveable == fmsNever && m_form->isVisible() && m_form->pos() != m_fixedPosition) {
            m_adjusting = true;
            m_form->move(m_fixedPosition);
            m_adjusting = false;
        } else if ((Margin.Enabled || AlwaysOnScreen) && m_form->screen()) {
            const QRect frame = m_form->frameGeometry();
            const QRect placed = PlacedRect(frame, m_form->screen()->availableGeometry());
            if (placed != frame) {
                m_adjusting = true;
                // The correction is worked out on the frame but applied to pos(), which excludes
                // the frame, so only the difference is added.
                m_form->move(m_form->pos() + (placed.topLeft() - frame.topLeft()));
                m_adjusting = false;
            }
        }
        m_fixedPosition = m_form->pos();
        break;
    case QEvent::Resize:
        if (!m_adjusting && Resize.Ratio.Enabled && Resize.Ratio.AspectRatio() != 0) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            // A change of width means the width was dragged and the height follows; otherwise the
            // width follows the height.
            const bool widthDragged = resize->size().width() != resize->oldSize().width();
            const QSize wanted = RatioSize(resize->size(), widthDragged);
            if (wanted != resize->size()) {
                m_adjusting = true;
                m_form->resize(wanted);
                m_adjusting = false;
            }
        }
        // The cover pixmap is sized to the form, so it is repainted on every resize.
        if (Cover.Style != fcsNone)
            ApplyCover();
        break;
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
        Q_EMIT OnFontChange();
        break;
    case QEvent::DragEnter:
        if (m_acceptFiles && static_cast<QDragEnterEvent *>(event)->mimeData()->hasUrls()) {
            static_cast<QDragEnterEvent *>(event)->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        if (m_acceptFiles) {
            auto *drop = static_cast<QDropEvent *>(event);
            QStringList files;
            // Only local files pass, and each path is cut to 255 characters.
            for (const QUrl &url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    files << url.toLocalFile().left(255);
            if (m_topMost == ftmsWhenAcceptFiles) {
                m_form->raise();
                m_form->activateWindow();
            }
            if (!files.isEmpty())
                Q_EMIT OnDropFiles(files, drop->position().toPoint());
            // The drop is accepted even when it held no local file.
            drop->acceptProposedAction();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
