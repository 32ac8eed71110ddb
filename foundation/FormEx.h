#pragma once
#include <QColor>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStringList>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

// Window extension: dropped on a window, it adds, each behind a switch, a
// size and position kept in the settings, size limits and a fixed aspect
// ratio, snapping to the screen edges, a title-bar-less or full-screen look,
// a painted background cover, a scrolling caption, an animated window icon, a
// tray icon with its own menus and dropped-file events. It watches the
// window through an event filter. With every switch off the window behaves
// as without it, except that it is made not-topmost when the component is
// created (unless Placement.TopMost is ftmsAlways).
//
// What the desktop does not offer to Qt programs is left out: the window's
// system menu (SysMenuEx), hit-test events, size-move start/end events and
// cursor files.
class TFormEx : public QObject
{
    Q_OBJECT

public:
    enum TFormTaskStyle { ftsDefault, ftsWhenVisible, ftsAlways };
    enum TFormCoverStyle { fcsNone, fcsImage, fcsGradient };
    enum TDrawMethod { dmNormal, dmCenter, dmTile, dmStretch };
    enum TScrollDirection { dLeft, dRight };
    enum TFormTopMostStyle { ftmsDefault, ftmsWhenAcceptFiles, ftmsAlways };
    enum TFormMoveableStyle { fmsDefault, fmsNever, fmsAlways };

    struct TCover {
        TFormCoverStyle Style = fcsNone;
        QPixmap Image;
        TDrawMethod DrawMethod = dmTile;
        QColor Source = QColor(0, 0, 255);
        QColor Destination = QColor(0, 0, 128);
    };
    struct TMargin {
        bool Enabled = false;
        int LeftMin = -5, TopMin = -5, RightMin = -5, BottomMin = -5;
        int LeftMax = 10, TopMax = 10, RightMax = 10, BottomMax = 10;
    };
    class TRatio
    {
    public:
        bool Enabled = false;
        int Width() const { return m_width; }
        int Height() const { return m_height; }
        double AspectRatio() const { return m_ratio; }
        void SetWidth(int value);
        void SetHeight(int value);
        void SetAspectRatio(double value);

    private:
        int m_width = 0;
        int m_height = 0;
        double m_ratio = 0;
    };
    struct TResize {
        bool Enabled = false;
        int BorderWidth = 2;
        int MaxWidth = 0, MaxHeight = 0, MinWidth = 0, MinHeight = 0;
        TRatio Ratio;
    };

    explicit TFormEx(QWidget *form);
    ~TFormEx() override;

    QWidget *Form() const { return m_form; }

    // Appearance
    bool ShowTitleBar() const { return m_showTitleBar; }
    void SetShowTitleBar(bool value);
    TFormTaskStyle ShowOnTaskBar() const { return m_showOnTaskBar; }
    void SetShowOnTaskBar(TFormTaskStyle value);
    bool AcceptFiles() const { return m_acceptFiles; }
    void SetAcceptFiles(bool value);
    QStringList Shape() const { return m_shape; }
    void SetShape(const QStringList &lines);
    bool FullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool value);
    bool AlwaysMinimize = false;
    TCover Cover;
    void ApplyCover();   // after changing Cover

    // Caption scroll
    QString ScrollCaption() const { return m_scrollCaption; }
    void SetScrollCaption(const QString &caption);
    TScrollDirection ScrollDirection = dLeft;
    bool IsMainWindow = false;
    QString Space = QStringLiteral("     ");
    bool ScrollEnabled() const { return m_scrollTimer != nullptr; }
    void SetScrollEnabled(bool value);
    int ScrollInterval() const { return m_scrollInterval; }
    void SetScrollInterval(int ms);
    void ScrollStep();   // one tick of the scroll timer
    // The caption shown at a position (1-based) of Caption + Space.
    static QString ScrolledText(const QString &text, int position);

    // Animated icon
    QList<QIcon> Icons;
    int Delay() const { return m_delay; }
    void SetDelay(int ms) { m_delay = ms; }
    bool AnimatedIconEnabled() const { return m_iconTimer != nullptr; }
    void SetAnimatedIconEnabled(bool value);
    void AnimateStep();  // one tick of the icon timer

    // Placement
    TMargin Margin;
    bool AlwaysOnScreen = false;
    TFormMoveableStyle Moveable = fmsDefault;
    TFormTopMostStyle TopMost() const { return m_topMost; }
    void SetTopMost(TFormTopMostStyle value);
    // The snapped / pushed position of a window frame on a screen area.
    QRect PlacedRect(const QRect &frame, const QRect &screen) const;

    // Resize
    TResize Resize;
    void ApplySizeLimits();  // after changing Resize
    // The size of a window whose width (or height) the user dragged, kept at the ratio.
    QSize RatioSize(const QSize &size, bool widthDragged) const;

    // Form saver (QSettings, per user or machine-wide)
    bool FormSaverEnabled = false;
    bool FormSaverGlobal = false;
    QString KeyName;
    bool SavePosition = true;
    bool SaveSize = true;
    void SaveForm();
    void RestoreForm();

    // Tray icon
    bool TrayEnabled = false;
    QIcon TrayIconImage() const { return m_trayIcon; }
    void SetTrayIcon(const QIcon &icon);
    bool TrayIconVisible() const { return m_trayVisible; }
    void SetTrayIconVisible(bool value);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value);
    QString TrayToolTip() const;
    QList<QIcon> IconList;
    bool CycleIcons() const { return m_cycleTimer != nullptr; }
    void SetCycleIcons(bool value);
    int CycleInterval() const { return m_cycleInterval; }
    void SetCycleInterval(int ms);
    void CycleStep();    // one tick of the tray icon cycle
    QPointer<QMenu> LeftPopupMenu;
    QPointer<QMenu> RightPopUpMenu;
    QSystemTrayIcon *TrayIcon() const { return m_tray; }

Q_SIGNALS:
    void OnDropFiles(const QStringList &files, const QPoint &point);
    void OnMinimize();
    void OnMaximize();
    void OnRestore();
    void OnFontChange();
    void OnTrayIconClick();
    void OnTrayIconDblClick();
    void OnTrayIconCycle(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTray();
    void onTrayActivated(int reason);
    void setFlag(Qt::WindowType flag, bool on);

    QPointer<QWidget> m_form;
    bool m_showTitleBar = true;
    TFormTaskStyle m_showOnTaskBar = ftsDefault;
    bool m_acceptFiles = false;
    QStringList m_shape;
    bool m_fullScreen = false;
    QRect m_normalGeometry;
    Qt::WindowFlags m_normalFlags;
    QString m_scrollCaption;
    int m_scrollPosition = 1;
    int m_scrollInterval = 200;
    QTimer *m_scrollTimer = nullptr;
    QString m_savedTitle;
    QString m_savedCaption;
    int m_delay = 200;
    int m_iconIndex = 0;
    QTimer *m_iconTimer = nullptr;
    TFormTopMostStyle m_topMost = ftmsDefault;
    QPoint m_fixedPosition;
    bool m_adjusting = false;
    QIcon m_trayIcon;
    bool m_trayVisible = false;
    QString m_hint;
    bool m_showHint = false;
    int m_cycleIndex = 0;
    int m_cycleInterval = 200;
    QTimer *m_cycleTimer = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
};
