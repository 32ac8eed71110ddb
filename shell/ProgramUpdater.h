#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QCryptographicHash;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Fetches a newer version of the program over HTTP and stages it beside the
// program; the staged files take their places at the next start
// (applyPending), never while the station runs.
//
// The information file (its address is the Upgrade section's Address in
// "InitPrg.ini") is plain text, one "key=value" a line:
//   Version=5.63.0
//   Message=سلام\nآخرين تغييرات به شرح ذيل مي باشد      ("\n" is a line break)
//   File=telvarino|2345678|<SHA-256 of the file, hex>
//   File=pRep/Karname.fr3|12345|<SHA-256>
// Each file is fetched from the information file's folder plus its name. File
// names follow the rules of archive entries ("\" read as "/", nothing absolute,
// no "..", nothing under Data/); one bad name refuses the whole upgrade.
// Nothing is staged unless every file arrived whole (its size and SHA-256).
//
//   TProgramUpdater updater(ProgramFolder::path(), "5.62.0");
//   connect(&updater, &TProgramUpdater::beginUpgrade, ...);   // then download()
//   updater.check(QUrl("http://host/telvarino/upgrade.txt"));
class TProgramUpdater : public QObject
{
    Q_OBJECT
public:
    struct FileEntry { QString name; qint64 size = 0; QByteArray sha256; };

    TProgramUpdater(const QString &programFolder, const QString &ownVersion, QObject *parent = nullptr);
    ~TProgramUpdater() override;

    void check(const QUrl &informationFile);
    // Fetches the files the last check announced.
    void download();
    void abort();

    QString newVersion() const { return m_version; }
    QList<FileEntry> files() const { return m_files; }

    // Numbers compared part by part ("5.62.10" is newer than "5.62.9").
    static int compareVersions(const QString &a, const QString &b);
    // The name as a path below the program folder, or empty when refused.
    static QString safeName(const QString &name);
    // The folder of the staged upgrade, beside the program.
    static QString pendingFolder(const QString &programFolder);
    // Moves the staged files into place (the start of the station calls it
    // before anything else); true when there was nothing to do or all moved.
    static bool applyPending(const QString &programFolder, QString *error = nullptr);

Q_SIGNALS:
    void noUpdateAvailable();
    void noInfoFile();
    void hostUnreachable();
    void beginUpgrade(const QString &message, const QStringList &fileNames);
    void fileStart(const QString &name, qint64 size, int number, int count);
    void progress(int percent, qint64 elapsedMs, qint64 remainingMs);
    void fileDone(const QString &name);
    void lostFile(const QString &name);        // missing on the server
    void damagedFile(const QString &name);     // arrived, but not whole
    void connectionLost();
    void aborted();
    // True when every file arrived whole and the upgrade is staged.
    void endUpgrade(bool staged);

private:
    void informationArrived();
    void nextFile();
    void fileArrived();
    void finish();
    bool parse(const QByteArray &text);

    QString m_root;
    QString m_ownVersion;
    QNetworkAccessManager *m_net;
    QNetworkReply *m_reply = nullptr;
    QUrl m_base;
    QString m_version;
    QString m_message;
    QList<FileEntry> m_files;
    int m_current = -1;
    bool m_allWhole = true;
    bool m_aborted = false;
    QString m_staging;
    QFile *m_out = nullptr;
    QCryptographicHash *m_hash = nullptr;
    qint64 m_received = 0;
    qint64 m_totalSize = 0;
    qint64 m_doneSize = 0;
    QElapsedTimer m_clock;
};
