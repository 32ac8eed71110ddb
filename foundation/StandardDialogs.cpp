#include "StandardDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTranslator>

namespace {
// Shown file dialogs get their path and pattern boxes set left to right.
class FileDialogDirection : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                for (const char *name : {"lookInCombo", "fileNameEdit", "fileTypeCombo"})
                    if (auto *w = dialog->findChild<QWidget *>(QLatin1String(name)))
                        w->setLayoutDirection(Qt::LeftToRight);
        return false;
    }
};
}

bool StandardDialogs::install(QApplication &app)
{
    app.setAttribute(Qt::AA_DontUseNativeDialogs);
    app.installEventFilter(new FileDialogDirection(&app));
    auto *translator = new QTranslator(&app);
    const bool loaded = translator->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"),
                                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded) {
        qWarning("Qt's Persian translation (qtbase_fa) was not found in %s",
                 qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}
