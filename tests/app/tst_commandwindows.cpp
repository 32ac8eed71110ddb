// Every command of the main window that opens a window names a class the
// station registers, so none answers "كلاس پيدا نشد !".
#include <QtTest>

#include "Application.h"
#include "StationCommand.h"
#include "WindowRegistry.h"

class TstCommandWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyCommandOpensARegisteredWindow()
    {
        Application::registerAllWindows();
        QStringList missing;
        for (const TStationCommand &c : StationCommands()) {
            if (c.kind != TStationCommand::Modal && c.kind != TStationCommand::SelfFreeing)
                continue;
            QVERIFY2(!c.WindowClass().isEmpty(), qPrintable(c.Name()));
            if (!IsWindowClassRegistered(c.WindowClass()))
                missing << c.Name() + QStringLiteral(" → ") + c.WindowClass();
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstCommandWindows)
#include "tst_commandwindows.moc"
