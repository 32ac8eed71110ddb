#pragma once
#include <QObject>
#include <QString>

// TSkinData: the look of the whole station. A skin is a Qt style sheet
// (".qss") in the folder "pSkin" beside the program; while the engine is
// active the chosen sheet styles every window, menu and control. Inactive
// until a skin is applied; an applied skin stays for the rest of the run.
class TSkinData : public QObject
{
    Q_OBJECT
public:
    explicit TSkinData(QObject *parent = nullptr);

    QString SkinFile() const { return m_skinFile; }
    void SetSkinFile(const QString &path);
    bool Active() const { return m_active; }
    // Activating reads the skin file and applies it to the application;
    // false (and inactive) when the file can't be read.
    bool SetActive(bool active);

    // The per-user settings file ("InitPrg.ini" in the user's "Tavilo"
    // folder) and its MainForm/Skin value: the chosen skin's file name.
    static QString UserSettingsFile();
    static QString SavedSkinName(const QString &defaultName = QStringLiteral("mxp3.skin"));
    // Applies the saved skin when it names a file of "pSkin"; false otherwise.
    bool ApplySavedSkin();

    // The folder of the skins beside the program.
    static QString SkinFolder();

private:
    QString m_skinFile;
    bool m_active = false;
};

// The station's skin engine (the main window's SkinData1).
TSkinData &SkinData1();
