#pragma once
#include <QImage>
#include <QString>
#include <QStringList>

class TReport;

// The exports of a prepared report (prepared on demand). Each returns false
// with *error set when the file cannot be written; nothing half-written is
// left under the target name.
namespace ReportExport {
bool pdf(TReport &report, const QString &file, QString *error);
// One self-contained HTML file: pictures are embedded.
bool html(TReport &report, const QString &file, QString *error);
bool image(TReport &report, const QString &file, const QString &format, bool singleFile, int quality, qreal dpi,
           QStringList *written, QString *error);
// Text document in OpenDocument format (offered where RTF used to be).
bool odf(TReport &report, const QString &file, QString *error);
// The report's tables, one after another, on a right-to-left sheet.
bool xlsx(TReport &report, const QString &file, QString *error);

// GIF through giflib: the picture reduced to at most 256 colours.
bool writeGif(const QImage &image, const QString &file, QString *error);
// Every page stacked into one picture, each cut to its printed content.
QImage croppedPages(TReport &report, qreal dpi);
}
