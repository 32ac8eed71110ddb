/*
 * Sends file opening through one process-wide replaceable opener, falling back to QDesktopServices
 * when none is set; a Recorder installs a path-recording opener while it lives.
 */
#include "ShellOpen.h"

#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

namespace {
ShellOpen::Opener g_opener;
}

bool ShellOpen::openFile(const QString &path)
{
    if (g_opener)
        return g_opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ShellOpen::setOpener(Opener opener)
{
    g_opener = std::move(opener);
}

ShellOpen::Recorder::Recorder()
{
    setOpener([this](const QString &path) {
        m_paths << path;
        return true;
    });
}

ShellOpen::Recorder::~Recorder()
{
    // Restores the desktop opener.
    setOpener({});
}
