#pragma once
#include <QTextDocument>

class TReport;

// Qt's text layout puts a table's first cell at the left whatever the
// direction, while a Persian report reads its first column (the row number)
// at the right. This gives the HTML with the cells of every row of every
// table in reverse order, so a page drawn from it reads right to left like
// the HTML a browser shows with dir="rtl". A table marked dir="ltr" keeps
// its order; row spans stay in place because every row is reversed.
QString MirrorTablesForLayout(const QString &html);

// The text document of a prepared report: pictures (photos, barcodes,
// charts) come from the report's picture registry, and layout is done at
// 96 dots per inch whatever the screen, so pages are the same everywhere.
class TReportDocument : public QTextDocument
{
    Q_OBJECT
public:
    TReportDocument(TReport *report, QObject *parent = nullptr);

    // Takes the report's HTML, laid out at `width`, in pages of
    // `pageHeight` when it is above 0.
    void setReportHtml(const QString &html, qreal width, qreal pageHeight = 0);

    // The paint device layout is measured against (96 dpi).
    static QPaintDevice *layoutDevice();
    // The station's report font: Tahoma when installed, else a Persian Noto face.
    static QString defaultFontFamily();

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    TReport *m_report;
};
