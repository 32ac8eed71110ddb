// Every command of the main window that opens a window names a class the
// station registers, so none answers "كلاس پيدا نشد !"; and every command
// that does something can be reached by the user: from a menu item, a button
// of the main window or its popup menu.
#include <QtTest>

#include "Application.h"
#include "FrmMain.h"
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

    void everyCommandIsReachable()
    {
        TFrmMain w;
        QSet<QString> reached;
        for (const QObject *o : w.findChildren<QObject *>()) {
            const QString name = o->property("ActionName").toString();
            if (!name.isEmpty())
                reached.insert(name);
        }
        QStringList unreachable;
        for (const TStationCommand &c : StationCommands()) {
            if (c.kind == TStationCommand::Nothing || reached.contains(c.Name()))
                continue;
            // A "C" companion (the score-entry settings) is run by the rights
            // editor for the command it accompanies.
            if (c.Name().startsWith(QLatin1Char('C')) && reached.contains(c.Name().mid(1)))
                continue;
            unreachable << c.Name() + QStringLiteral(" ") + c.Caption();
        }
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstCommandWindows)
#include "tst_commandwindows.moc"
