#pragma once
#include <QSet>
#include <QString>
#include <functional>

// The voice prompts of one folder beside the program ("pExamName",
// "pLesson"), one wave file per code: folder + "\" + the trimmed code +
// ".Wav", found without regard to letter case. The lists paint a row whose
// prompt exists; so that painting never touches the disk, the folder is
// listed once (refresh) when a list opens and again after the recorder
// closes, and exists() looks in that listing.
class TPromptFolder
{
public:
    explicit TPromptFolder(const QString &folder);

    // Lists the folder again.
    void refresh();
    bool exists(const QString &code) const;
    // The full path of a code's prompt: the file on disk when one of any
    // letter case exists, else where a new one is to be written.
    QString path(const QString &code) const;
    // Plays the code's prompt and waits for its end, or warns that it is
    // missing.
    void play(const QString &code) const;

    // A code that names a file outside the folder ("/" or "\" in it).
    static bool isBadCode(const QString &code);
    static QString badCodeMessage();

private:
    QString m_folder;
    QSet<QString> m_names;   // lower-cased file names
};

class QTableView;
class QWidget;
class TDataSet;

// Paints the grid's rows whose prompt exists lime with black text, over the
// list's own colours (the check column keeps its own).
void InstallPromptRowColors(QTableView *grid, TDataSet *list, const TPromptFolder *prompts, const QString &codeField);

// The legend under a prompt list: a lime circle and a text with a hand
// cursor; a click on either runs onClick (plays the current row's prompt).
QWidget *CreatePromptLegend(QWidget *parent, const QString &text, const QString &hint,
                            const std::function<void()> &onClick);
