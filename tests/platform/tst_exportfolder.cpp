// Save dialogs of exports start where the user last saved one, else in the
// documents folder, never in the program's working folder.
#include <QtTest>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ExportFolder.h"

// Holds a temporary folder that initTestCase makes the user-scope INI location, so any
// default-constructed QSettings in this process reads and writes there instead of the user's real
// settings.
class TstExportFolder : public QObject
{
    Q_OBJECT
    QTemporaryDir settings;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(settings.isValid());
        // These names choose the INI file under that path, and a default-constructed QSettings
        // picks them up, so they must be set before any settings are read.
        QCoreApplication::setOrganizationName(QStringLiteral("TelvarinoTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_exportfolder"));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    }

    void startsInDocumentsThenTheLastFolder()
    {
        QTemporaryDir work, chosen;
        // A fresh empty working folder means any proposal that fell back to it would start with
        // work.path() and fail the next check.
        QVERIFY(QDir::setCurrent(work.path()));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString first = ExportFolder::proposed(QStringLiteral("Karname.pdf"));
        QVERIFY2(!first.startsWith(work.path()), qPrintable(first));
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Karname.pdf"));
        // The documents location may not exist on a bare test machine, so the exact folder is
        // compared only when it does.
        if (QFileInfo(documents).isDir())
            QCOMPARE(QFileInfo(first).absolutePath(), QDir(documents).absolutePath());

        // Only the folder of the remembered path counts: x.pdf is dropped, and later names are
        // joined to the chosen folder.
        ExportFolder::remember(QDir(chosen.path()).filePath(QStringLiteral("x.pdf")));
        QCOMPARE(ExportFolder::proposed(QStringLiteral("Karname.pdf")), QDir(chosen.path()).filePath(QStringLiteral("Karname.pdf")));
        ExportFolder::remember(QString());   // a cancelled dialog changes nothing
        QCOMPARE(ExportFolder::proposed(QStringLiteral("a.csv")), QDir(chosen.path()).filePath(QStringLiteral("a.csv")));

        // A folder since removed is not proposed.
        const QString gone = chosen.path();
        // Once the folder is removed, proposed has to fall back rather than offer the stale
        // folder.
        chosen.remove();
        QVERIFY(!ExportFolder::proposed(QStringLiteral("a.csv")).startsWith(gone));
    }
};

QTEST_MAIN(TstExportFolder)
#include "tst_exportfolder.moc"
