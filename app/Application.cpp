#include "Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <memory>
#include <QScreen>

#include "FoundationWindows.h"
#include "FrmMain.h"
#include "ProgramFolder.h"
#include "ProgramUpdater.h"
#include "RtlMenuStyle.h"
#include "WindowRegistry.h"

#include "ReportSupport.h"
#include "StandardDialogs.h"
#include "DisciplineWindows.h"
#include "IvrWindows.h"
#include "AttendanceWindows.h"
#include "PortalWindows.h"
#include "RecordsWindows.h"
#include "ScoresWindows.h"
#include "SmsWindows.h"
#include "ShellWindows.h"
#include "TuitionWindows.h"

void Application::configure(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Telvarino"));
    app.setOrganizationName(QStringLiteral("Telvarino"));
    app.setApplicationVersion(ProgramVersion());
    app.setLayoutDirection(Qt::RightToLeft);
    app.setStyle(new TRtlMenuStyle);
    const QStringList families = QFontDatabase::families();
    for (const QString &family : {QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Nazli")}) {
        if (families.contains(family)) {
            QFont font(family, 9);
            app.setFont(font);
            break;
        }
    }
    InstallReportHooks();
    StandardDialogs::install(app);
}

void Application::registerAllWindows()
{
    registerFoundationWindows();
    registerShellWindows();
    registerRecordsWindows();
    registerRecordsPortalWindows();
    registerScoresWindows();
    registerDisciplineWindows();
    registerIvrWindows();
    registerSmsWindows();
    registerTuitionWindows();
    registerAttendanceWindows();
}

int Application::run(QApplication &app)
{
    // A newer version fetched by the upgrade window takes its place before
    // anything runs, and the station starts again as that version.
    if (QFileInfo(TProgramUpdater::pendingFolder(ProgramFolder::path())).isDir()) {
        QString error;
        if (TProgramUpdater::applyPending(ProgramFolder::path(), &error)) {
            QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
            return 0;
        }
        qWarning("the upgrade could not be put in place: %s", qPrintable(error));
    }
    configure(app);
    registerAllWindows();
    TFrmMain main;
    if (!main.StartUp())
        return 0;
    // Two windows that live hidden for the whole run: the web-portal upload
    // (it takes the school and year when it is made) and the canteen settings.
    std::unique_ptr<QWidget> webService(CreateFormByClass(QStringLiteral("TFrmTaviloWebService"), nullptr));
    std::unique_ptr<QWidget> boofeSetting(CreateFormByClass(QStringLiteral("TFrmAnsBoofeSetting"), nullptr));
    // Maximised; where no window manager does it, the window still covers the screen.
    if (main.screen())
        main.setGeometry(main.screen()->availableGeometry());
    main.showMaximized();
    return app.exec();
}
