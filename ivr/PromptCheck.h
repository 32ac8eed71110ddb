#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QSqlDatabase;

// TPromptCheck: what the prompt checker does, apart from its window. Each
// prompt folder beside the program is listed once (wave files of any letter
// case); the format pass tests the listed files and the missing pass looks
// the expected prompts up in the same listings, so neither touches the disk
// per prompt.
//
//   TPromptCheck check;
//   check.listFolders();
//   const QStringList bad = check.damagedFiles([](int, int, const QString &path) { ... });
//   const TPromptCheck::Missing missing = check.missingPrompts(db);
class TPromptCheck
{
public:
    // The folders whose files are tested, in order.
    static const QStringList &testedFolders();
    // The fixed prompts of pMenu the IVR server always needs.
    static const QStringList &fixedPrompts();

    void listFolders();
    // The wave files of a folder (full paths, name order).
    QStringList files(const QString &folder) const { return m_files.value(folder); }
    int fileCount() const;
    bool exists(const QString &folder, const QString &code) const;

    // Tests every listed file; progress(index in folder, files in folder,
    // path) is called before each. Returns the damaged files' paths, each once.
    QStringList damagedFiles(const std::function<void(int, int, const QString &)> &progress = {}) const;

    struct Missing {
        QStringList lines;            // the text of the "missing" tab
        int missing = 0;              // prompts without a file
        int lookedAt = 0;             // expected prompts looked up
        QString error;                // a database error, when a section could not be read
    };
    Missing missingPrompts(const QSqlDatabase &db) const;

private:
    QHash<QString, QStringList> m_files;
    QHash<QString, QSet<QString>> m_names; // lower-cased file names
};
