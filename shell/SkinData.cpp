/*
 * Applies a Qt style sheet file to the whole application and tracks whether one is applied, and
 * SkinData1 hands out one engine created on first use. ApplySavedSkin reads the skin name from the
 * per-user ini file, finds it inside pSkin, then sets and activates it.
 */
#include "SkinData.h"

#include "IniFile.h"
#include "ProgramFolder.h"
#include "SysUtil.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

TSkinData::TSkinData(QObject *parent)
    : QObject(parent)
{
}

void TSkinData::SetSkinFile(const QString &path)
{
    m_skinFile = path;
    // An active engine re-reads and reapplies at once, so the new file takes effect without a
    // separate SetActive call.
    if (m_active)
        SetActive(true);
}

bool TSkinData::SetActive(bool active)
{
    if (!active) {
        m_active = false;
        qApp->setStyleSheet(QString());
        return true;
    }
    QFile file(m_skinFile);
    // An empty path or an unreadable file returns false and leaves the application's current sheet
    // as it is.
    if (m_skinFile.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_active = false;
        return false;
    }
    // A skin pads its buttons for captions like "ذخيره"; the narrow "..."
    // buttons beside a box would then show a single dot. Whatever the skin
    // says, they keep the room for their three dots.
    static const QString narrowButtons = QStringLiteral(
        "\nQPushButton[text=\"...\"], QToolButton[text=\"...\"] { padding: 0px; min-width: 0px; }\n");
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()) + narrowButtons);
    m_active = true;
    return true;
}

QString TSkinData::UserSettingsFile()
{
    const QString temp = GetTempDir();
    return temp.isEmpty() ? QString() : temp + QStringLiteral("Tavilo/InitPrg.ini");
}

QString TSkinData::SavedSkinName(const QString &defaultName)
{
    const QString file = UserSettingsFile();
    if (file.isEmpty())
        return defaultName;
    return TIniFile(file).readString(QStringLiteral("MainForm"), QStringLiteral("Skin"), defaultName);
}

QString TSkinData::SkinFolder()
{
    return ProgramFolder::file(QStringLiteral("pSkin"));
}

bool TSkinData::ApplySavedSkin()
{
    const QString name = SavedSkinName(QString()).trimmed();
    if (name.isEmpty())
        return false;
    const QString path = ProgramFolder::file(QStringLiteral("pSkin/") + name);
    if (!QFileInfo(path).isFile())
        return false;
    SetSkinFile(path);
    // If the engine was already active, SetSkinFile has just reapplied, so m_active holds that
    // result.
    return m_active || SetActive(true);
}

TSkinData &SkinData1()
{
    // QPointer turns null if the engine is deleted, so a later call creates a new one.
    static QPointer<TSkinData> engine;
    if (!engine)
        engine = new TSkinData(qApp);
    return *engine;
}
