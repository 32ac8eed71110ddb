/*
 * Finds a picture in the program's Agent folder by base name, ignoring case and extension; files
 * are tried in name order and the first one that loads wins.
 */
#include "AgentResource.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

bool LoadAgentBitmap(const QString &name, QPixmap *pixmap)
{
    const QDir folder(ProgramFolder::file(QStringLiteral("Agent")));
    if (!folder.exists())
        return false;
    const QFileInfoList found = folder.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : found) {
        if (file.completeBaseName().compare(name, Qt::CaseInsensitive) == 0 && pixmap->load(file.filePath()))
            return true;
    }
    return false;
}

QString AgentMissingText()
{
    return QStringLiteral("فايل نمايندگي يافت نشد. ");
}
