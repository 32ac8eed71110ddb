#pragma once
#include <QString>

// Where a save dialog for an export starts: the folder the user last saved
// an export into (kept per user across sessions), else the user's documents
// folder; never the program's working folder, which is the temporary one.
namespace ExportFolder {
// The path a save dialog proposes for `fileName`.
QString proposed(const QString &fileName);
// Remembers the folder of a file the user chose; an empty path changes nothing.
void remember(const QString &chosenFile);
}
