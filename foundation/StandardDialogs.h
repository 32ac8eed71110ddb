#pragma once
#include <QDateTime>
#include <QString>

class QApplication;

// Qt's own dialogs (open and save, print, colour, font) and the standard
// buttons of any dialog speak Persian: Qt's translations are loaded from its
// translation folder, and the station uses Qt's dialogs rather than the
// desktop's, which would follow the desktop's language. Inside those
// right-to-left dialogs, paths and file patterns ("*.pdf",
// "/home/office/Backup") keep their own left-to-right order.
namespace StandardDialogs {
// False when Qt's Persian translation cannot be loaded (the dialogs then
// stay in English); everything else is in place either way.
bool install(QApplication &app);

// How the file dialogs' list shows a size ("12.5 كيلوبايت") and a
// modification time (Jalali date and hour: "1405/09/21 14:05").
QString FileSizeText(qint64 bytes);
QString FileDateText(const QDateTime &when);
}
