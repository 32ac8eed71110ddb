#pragma once
#include <QString>
#include <QVariant>

class QWidget;

namespace TestSupport {
// The program folder the build laid out (templates, help pages, SqlSetup).
QString programDir();
// The source tree, for fixtures kept beside the tests.
QString sourceDir();
// Runs one statement on the default connection; a failure is printed with
// the statement.
bool exec(const QString &sql);
// The first column of the statement's first row; invalid when there is no
// row or the statement fails (printed).
QVariant scalar(const QString &sql);
// Writes `bytes` as the whole of the file at `path`; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);

// Pictures and printed pages kept for a look by eye when TELVARINO_SHOT_DIR
// names a folder: the window as `name`.png, the PDF under its own name.
void shoot(QWidget *w, const QString &name);
void keepPdf(const QString &pdf);

// A PDF as poppler's tools read it: the text laid out (shaped letter forms
// and direction marks taken back to plain letters), the number of pages, and
// the pictures drawn (an empty frame is a one-pixel picture and does not
// count).
QString pdfText(const QString &pdf);
// The same text page by page.
QStringList pdfPageTexts(const QString &pdf);
// What tells two PDFs' pages apart (their number, or the first page whose
// text differs), or "" when they read the same page for page.
QString pdfPagesDiffer(const QString &a, const QString &b);
int pdfPages(const QString &pdf);
int pdfImageCount(const QString &pdf);
}
