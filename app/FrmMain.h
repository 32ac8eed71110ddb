#pragma once
#include "ProgramVersion.h"

#include <QMainWindow>
#include <QSet>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class TClock;
class TFormEx;
class TStatusDashboard;
struct TStationCommand;

// TFrmMain: the frame of a running station. StartUp() brings the station up
// in one fixed order (splash, station code, database, connection, schema,
// login, school and year, status bar, published commands and rights); every
// window of the other subsystems is opened from its menu by class name.
// Closing it asks the exit window and then shuts the station down.
class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    static QString Version() { return ProgramVersion(); }
    static QString SchemaVersion() { return QStringLiteral("5.62"); }

    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // The start-up. False when it ended the station (the window is then not
    // to be shown; everything it made is freed).
    bool StartUp();
    bool StationEnded() const { return m_ended; }

    // True when the database's schema version is the program's; sets
    // DbVersion. An unreadable version is reported ("خطاي 11") and ends the
    // station (*unreadable set).
    bool CheckDatabaseVersion(bool *unreadable = nullptr);

    // Publishes this station's commands (one transaction) and applies the
    // logged-in user's grants to the menu items and the three right-hand
    // buttons. `atStartUp` warns about rows a killed run left behind. False
    // on a database error (nothing published then).
    bool RegisterStationActions(bool atStartUp);

    // The command of that name (a QAction named after it, child of ActionListMain).
    QAction *Action(const QString &name) const;
    // Runs a command as its menu item would.
    void RunCommand(const TStationCommand &command);


    // The program started when no connection can be made ("SqlSetup" beside
    // the program); tests replace it so nothing is started.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;
    static void setLauncher(Launcher launcher);

    QObject *ActionListMain;
    QMenu *PopupMenuSetup;
    QWidget *AdvPanelGroup3;   // left column
    QWidget *AdvPanel9;
    TClock *Clock2;
    QLabel *LBDate;
    QLabel *LbDay;
    QLabel *ImgBackGround;
    QLabel *Image4;
    QWidget *AdvPanelGroup2;   // right column
    QToolButton *BtnSearch;
    QToolButton *BtnScore;
    QToolButton *BtnIOReport;
    QToolButton *SpeedButton3;
    TStatusDashboard *Dashboard;   // left column, above the clock
    QTimer *TimerRefresh;          // the dashboard's 5-second timer
    TFormEx *FormEx1;

    QLabel *StatusPanel(int index) const;

    void ShowHelp();
    void ChooseBackgroundPicture();
    // Starts the remote-support program beside the station, or says it is not installed.
    void StartRemoteSupport();
    static QString RemoteSupportMissingText();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void buildCommands();
    void buildMenus();
    void buildClientArea();
    void buildStatusBar();
    void buildPopup();
    bool ConnectStation();
    bool ChooseCenterAndYear(int yearForm);
    bool FillStatus();
    bool FormCloseQuery();
    void FormClose();
    void EndStation();
    void FailStartUp(const QString &error);
    void ApplyRights(const QSet<QString> *granted);
    void LoadBackground();
    static QString PerUserFolder();

    QList<QLabel *> m_statusPanels;
    bool m_ended = false;
    bool m_shownOnce = false;
    bool m_closing = false;
    bool m_closed = false;
    // The schema was made or brought up by this start: the database's
    // scheduled jobs are made again for it.
    bool m_schemaChanged = false;
};
