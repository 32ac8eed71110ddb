#include "Application.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMainWindow>
#include <QLabel>

#include "ReportSupport.h"
#include "RecordsWindows.h"
#include "ShellWindows.h"

void Application::configure(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Telvarino"));
    app.setOrganizationName(QStringLiteral("Telvarino"));
    app.setApplicationVersion(QStringLiteral(TELVARINO_VERSION));
    app.setLayoutDirection(Qt::RightToLeft);
    const QStringList families = QFontDatabase::families();
    for (const QString &family : {QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Arabic"), QStringLiteral("Nazli")}) {
        if (families.contains(family)) {
            QFont font(family, 9);
            app.setFont(font);
            break;
        }
    }
    InstallReportHooks();
}

void Application::registerAllWindows()
{
    registerShellWindows();
    registerRecordsWindows();
}

int Application::run(QApplication &app)
{
    configure(app);
    registerAllWindows();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("تلوارينو"));
    window.setCentralWidget(new QLabel(QStringLiteral("ایستگاه مدیریت مدرسه"), &window));
    window.showMaximized();
    return app.exec();
}
