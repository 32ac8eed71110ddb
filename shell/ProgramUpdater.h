#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Fetches a newer version of the program over HTTP(S) and stages it beside
// the program; the staged files take their places at the next start
// (applyPending), never while the station runs.
//
// The information file (its address is the Upgrade section's Address in
// "InitPrg.ini") is plain text, one "key=value" a line, signed by the
// publisher (UpdateSignature: a last line "Signature=..." over the rest):
//   Version=5.63.0
//   Message=سلام\nآخرين تغييرات به شرح ذيل مي باشد      ("\n" is a line break)
//   File=telvarino|2345678|<SHA-256 of the file, hex>
//   File=pRep/Karname.fr3|12345|<SHA-256>
//   Signature=<Base64>
// Nothing is fetched unless the signature holds under the publisher's public
// key (publisherKey). Each file is fetched from the information file's folder
// plus its name. File names follow the rules of archive entries ("\" read as
// "/", nothing absolute, no "..", nothing under Data/); one bad name refuses
// the whole upgrade. Every write is checked and each file is read back once
// written: nothing is staged unless every file on disk has the size and
// SHA-256 the list gives, and the next start checks them again before any
// file is put in place.
//
//   TProgramUpdater updater(ProgramFolder::path(), ProgramVersion(), key);
//   connect(&updater, &TProgramUpdater::beginUpgrade, ...);   // then download()
//   updater.check(QUrl("https://host/telvarino/upgrade.txt"));
class TProgramUpdater : public QObject
{
    Q_OBJECT
public:
    struct FileEntry { QString name; qint64 size = 0; QByteArray sha256; };

    // The largest information file read; a longer answer is refused.
    static constexpr qint64 MaxListSize = 1024 * 1024;

    TProgramUpdater(const QString &programFolder, const QString &ownVersion, const QByteArray &publicKey,
                    QObject *parent = nullptr);
    ~TProgramUpdater() override;

    void check(const QUrl &informationFile);
    // Fetches the files the last check announced.
    void download();
    // Ends the transfer and throws away what arrived; aborted() follows.
    void abort();
    // The same without a signal: the window is going away.
    void stop();

    QString newVersion() const { return m_version; }
    QList<FileEntry> files() const { return m_files; }

    // Numbers compared part by part ("5.62.10" is newer than "5.62.9").
    static int compareVersions(const QString &a, const QString &b);
    // The name as a path below the program folder, or empty when refused.
    static QString safeName(const QString &name);
    // The folder of the staged upgrade, beside the program.
    static QString pendingFolder(const QString &programFolder);
    // The file beside the program that holds the publisher's public key.
    static QString keyFile(const QString &programFolder);
    // The publisher's public key: the key file's when there is one, else the
    // one the program was built with; empty when updates are not set up.
    static QByteArray publisherKey(const QString &programFolder);
    // Reads a signed list's body into version, message and files; false when
    // a line is malformed or a name refused.
    static bool parseList(const QByteArray &body, QString *version, QString *message, QList<FileEntry> *files);
    // Moves the staged files into place (the start of the station calls it
    // before anything else) once every one of them is whole; when one cannot
    // be moved, those already moved are put back. True when there was nothing
    // to do or all moved.
    static bool applyPending(const QString &programFolder, QString *error = nullptr);

    // Tests: makes a file operation fail as a full or broken disk would
    // ("write" of a staged file, "rename" of a file being put in place).
    using FaultHook = std::function<bool(const QString &operation, const QString &path)>;
    static void setFaultHook(FaultHook hook);

Q_SIGNALS:
    void noUpdateAvailable();
    void noInfoFile();
    void hostUnreachable();
    // The information file is not signed by the publisher.
    void notSigned();
    void beginUpgrade(const QString &message, const QStringList &fileNames);
    void fileStart(const QString &name, qint64 size, int number, int count);
    void progress(int percent, qint64 elapsedMs, qint64 remainingMs);
    void fileDone(const QString &name);
    void lostFile(const QString &name);        // missing on the server
    void damagedFile(const QString &name);     // arrived, but not whole
    void notWritten(const QString &name);      // could not be written (a full disk)
    void connectionLost();
    void aborted();
    // True when every file arrived whole and the upgrade is staged.
    void endUpgrade(bool staged);

private:
    void informationArrived();
    void nextFile();
    void chunkArrived();
    void fileArrived();
    void finish();
    void dropReply();
    void discard();
    bool writeOut(const QByteArray &chunk);

    QString m_root;
    QString m_ownVersion;
    QByteArray m_publicKey;
    QNetworkAccessManager *m_net;
    QNetworkReply *m_reply = nullptr;
    QUrl m_base;
    QByteArray m_signedList;
    QString m_version;
    QString m_message;
    QList<FileEntry> m_files;
    int m_current = -1;
    bool m_allWhole = true;
    bool m_aborted = false;
    bool m_writeFailed = false;
    QString m_staging;
    QFile *m_out = nullptr;
    qint64 m_received = 0;
    qint64 m_totalSize = 0;
    qint64 m_doneSize = 0;
    QElapsedTimer m_clock;
};
