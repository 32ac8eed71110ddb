/*
 * Resolves paths beside the program. The folder is chosen from a test override first, then
 * TELVARINO_PROGRAM_DIR, then the executable's folder. Each component of a requested path is
 * matched case-insensitively against what exists on disk.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString g_override;

QString folderWithSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
}

QString ProgramFolder::path()
{
    // The override set by setPath wins over the environment, which wins over the executable's
    // folder.
    if (!g_override.isEmpty())
        return folderWithSlash(g_override);
    const QString fromEnvironment = qEnvironmentVariable("TELVARINO_PROGRAM_DIR");
    if (!fromEnvironment.isEmpty())
        return folderWithSlash(QDir::cleanPath(fromEnvironment));
    return folderWithSlash(QCoreApplication::applicationDirPath());
}

void ProgramFolder::setPath(const QString &folder)
{
    g_override = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString ProgramFolder::file(const QString &relative)
{
    return resolveNoCase(path(), relative);
}

QString ProgramFolder::resolveNoCase(const QString &base, const QString &relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty base means the working folder; a request starting with "/" restarts from the root.
    QString current = base.isEmpty() ? QStringLiteral(".") : base;
    if (rel.startsWith(QLatin1Char('/')))
        current = QStringLiteral("/");
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Once a component is not an existing folder, exists stays false and every later component is
    // kept as written, since there is no folder to list.
    bool exists = QFileInfo(current).isDir();
    for (const QString &part : parts) {
        QString name = part;
        // Names that exist exactly, "." and ".." are kept. Otherwise the folder is listed in name
        // order and the first case-insensitive match replaces the component. Example: base
        // "/opt/t" with "pVIP\\Salam.WAV" gives "/opt/t/pVip/salam.wav" when those entries exist.
        if (exists && part != QLatin1String(".") && part != QLatin1String("..")
            && !QFileInfo::exists(folderWithSlash(current) + part)) {
            const QStringList entries = QDir(current).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    name = entry;
                    break;
                }
            }
        }
        current = folderWithSlash(current) + name;
        exists = exists && QFileInfo(current).isDir();
    }
    // A trailing separator in the request is kept on the result.
    if (rel.endsWith(QLatin1Char('/')) && !parts.isEmpty())
        current = folderWithSlash(current);
    return current;
}
