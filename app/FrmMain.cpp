/*
 * Builds the station's main window and runs its whole life. The constructor makes one QAction per
 * station command first, and the menus, column buttons and popup then trigger those actions by
 * name, so rights can hide menu entries while the keys keep working. StartUp runs a fixed order:
 * splash, database preparation and connection, data modules, station-code claim, schema check and
 * upgrade, login, school and year, status bar, then storing the station's commands and applying
 * the user's rights. Each failing step ends the station before false is returned. The data-module
 * pointers are shared and set by each module's constructor; m_ended, m_closed and m_closing decide
 * whether closing asks first.
 */
#include "FrmMain.h"

#include "AnsMainDM.h"
#include "DMSal.h"
#include "DMSmsMain.h"
#include "DbRestore.h"
#include "AnsSdiDM.h"
#include "BaseDatabase.h"
#include "Clock.h"
#include "DataSet.h"
#include "FormEx.h"
#include "FrmAnsBackup_New.h"
#include "FrmAnsCenterYear.h"
#include "FrmAnsIoaSMSSeting.h"
#include "FrmAnsUpdateDatabase.h"
#include "SchemaMigrator.h"
#include "ServerOperations.h"
#include "FrmLogIn.h"
#include "FrmSplash.h"
#include "HelpViewer.h"
#include "IniFile.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MainShutdown.h"
#include "Machine.h"
#include "MainDM.h"
#include "MainMenuItem.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "SkinData.h"
#include "SqlCommand.h"
#include "StationCodeClaim.h"
#include "StationCommand.h"
#include "StatusDashboard.h"
#include "SysUtil.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// Turns a UTF-8 literal into a QString; every Persian text in this file goes through it.
QString S(const char *text) { return QString::fromUtf8(text); }

// A function-local static, so it exists on first use and is shared by every launch call; it stays
// empty until setLauncher fills it.
TFrmMain::Launcher &launcher()
{
    static TFrmMain::Launcher l;
    return l;
}

// Starts a program without waiting for it, through the installed launcher when one is set, else as
// a detached process. The result says whether the start succeeded, which StartRemoteSupport uses
// to decide on its warning.
bool launch(const QString &program, const QStringList &arguments)
{
    if (launcher())
        return launcher()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

// The database the settings file names, "telvarino" when it names none.
QString configuredDatabaseName()
{
    // InitPrg.ini in the program folder; when the file is missing, or its DataBase/DataBaseName
    // entry is blank after trimming, the default name is returned.
    const QString path = ProgramFolder::file(QStringLiteral("InitPrg.ini"));
    const QString name = QFileInfo(path).isFile()
        ? TIniFile(path).readString(QStringLiteral("DataBase"), QStringLiteral("DataBaseName")).trimmed()
        : QString();
    return name.isEmpty() ? QStringLiteral("telvarino") : name;
}

// (xYear + 1) + "-" + xYear, or the text alone when it is not a number.
QString yearPair(const QVariant &xYear)
{
    // Example: a value of 5 gives "6-5"; "abc" or an empty value fails toInt and comes back
    // trimmed and unchanged.
    const QString text = xYear.toString().trimmed();
    bool ok = false;
    const int year = text.toInt(&ok);
    return ok ? QString::number(year + 1) + QLatin1Char('-') + text : text;
}

// The commands behind the three rights-controlled buttons, index for index with the buttons array
// in ApplyRights (score, in/out report, search); the two lists must stay aligned.
const char *const RightsButtonCommands[] = {"ActAnsAmalScore", "ActAnsIOReport", "ActAnsAmalSearch"};
}

// Affects every later launch call; an empty launcher brings back the detached-process default.
void TFrmMain::setLauncher(Launcher l) { launcher() = std::move(l); }

TFrmMain::TFrmMain(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmMain"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(S("مدرسه تاويلو"));
    // Commands must come first: menus, buttons, popup and dashboard all find their actions by name
    // through Action() and connect to them.
    buildCommands();
    buildMenus();
    buildClientArea();
    buildStatusBar();
    buildPopup();
    // Every feature off: it only takes the window out of the stay-on-top
    // layer, so the station never covers the user's other programs.
    FormEx1 = new TFormEx(this);
}

TFrmMain::~TFrmMain()
{
    // Whatever a failed shutdown left behind (each module clears its pointer).
    delete DMAnsSdi;
    delete DMSmsMain;
    delete DMAnsMain;
    delete DMSal;
    delete DMMain;
}

// --- the window ---------------------------------------------------------------

void TFrmMain::buildCommands()
{
    // A plain QObject owns all command actions, so Action() can find them as its direct children
    // by object name.
    ActionListMain = new QObject(this);
    ActionListMain->setObjectName(QStringLiteral("ActionListMain"));
    for (const TStationCommand &command : StationCommands()) {
        auto *action = new QAction(command.Caption(), ActionListMain);
        action->setObjectName(command.Name());
        action->setProperty("Category", command.Category());
        action->setProperty("Tag", command.tag);
        // The lambda keeps the address of the list element, so the storage behind
        // StationCommands() must stay in place for as long as the action can fire.
        const TStationCommand *c = &command;
        connect(action, &QAction::triggered, this, [this, c] { RunCommand(*c); });
        // Only commands with a non-empty shortcut get a key; adding the action to the window makes
        // the shortcut active whenever this window is the active one.
        if (command.shortcut[0]) {
            // The command, not its menu item, carries the key: rights hide
            // menu items only, and the key keeps working.
            action->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut)));
            action->setShortcutContext(Qt::WindowShortcut);
            addAction(action);
        }
    }
}

QAction *TFrmMain::Action(const QString &name) const
{
    // Looks only at direct children and gives null for a name with no station command; callers
    // that use the result unchecked depend on the name existing.
    return ActionListMain->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void TFrmMain::buildMenus()
{
    // Menus and submenus are made the first time their key appears, so MainMenuItems' order
    // decides the menu order. The submenu key includes the group, so one submenu caption under two
    // groups gives two separate submenus.
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QHash<QString, QMenu *> groups;
    QHash<QString, QMenu *> submenus;
    for (const TMainMenuItem &item : MainMenuItems()) {
        QMenu *&group = groups[item.Group()];
        if (!group)
            group = bar->addMenu(item.Group());
        QMenu *menu = group;
        if (item.submenu[0]) {
            QMenu *&sub = submenus[item.Group() + QLatin1Char('/') + item.Submenu()];
            if (!sub)
                sub = group->addMenu(item.Submenu());
            menu = sub;
        }
        // A command entry forwards to the shared action instead of running the command itself; its
        // ActionName property is what ApplyRights reads to hide it. The text after the tab is only
        // shown, while the key lives on the action.
        if (item.kind == TMainMenuItem::Command) {
            const TStationCommand *command = FindStationCommand(QString::fromLatin1(item.command));
            // Every Command item must name an existing station command.
            Q_ASSERT(command);
            QString text = command->Caption();
            if (command->shortcut[0])
                text += QLatin1Char('\t') + QString::fromLatin1(command->shortcut);
            QAction *entry = menu->addAction(text);
            entry->setProperty("ActionName", command->Name());
            QAction *target = Action(command->Name());
            connect(entry, &QAction::triggered, target, &QAction::trigger);
        } else {
            QAction *entry = menu->addAction(QString::fromUtf8(item.caption));
            // These entries get no ActionName, so ApplyRights never hides them: the support entry
            // and entries that open a registered window class modally.
            if (item.kind == TMainMenuItem::Support) {
                connect(entry, &QAction::triggered, this, &TFrmMain::StartRemoteSupport);
            } else {
                const QString windowClass = QString::fromLatin1(item.windowClass);
                connect(entry, &QAction::triggered, this, [windowClass] { ShowFormModalByClass(windowClass); });
            }
        }
    }
}

// The remote-support program is installed apart from the station; when it is
// not there the user is told so instead of the command doing nothing.
void TFrmMain::StartRemoteSupport()
{
    const QString program = ProgramFolder::file(QStringLiteral("Component/Support/support"));
    // The launcher is not tried when the file is absent; an absent file and a failed start both
    // lead to the same warning.
    if (!QFileInfo(program).isFile() || !launch(program, {}))
        MessageDlgPersian(QString(), RemoteSupportMissingText(), mbOK, mtWarning);
}

QString TFrmMain::RemoteSupportMissingText()
{
    return S("برنامه پشتيباني از راه دور روي اين كامپيوتر نصب نشده است.");
}

void TFrmMain::buildClientArea()
{
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // %1 is filled with each panel's object name, so the gradient applies to that frame by id and
    // not to QFrames nested inside it, such as the clock panel.
    const QString panelStyle = QStringLiteral(
        "QFrame#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #dbe8f9, stop:1 #b7cff0);"
        " border: 1px solid #6f93c8; }");

    // Right column (first in a right-to-left row): the main-menu buttons.
    auto *right = new QFrame(central);
    right->setObjectName(QStringLiteral("AdvPanelGroup2"));
    right->setStyleSheet(panelStyle.arg(right->objectName()));
    right->setFixedWidth(150);
    AdvPanelGroup2 = right;
    auto *rightLayout = new QVBoxLayout(right);
    auto *rightTitle = new QLabel(S("منوي اصلي"), right);
    rightTitle->setAlignment(Qt::AlignCenter);
    rightTitle->setStyleSheet(QStringLiteral("font-weight: bold; color: #15428b;"));
    rightLayout->addWidget(rightTitle);
    // Makes one column button bound to a station command: caption from the command, click triggers
    // the shared action, and ActionName matches the menu entries. The command must exist, since
    // both FindStationCommand and Action results are used unchecked.
    const auto button = [this, right, rightLayout](const char *name, const char *command, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(right);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(32, 32));
        b->setText(FindStationCommand(QString::fromLatin1(command))->Caption());
        b->setMinimumWidth(120);
        QAction *action = Action(QString::fromLatin1(command));
        b->setProperty("ActionName", action->objectName());
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
        rightLayout->addWidget(b, 0, Qt::AlignHCenter);
        return b;
    };
    BtnSearch = button("BtnSearch", "ActAnsAmalSearch", QStyle::SP_FileDialogContentsView);
    BtnScore = button("BtnScore", "ActAnsAmalScore", QStyle::SP_FileDialogDetailedView);
    BtnIOReport = button("BtnIOReport", "ActAnsIOReport", QStyle::SP_FileDialogListView);
    // The help command is not in RightsButtonCommands, so ApplyRights never disables this button.
    SpeedButton3 = button("SpeedButton3", "ActAnsHlpHelp", QStyle::SP_MessageBoxQuestion);
    rightLayout->addStretch();

    // Centre: the background picture.
    auto *centre = new QWidget(central);
    auto *centreLayout = new QGridLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    ImgBackGround = new QLabel(centre);
    ImgBackGround->setObjectName(QStringLiteral("ImgBackGround"));
    ImgBackGround->setAlignment(Qt::AlignCenter);
    ImgBackGround->setToolTip(S("جهت سفارشي نمودن نرم افزار روي صفحه راست كليك نماييد."));
    ImgBackGround->setStyleSheet(QStringLiteral("background: #f4f7fb;"));
    ImgBackGround->setMinimumSize(200, 200);
    // An ignored size policy keeps the picture's size out of the layout, so a large background
    // cannot raise the window's minimum size.
    ImgBackGround->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image4 = new QLabel(S("مدرسه تاويلو"), centre);
    Image4->setObjectName(QStringLiteral("Image4"));
    QFont logo = Image4->font();
    logo.setPointSize(logo.pointSize() + 8);
    logo.setBold(true);
    Image4->setFont(logo);
    Image4->setStyleSheet(QStringLiteral("color: #1f4e8c; margin: 12px;"));
    centreLayout->addWidget(ImgBackGround, 0, 0);
    // The same grid cell as the picture, so the title overlays its top corner; AlignAbsolute makes
    // AlignRight the physical right even in this right-to-left window.
    centreLayout->addWidget(Image4, 0, 0, Qt::AlignTop | Qt::AlignRight | Qt::AlignAbsolute);

    // Left column: the dashboard, the clock and the start-up date.
    auto *left = new QFrame(central);
    left->setObjectName(QStringLiteral("AdvPanelGroup3"));
    left->setStyleSheet(panelStyle.arg(left->objectName()));
    left->setFixedWidth(184);
    AdvPanelGroup3 = left;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 4, 2, 4);
    Dashboard = new TStatusDashboard(left);
    Dashboard->setObjectName(QStringLiteral("Dashboard"));
    // The window keeps a second name for the dashboard's own refresh timer; the dashboard still
    // owns it.
    TimerRefresh = Dashboard->TimerRefresh;
    leftLayout->addWidget(Dashboard);
    leftLayout->addStretch();
    auto *panel9 = new QFrame(left);
    panel9->setObjectName(QStringLiteral("AdvPanel9"));
    AdvPanel9 = panel9;
    auto *clockLayout = new QVBoxLayout(panel9);
    Clock2 = new TClock(panel9);
    Clock2->setObjectName(QStringLiteral("Clock2"));
    Clock2->SetSecArrow(true);
    Clock2->SetClkFaceColor(Qt::white);
    Clock2->setFixedSize(150, 150);
    LBDate = new QLabel(panel9);
    LBDate->setObjectName(QStringLiteral("LBDate"));
    LBDate->setAlignment(Qt::AlignCenter);
    LBDate->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    LbDay = new QLabel(panel9);
    LbDay->setObjectName(QStringLiteral("LbDay"));
    LbDay->setAlignment(Qt::AlignCenter);
    LbDay->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    clockLayout->addWidget(Clock2, 0, Qt::AlignHCenter);
    clockLayout->addWidget(LbDay);
    clockLayout->addWidget(LBDate);
    leftLayout->addWidget(panel9);
    // The dashboard writes the server date into LBDate and is handed the shared report actions, so
    // it uses the same actions as the menus.
    Dashboard->setDateLabel(LBDate);
    Dashboard->setCallReportAction(Action(QStringLiteral("ActAnsTelRepCall")));
    Dashboard->setReceivedReportAction(Action(QStringLiteral("ActSmsRepRec")));

    // In a right-to-left row the first widget added sits at the right; the centre takes all spare
    // width with stretch 1, and the dashboard column sits at the left.
    row->addWidget(right);
    row->addWidget(centre, 1);
    row->addWidget(left);
    setCentralWidget(central);
}

void TFrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Minimum widths of five sunken panels. StartUp fills 0 with the version, 1 with the user, 3
    // with the school year and 4 with the school name. Panel 4 stretches over the rest of the bar,
    // panels 0 to 2 are centred, and 0 and 3 read left to right.
    const int widths[] = {100, 200, 200, 200, 100};
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(widths[i]);
        if (i <= 2)
            panel->setAlignment(Qt::AlignCenter);
        if (i == 0 || i == 3)
            panel->setLayoutDirection(Qt::LeftToRight);
        if (i == 4)
            bar->addWidget(panel, 1);
        else
            bar->addWidget(panel);
        m_statusPanels.append(panel);
    }
}

QLabel *TFrmMain::StatusPanel(int index) const
{
    // QList::value gives null for an index outside 0..4 instead of failing.
    return m_statusPanels.value(index);
}

void TFrmMain::buildPopup()
{
    PopupMenuSetup = new QMenu(this);
    PopupMenuSetup->setObjectName(QStringLiteral("PopupMenuSetup"));
    // The skin command has no menu item of its own: this entry is where it is reached.
    QAction *skin = PopupMenuSetup->addAction(S("سفارشي نمودن ..."));
    skin->setProperty("ActionName", QStringLiteral("ActAnsToolsSkin"));
    connect(skin, &QAction::triggered, Action(QStringLiteral("ActAnsToolsSkin")), &QAction::trigger);
    QMenu *show = PopupMenuSetup->addMenu(S("ايجاد/نمايش/عدم نمايش    "));
    QMenu *picture = show->addMenu(S("تصوير    "));
    connect(picture->addAction(S("انتخاب تصوير")), &QAction::triggered, this, &TFrmMain::ChooseBackgroundPicture);
    connect(PopupMenuSetup->addAction(S("تنظيم ساعت / تاريخ")), &QAction::triggered, this, [] {
        // The desktop's own date and time settings, where it has them.
        const QString settings = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
        // When the program is not found on the search path, the entry does nothing.
        if (!settings.isEmpty())
            launch(settings, {QStringLiteral("datetime")});
    });
}

void TFrmMain::contextMenuEvent(QContextMenuEvent *event)
{
    // Right clicks that reach the main window open the setup popup at the cursor.
    PopupMenuSetup->popup(event->globalPos());
    event->accept();
}

void TFrmMain::keyPressEvent(QKeyEvent *event)
{
    // Only plain F1 opens the help page; F1 with a modifier goes on to QMainWindow's handling.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelp();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The dashboard starts on the first show only, and never once the station has ended, so
    // showing the window again never starts it a second time.
    if (!m_shownOnce && !m_ended) {
        m_shownOnce = true;
        Dashboard->Start();
    }
}

// --- commands -----------------------------------------------------------------

void TFrmMain::RunCommand(const TStationCommand &command)
{
    // Commands flagged storesCaption leave their caption in the login context before their window
    // is opened.
    if (command.storesCaption)
        LoginContext().ActionCaption = command.Caption();
    switch (command.kind) {
    case TStationCommand::Modal:
        ShowFormModalByClass(command.WindowClass());
        break;
    case TStationCommand::SelfFreeing:
        ShowSelfFreeingFormByClass(command.WindowClass());
        break;
    case TStationCommand::Help:
        ShowHelp();
        break;
    // The rights window runs modally first. After it closes, the station's commands are stored
    // again and rights reapplied with atStartUp false, so an error returns quietly instead of
    // ending the station. A TDMAnsSdi is made only when none exists and is deleted again, so the
    // shared pointer ends as it began.
    case TStationCommand::Rights: {
        ShowFormModalByClass(command.WindowClass());
        TKvpBusy busy(this);
        busy.setOptions(TKvpBusy::abdShowAVI | TKvpBusy::abdShowMessage1);
        busy.setAnimationFile(QStringLiteral("DataLr.avi"));
        busy.setMinDuration(500);
        busy.setMessage1(S(" شکيبا باشيد ..."));
        busy.show();
        const bool ownSdi = !DMAnsSdi;
        if (ownSdi)
            new TDMAnsSdi;
        RegisterStationActions(false);
        if (ownSdi)
            delete DMAnsSdi;
        busy.close();
        break;
    }
    case TStationCommand::Nothing:
        break;
    }
}

void TFrmMain::ShowHelp()
{
    ShowHelpPage(this, QStringLiteral("Moghadame.html"));
}

// Empty when no temp folder is known, which turns off saving and loading the background; otherwise
// the subfolder is appended directly, so the temp path must end with a separator.
QString TFrmMain::PerUserFolder()
{
    const QString temp = GetTempDir();
    return temp.isEmpty() ? QString() : temp + QStringLiteral("Tavilo/");
}

void TFrmMain::ChooseBackgroundPicture()
{
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), QString(),
        QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)"));
    if (file.isEmpty())
        return;
    const QString folder = PerUserFolder();
    if (!folder.isEmpty()) {
        auto *bar = new QProgressBar(this);
        bar->hide();
        // The copy keeps the picture for LoadBackground at the next start. It is always saved
        // under the .Jpg name, even for a bitmap, and LoadBackground reads the real format from
        // the content.
        CopyFileWithProgress(file, folder + QStringLiteral("Main_BackGround.Jpg"), bar);
        delete bar;
    }
    // The picture on screen comes from the chosen file itself, so it shows even when there is no
    // folder or the copy failed.
    const QPixmap picture(file);
    ImgBackGround->setPixmap(picture);
}

void TFrmMain::LoadBackground()
{
    const QString folder = PerUserFolder();
    const QString file = folder + QStringLiteral("Main_BackGround.Jpg");
    // No saved picture is normal and silent; only a file that exists but cannot be decoded gives a
    // warning.
    if (folder.isEmpty() || !QFileInfo::exists(file))
        return;
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        MessageDlgPersian(QString(), S("خطا در بارگزاري تصوير پيش زمينه"), mbOK, mtWarning);
        return;
    }
    ImgBackGround->setPixmap(QPixmap::fromImage(image));
}

// --- start-up -------------------------------------------------------------------

void TFrmMain::EndStation()
{
    // m_ended is set first, so showEvent never starts the dashboard and closeEvent closes without
    // asking. The modules go in reverse order of creation, DMMain last; m_closed marks the window
    // as already shut down.
    m_ended = true;
    Dashboard->Stop();
    delete DMAnsSdi;
    delete DMSmsMain;
    delete DMAnsMain;
    delete DMSal;
    delete DMMain;
    m_closed = true;
}

void TFrmMain::FailStartUp(const QString &error)
{
    // Shows the error under a fixed start-up heading and then ends the station; every caller
    // returns false right after.
    MessageDlgPersian(QString(), S("خطا در راه اندازي برنامه :") + QStringLiteral("\r\n") + error, mbOK, mtError);
    EndStation();
}

bool TFrmMain::ConnectStation()
{
    // A missing database is created with the base schema, on a maintenance
    // connection of its own; what an interrupted restore left is put back in
    // service first, and never replaced by an empty database unasked.
    const TConnectionSettings settings = AttachDbConnectionString();
    // Without valid maintenance settings, preparation is skipped and only the station's normal
    // connection is tried.
    if (settings.isValid()) {
        const QString name = QStringLiteral("telvarino_attach");
        bool stop = false;
        {
            // The block ends before removeDatabase, so no QSqlDatabase copy of the named
            // connection is still alive when it is removed.
            QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            settings.applyTo(server);
            // May run twice: at first, and again after an unfinished restore was dropped.
            // m_schemaChanged becomes true only when a database was created, which later forces
            // the attendance job to be made again.
            const auto prepare = [&] {
                TKvpBusy busy(this);
                busy.setOptions(TKvpBusy::abdShowAVI | TKvpBusy::abdShowMessage1);
                busy.setAnimationFile(QStringLiteral("DataLr.avi"));
                busy.setMessage1(S("در حال تنظيم بانك اطلاعاتي ..."));
                busy.setMinDuration(500);
                busy.show();
                QString error;
                const TBaseDatabase::Outcome made =
                    TBaseDatabase::ensureDatabase(server, configuredDatabaseName(), &error,
                                                  [&busy](int done, int total) {
                                                      busy.setProgressMax(total);
                                                      busy.setProgressPosition(done);
                                                      QCoreApplication::processEvents(
                                                          QEventLoop::ExcludeUserInputEvents);
                                                  });
                busy.close();
                m_schemaChanged = made == TBaseDatabase::Created;
                if (made == TBaseDatabase::Failed || made == TBaseDatabase::UnfinishedRestore)
                    qWarning("The database could not be made ready: %s", qPrintable(error));
                return made;
            };
            // An unfinished restore stops the start unless the user answers Yes, the drop
            // succeeds, and the second prepare finds something other than an unfinished restore;
            // No or a failed drop keeps stop true.
            if (prepare() == TBaseDatabase::UnfinishedRestore) {
                stop = true;
                const QString unfinished = TDbRestore::restoreName(configuredDatabaseName());
                if (MessageDlgPersian(QString(),
                                      S("بانك اطلاعاتي مدرسه يافت نشد و تنها نسخه ناتمام يك بازگرداني اطلاعات (")
                                          + unfinished + S(") باقي مانده است.") + QStringLiteral("\r\n")
                                          + S("آيا بانك اطلاعاتي جديد و خالي ساخته شود ؟ (نسخه ناتمام حذف مي شود)"),
                                      mbYes | mbNo, mtWarning)
                    == mrYes) {
                    TServerOperations operations(server);
                    if (operations.dropDatabase(unfinished))
                        stop = prepare() == TBaseDatabase::UnfinishedRestore;
                    else
                        qWarning("%s", qPrintable(operations.lastError()));
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        if (stop) {
            EndStation();
            return false;
        }
    }
    // A server that refuses the maintenance step (a remote one without access
    // to its "postgres" database) may still hold the station's database: the
    // connection decides.
    new TDMMain;
    // The connection alone decides whether the station runs. On success, the name the server
    // reports becomes the login context's database name.
    if (DMMain->Connect()) {
        QSqlQuery q(TDMMain::HisDB());
        if (q.exec(QStringLiteral("SELECT current_database()")) && q.next())
            LoginContext().DbName = q.value(0).toString();
        return true;
    }
    const int answer = MessageDlgPersian(
        QString(),
        S("ارتباط با بانك اطلاعاتي برقرار نشد.") + QStringLiteral("\r\n")
            + S("برنامه تنظيم بانك اطلاعاتي (SqlSetup) اجرا شود؟ پس از آن برنامه را دوباره اجرا نماييد."),
        mbOK | mbCancel, mtConfirmation);
    // The setup program is only launched, not waited for; the station ends either way and must be
    // started again.
    if (answer == mrOk)
        launch(ProgramFolder::file(QStringLiteral("SqlSetup")), {});
    EndStation();
    return false;
}

// True only when the version reads, equals SchemaVersion() and no upgrade is planned. When the
// version cannot be read at all, it returns false and sets *unreadable; a mismatch or a planned
// upgrade returns false with it cleared.
bool TFrmMain::CheckDatabaseVersion(bool *unreadable)
{
    TLoginContext &ctx = LoginContext();
    ctx.DbVersion.clear();
    if (unreadable)
        *unreadable = false;
    QSqlQuery q(TDMMain::HisDB());
    if (!q.exec(QStringLiteral("SELECT Major, Minor FROM DATABASEVER()")) || !q.next() || q.value(0).isNull()
        || q.value(1).isNull()) {
        MessageDlgPersian(S("خطاي 11"),
                          S("كاربر گرامي : ") + QStringLiteral("\r\n") + S("نسخه بانك اطلاعاتي شما قابل تشخيص نيست")
                              + QStringLiteral("\r\n") + S("لطفا جهت رفع مشكل با واحد پشتيباني تماس بگيريد"),
                          mbOK, mtWarning);
        if (unreadable)
            *unreadable = true;
        return false;
    }
    // Example: Major 3 and Minor 7 give "3.7", compared as text with SchemaVersion(); DbVersion
    // stays empty when the row cannot be read.
    ctx.DbVersion = QString::number(q.value(0).toInt()) + QLatin1Char('.') + QString::number(q.value(1).toInt());
    if (ctx.DbVersion != SchemaVersion())
        return false;
    // The same version, but views and routines not known to be current (an
    // upgrade whose definitions failed, or a program with changed ones): the
    // upgrade window brings them.
    const TDMUpdate scripts;
    TSchemaMigrator migrator(scripts, TDMMain::HisDB());
    TDbVersion version;
    // When the migrator cannot read its version record, the database counts as current.
    return !migrator.readVersion(&version) || migrator.plan(version) != TSchemaMigrator::Plan::Upgrade;
}

bool TFrmMain::StartUp()
{
    TLoginContext &ctx = LoginContext();
    // Starts from a fresh context, so nothing from an earlier start survives.
    ctx = TLoginContext();

    {
        // The splash is modal and is destroyed at the end of this block, before the background
        // loads.
        TFrmSplash splash(this);
        splash.exec();
    }
    LoadBackground();
    // The skin the user chose last time (none until one is chosen).
    SkinData1().ApplySavedSkin();
    setWindowTitle(S("مدرسه تاويلو ") + Version());

    // The station code: this workstation's address, kept where every routine reads it.
    const QString temp = GetTempDir();
    // QSaveFile writes IpSt.txt whole or not at all; a missing temp folder or a failed open only
    // skips the file.
    if (!temp.isEmpty()) {
        QSaveFile file(temp + QStringLiteral("IpSt.txt"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            file.write(Machine::ipv4Address().toUtf8() + "\n");
            file.commit();
        }
    }
    // Provisional: the claim below replaces it once the database is connected.
    ctx.StationCode = Machine::ipv4Address();

    if (!ConnectStation())
        return false;
    SwitchKeyboardLayout(QStringLiteral("E"));
    // These three modules are made only after the connection succeeded, and each sets its shared
    // pointer.
    new TDMAnsMain;
    new TDMSmsMain;
    new TDMSal;
    // The station holds its code while it runs; a second station on this
    // machine runs under the address with a suffix.
    QString claimError;
    // An empty result means the claim failed, and claimError holds the reason shown to the user.
    ctx.StationCode = StationCodeClaim::claim(TDMMain::HisDB(), GetStationCode(), &claimError);
    if (ctx.StationCode.isEmpty()) {
        FailStartUp(claimError);
        return false;
    }
    ctx.StationName = GetComputerNameStr();

    bool unreadable = false;
    // An unreadable version ends the station at once; a mismatch or a pending upgrade opens the
    // upgrade window instead.
    if (!CheckDatabaseVersion(&unreadable)) {
        if (unreadable) {
            EndStation();
            return false;
        }
        TFrmAnsUpdateDatabase update(this);
        update.exec();
        // Only a database brought to the program's version goes on to the
        // login; anything else ends the station after the window's message
        // and log, and the next start tries again.
        if (update.outcome() != TFrmAnsUpdateDatabase::Outcome::Upgraded
            && update.outcome() != TFrmAnsUpdateDatabase::Outcome::UpToDate) {
            EndStation();
            return false;
        }
        // Stays true once set: a created database and an upgrade both count as a changed schema.
        m_schemaChanged = m_schemaChanged || update.outcome() == TFrmAnsUpdateDatabase::Outcome::Upgraded;
    }
    // The attendance rules run every minute in the server's scheduler: the
    // job is made again after an upgrade and made at every start while it
    // is missing. A server without a scheduler leaves them off, and their
    // settings window says so.
    {
        QString jobError;
        // A job that cannot be made is only logged; start-up goes on.
        if (!TFrmAnsIoaSMSSeting::MakeJob(TDMMain::HisDB(), ctx.DbName, m_schemaChanged, &jobError))
            qWarning("The attendance rules' job was not made: %s", qPrintable(jobError));
    }

    // Stays 0 for the built-in administrator, who always gets the school and year window.
    int yearForm = 0;
    {
        TFrmLogIn login(this);
        // Both a rejected dialog and the login's own end flag stop the station.
        if (login.exec() != QDialog::Accepted || login.ProgramEnded()) {
            EndStation();
            return false;
        }
        ctx.UserId = login.LoginUserId;
    }
    // A daily backup that did not happen is said at once, not found out
    // when the backup is needed.
    TFrmAnsBackup_New::WarnAboutDailyBackup(ctx.DbName);
    // The built-in administrator is admin without a query; for anyone else, no row means not admin
    // and YearForm 0.
    if (ctx.UserId == BuiltInAdminId) {
        ctx.IsAdmin = 1;
    } else {
        TDataSet *q = DMAnsMain->qrUserIsAdmin;
        q->close();
        q->setParam(QStringLiteral("Ar_User_Ref"), ctx.UserId);
        if (!q->open()) {
            FailStartUp(q->lastError());
            return false;
        }
        ctx.IsAdmin = q->isEmpty() ? 0 : q->value(QStringLiteral("Admin")).toInt();
        yearForm = q->isEmpty() ? 0 : q->value(QStringLiteral("YearForm")).toInt();
        q->close();
    }
    {
        TDataSet *q = DMAnsMain->qrUserIsTeacher;
        q->close();
        q->setParam(QStringLiteral("Ar_User_Ref"), ctx.UserId);
        if (!q->open()) {
            FailStartUp(q->lastError());
            return false;
        }
        // -1 when the user has no row or its Student_Ref is null.
        ctx.OwnStudentRef = q->isEmpty() || q->value(QStringLiteral("Student_Ref")).isNull()
            ? -1
            : q->value(QStringLiteral("Student_Ref")).toInt();
        q->close();
    }

    if (!ChooseCenterAndYear(yearForm))
        return false;

    // From here on the central school list holds the chosen school only.
    TDataSet *centers = DMAnsMain->qrCenterList;
    centers->close();
    QStringList sql = centers->sql();
    sql.append(QStringLiteral(" Where Center_Id =") + QString::number(ctx.CenterId));
    centers->setSql(sql);

    if (!FillStatus())
        return false;
    if (!RegisterStationActions(true)) {
        EndStation();
        return false;
    }
    // Once the commands are stored, the shared DMAnsSdi is released; RunCommand and FillStatus
    // make their own when they need one.
    delete DMAnsSdi;

    TDataSet *db = DMAnsMain->qrGetCurDB;
    db->close();
    // When the query fails or gives no row, the name read from the server earlier stays.
    if (db->open() && !db->isEmpty())
        ctx.DbName = db->value(QStringLiteral("DataBaseName")).toString();
    db->close();
    return true;
}

bool TFrmMain::ChooseCenterAndYear(int yearForm)
{
    TLoginContext &ctx = LoginContext();
    // Only the built-in administrator and users whose YearForm is 1 get the choice window;
    // everyone else is given a school and year automatically.
    if (ctx.UserId != BuiltInAdminId && yearForm != 1) {
        // The first school of the list (schools by name) and its active
        // year, else its latest year.
        TDataSet *centers = DMAnsMain->qrCenterList;
        TDataSet *years = DMAnsMain->qrYear;
        centers->close();
        years->close();
        if (!centers->open()) {
            FailStartUp(centers->lastError());
            return false;
        }
        // Reads row 0 of the list; -1 marks an empty list.
        const int first = centers->isEmpty() ? -1 : centers->value(0, QStringLiteral("Center_Id")).toInt();
        int yearId = -1;
        // years was closed above, so it is read only when locating the school made it active again
        // with rows.
        if (first != -1 && centers->locate(QStringLiteral("Center_Id"), first) && years->isActive()
            && !years->isEmpty()) {
            if (!years->locate(QStringLiteral("ActiveYear"), 1))
                years->first();
            yearId = years->value(QStringLiteral("XYear_Id")).toInt();
        }
        // An inactive years query fails only with an error text; an empty text with no year falls
        // through to the not-found message.
        const QString yearsError = years->isActive() ? QString() : years->lastError();
        centers->close();
        years->close();
        if (!yearsError.isEmpty()) {
            FailStartUp(yearsError);
            return false;
        }
        if (first == -1 || yearId == -1) {
            MessageDlgPersian(QString(),
                              S("کاربر گرامي : ") + QStringLiteral("\r\n")
                                  + S("مرکز آموزشي يا سال تحصيلي شما يافت نشد.") + QStringLiteral("\r\n")
                                  + S("لطفا با مدير سيستم تماس بگيريد."),
                              mbOK, mtWarning);
            EndStation();
            return false;
        }
        ctx.CenterId = first;
        ctx.YearId = yearId;
        // Only the automatic path registers the session year here.
        TFrmAnsCenterYear::RegisterStationSession(yearId);
        return true;
    }
    TFrmAnsCenterYear choice(this);
    // -1 for either choice counts as a cancel even when the dialog was accepted.
    if (choice.exec() != QDialog::Accepted || choice.ChosenCenterId == -1 || choice.ChosenYearId == -1) {
        EndStation();
        return false;
    }
    ctx.CenterId = choice.ChosenCenterId;
    ctx.YearId = choice.ChosenYearId;
    return true;
}

bool TFrmMain::FillStatus()
{
    TLoginContext &ctx = LoginContext();
    StatusPanel(0)->setText(S("نگارش ") + LeftToRightRun(Version()));

    QString error;
    // Server time, not the workstation clock; a null result ends the start with the error text.
    const QDateTime now = DMMain->GetServerDate(&error);
    if (now.isNull()) {
        FailStartUp(error);
        return false;
    }
    LbDay->setText(WeekdayName(now));
    LBDate->setText(DateToJalaliStr(now));

    if (ctx.UserId == BuiltInAdminId) {
        StatusPanel(1)->setText(S("نام كاربر : دورف سيستم"));
    } else {
        // Uses the shared DMAnsSdi when one exists, else a temporary one that unique_ptr frees on
        // every return, the failure returns included.
        std::unique_ptr<TDMAnsSdi> own;
        TDMAnsSdi *sdi = DMAnsSdi;
        if (!sdi) {
            own = std::make_unique<TDMAnsSdi>();
            sdi = own.get();
        }
        TDataSet *user = sdi->QrUser;
        user->close();
        user->setParam(QStringLiteral("Ar_Users_Ref"), ctx.UserId);
        if (!user->open()) {
            FailStartUp(user->lastError());
            return false;
        }
        StatusPanel(1)->setText(S("نام کاربر : ") + user->value(QStringLiteral("EMPNAME")).toString().trimmed()
                                + QLatin1Char(' ') + user->value(QStringLiteral("EMPFAMILY")).toString().trimmed());
        user->close();
    }

    TDataSet *centers = DMAnsMain->qrCenterList;
    TDataSet *years = DMAnsMain->qrYear;
    centers->close();
    // An empty list also ends the start, even though lastError may then be empty.
    if (!centers->open() || centers->isEmpty()) {
        FailStartUp(centers->lastError());
        return false;
    }
    StatusPanel(4)->setText(QLatin1Char(' ') + centers->value(QStringLiteral("CenterName")).toString().trimmed()
                            + QLatin1Char(' '));
    years->close();
    if (!years->open()) {
        FailStartUp(years->lastError());
        return false;
    }
    // When the chosen year is not in the list, panel 3 and YearLabel are left unchanged.
    if (years->locate(QStringLiteral("XYear_Id"), ctx.YearId)) {
        const QString pair = yearPair(years->value(QStringLiteral("xYear")));
        StatusPanel(3)->setText(S("سال تحصيلي : ") + pair + QLatin1Char(' ')
                                + years->value(QStringLiteral("Term_Ref")).toString().trimmed());
        ctx.YearLabel = pair;
    }
    centers->close();
    years->close();
    return true;
}

// --- published commands and rights -------------------------------------------------

bool TFrmMain::RegisterStationActions(bool atStartUp)
{
    TLoginContext &ctx = LoginContext();
    TDMAnsSdi *sdi = DMAnsSdi;
    // Without a shared DMAnsSdi it returns false with no message, even at start-up; StartUp then
    // ends the station itself.
    if (!sdi)
        return false;
    TDataSet *left = sdi->QRAction;
    left->close();
    left->setParam(QStringLiteral("Ar_StationCode"), ctx.StationCode);
    QString error;
    if (!left->open()) {
        error = left->lastError();
    } else {
        // Rows left under this station code mean the last run did not clear them: a warning at
        // start-up, a silent replacement on the rights path.
        const bool leftOver = !left->isEmpty();
        left->close();
        if (leftOver && atStartUp)
            MessageDlgPersian(QString(),
                              S("کاربر گرامي : ") + QStringLiteral("\r\r")
                                  + S("آخرين بار بطور صحيح ار برنامه خارج نشده ايد") + QStringLiteral("\r\n")
                                  + S("لطفا جهت جلوگيري از خرابي اطلاعات با استفاده از منوي خروج از سيستم خارج شويد."),
                              mbOK, mtWarning);
        // The station's list is replaced whole or not at all.
        QSqlDatabase db = TDMMain::HisDB();
        // transaction() is false when one is already open or the driver cannot start one; then the
        // statements run without a commit or rollback from here.
        const bool ownTransaction = db.transaction();
        sdi->QrDelAction->setParam(QStringLiteral("Ar_StationCode"), ctx.StationCode);
        if (!sdi->QrDelAction->execute())
            error = sdi->QrDelAction->lastError();
        // SERIALNUM counts from 1 in StationCommands() order; the first failing statement stops
        // the loop and keeps its error.
        int serial = 0;
        for (const TStationCommand &command : StationCommands()) {
            if (!error.isEmpty())
                break;
            TSqlCommand *ins = sdi->QrInsAction;
            ins->setParam(QStringLiteral("STATIONCODE"), ctx.StationCode);
            ins->setParam(QStringLiteral("SERIALNUM"), ++serial);
            ins->setParam(QStringLiteral("ACTNAME"), command.Name());
            ins->setParam(QStringLiteral("CAPTION"), command.Caption());
            ins->setParam(QStringLiteral("CATEGORY"), command.Category());
            ins->setParam(QStringLiteral("TAGLEVEL"), command.tag);
            if (!ins->execute())
                error = ins->lastError();
        }
        if (ownTransaction) {
            if (error.isEmpty() && !db.commit())
                error = db.lastError().text();
            if (!error.isEmpty())
                db.rollback();
        }
    }
    // Rights are read only when the list was stored. No grant rows leaves visibility unchanged, so
    // at a first start every entry stays shown.
    if (error.isEmpty()) {
        TDataSet grants;
        grants.setSql({QStringLiteral("Select *  From Lev_Access  Where system_Ref = 1 And User_Ref = :Ar_User_Ref")});
        grants.setParam(QStringLiteral("Ar_User_Ref"), ctx.UserId);
        if (!grants.open()) {
            error = grants.lastError();
        } else if (!grants.isEmpty()) {
            QSet<QString> granted;
            for (int row = 0; row < grants.rowCount(); ++row)
                granted.insert(grants.value(row, QStringLiteral("ActionName")).toString().trimmed());
            // "All parts" grants every command.
            ApplyRights(granted.contains(QStringLiteral("AllPat")) ? nullptr : &granted);
        }
    }
    if (!error.isEmpty()) {
        if (atStartUp)
            FailStartUp(error);
        return false;
    }
    return true;
}

void TFrmMain::ApplyRights(const QSet<QString> *granted)
{
    // A null set allows every name.
    const auto allowed = [granted](const QString &name) { return !granted || granted->contains(name); };
    // findChildren is recursive, so submenu entries are reached as well; entries without
    // ActionName, such as window and support items, are left alone.
    const QList<QAction *> entries = menuBar()->findChildren<QAction *>();
    for (QAction *entry : entries) {
        const QString name = entry->property("ActionName").toString();
        if (!name.isEmpty())
            entry->setVisible(allowed(name));
    }
    // These buttons are disabled rather than hidden, in the order of RightsButtonCommands.
    QToolButton *buttons[] = {BtnScore, BtnIOReport, BtnSearch};
    for (int i = 0; i < 3; ++i)
        buttons[i]->setEnabled(allowed(QString::fromLatin1(RightsButtonCommands[i])));
}

// --- shutdown ---------------------------------------------------------------------------

void TFrmMain::closeEvent(QCloseEvent *event)
{
    // After the station ended or closed, the window closes without asking.
    if (m_closed || m_ended) {
        event->accept();
        return;
    }
    // A close that arrives while the question is open is refused, so CloseQuery is never entered
    // twice.
    if (m_closing || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TFrmMain::FormCloseQuery()
{
    // m_closing is true only while CloseQuery runs; closeEvent refuses every close in that time.
    m_closing = true;
    const bool close = MainShutdown::CloseQuery();
    m_closing = false;
    return close;
}

void TFrmMain::FormClose()
{
    // The dashboard and four modules go to MainShutdown; DMAnsSdi is not in the list and is left
    // to the destructor. m_closed then lets later close events pass without asking.
    MainShutdown::Close(Dashboard, {DMSmsMain, DMAnsMain, DMSal, DMMain});
    m_closed = true;
}
