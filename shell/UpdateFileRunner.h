#pragma once
#include <QSqlDatabase>
#include <QString>

class QWidget;

// Runs an update file: a text file (".upd") of SQL batches separated by "GO"
// lines, handed out to fix or extend a database between program versions.
// It runs on a connection of its own with the settings of the given one
// (the station's), so nothing the file does to its session can leave the
// station's connection in a transaction, on another search path or broken.
class TUpdateFileRunner
{
public:
    explicit TUpdateFileRunner(const QSqlDatabase &db = QSqlDatabase::database());

    // The whole operation behind the login window's "Update" link: choose a
    // file, run it under the busy box and say how it went.
    void chooseAndRun(QWidget *parent);
    // Runs one file and shows the outcome; true when every batch succeeded.
    bool runFile(const QString &fileName, QWidget *parent = nullptr);

    // Runs the batches of one text on a connection of its own; true when
    // none of them failed. Batches that succeeded stay applied when a later
    // one fails; a transaction the text leaves open is rolled back and
    // counts as a failure.
    bool RunUpdateScript(const QString &text);
    QString UpdateErrorText() const { return m_updateErrorText; }

    // Update files come from Windows stations in code page 1256 as often as in
    // UTF-8: a byte-order mark or valid UTF-8 is read as such, anything else
    // as Windows-1256.
    static bool readScriptFile(const QString &fileName, QString *text);

private:
    QSqlDatabase m_db;
    QString m_updateErrorText;
};
