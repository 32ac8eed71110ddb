/*
 * Keeps the last export folder under one QSettings key and builds a save dialog's proposed path
 * from it.
 */
#include "ExportFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const char *const Key = "Export/LastFolder";
}

QString ExportFolder::proposed(const QString &fileName)
{
    QString folder = QSettings().value(QLatin1String(Key)).toString();
    // A remembered folder that has since been removed falls back to the documents folder, then to
    // the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QDir(folder).filePath(fileName);
}

void ExportFolder::remember(const QString &chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    // Only the folder is stored: choosing "/data/out/r.csv" stores "/data/out".
    QSettings().setValue(QLatin1String(Key), QFileInfo(chosenFile).absolutePath());
}
