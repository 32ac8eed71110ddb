/*
 * Makes Qt's dialogs Persian: install turns off native dialogs, loads Qt's Persian translation,
 * and adds an application-wide event filter. When any QFileDialog is shown, the filter sets its
 * path, name and pattern widgets left to right and wraps its list in PersianFileColumns. That
 * proxy rewrites the size and date columns through FileSizeText and FileDateText.
 */
#include "StandardDialogs.h"
#include "SysUtil.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTranslator>

namespace {
// The file list's sizes and dates as the rest of the station shows them:
// sizes in Persian units, dates Jalali.
class PersianFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        // Columns 1 and 3 hold the size and date of QFileSystemModel; any other column or role
        // passes through unchanged.
        if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == 1)
            return files->isDir(source) ? QString() : StandardDialogs::FileSizeText(files->size(source));
        const QDateTime modified = files->lastModified(source);
        return modified.isValid() ? StandardDialogs::FileDateText(modified) : QString();
    }
};

// Shown file dialogs get their path and pattern boxes set left to right and
// their list in Persian.
class FileDialogDirection : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
                for (const char *name : {"lookInCombo", "fileNameEdit", "fileTypeCombo"})
                    if (auto *w = dialog->findChild<QWidget *>(QLatin1String(name)))
                        w->setLayoutDirection(Qt::LeftToRight);
                // The proxy is set only if the dialog has none, so showing the dialog again does
                // not stack proxies.
                if (!dialog->proxyModel())
                    dialog->setProxyModel(new PersianFileColumns(dialog));
            }
        // Returning false lets every event continue to its target.
        return false;
    }
};
}

QString StandardDialogs::FileSizeText(qint64 bytes)
{
    const char *const units[] = {"بايت", "كيلوبايت", "مگابايت", "گيگابايت", "ترابايت"};
    double value = double(bytes);
    int unit = 0;
    // The unit is capped at the last entry. Example: 1536 bytes gives 1.5 in the second unit and
    // shows as "1.5"; 20480 gives 20 and shows without a decimal. Under 1024, the exact byte count
    // is shown.
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    const QString number = unit == 0 ? QString::number(bytes) : QString::number(value, 'f', value < 10 ? 1 : 0);
    return number + QLatin1Char(' ') + QString::fromUtf8(units[unit]);
}

QString StandardDialogs::FileDateText(const QDateTime &when)
{
    const QDateTime local = when.toLocalTime();
    return DateToJalaliStr(local.date()).trimmed() + QLatin1Char(' ') + local.time().toString(QStringLiteral("HH:mm"));
}

bool StandardDialogs::install(QApplication &app)
{
    // This must be set before any dialog is created to take effect.
    app.setAttribute(Qt::AA_DontUseNativeDialogs);
    app.installEventFilter(new FileDialogDirection(&app));
    auto *translator = new QTranslator(&app);
    const bool loaded = translator->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"),
                                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded) {
        qWarning("Qt's Persian translation (qtbase_fa) was not found in %s",
                 qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        // Only the translator is discarded on failure; the attribute and the filter stay in place.
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    return true;
}
