#pragma once
#include <QTextDocument>

class TReport;

// The text document of a prepared report: pictures (photos, barcodes,
// charts) come from the report's picture registry, and layout is done at
// 96 dots per inch whatever the screen, so pages are the same everywhere.
class TReportDocument : public QTextDocument
{
    Q_OBJECT
public:
    TReportDocument(TReport *report, QObject *parent = nullptr);

    // The paint device layout is measured against (96 dpi).
    static QPaintDevice *layoutDevice();
    // The station's report font: Tahoma when installed, else a Persian Noto face.
    static QString defaultFontFamily();

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    TReport *m_report;
};
