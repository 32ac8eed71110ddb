#pragma once
#include <QDialog>
#include <QPointer>

class QLabel;
class TReportPageView;
class TReport;

// The preview of a prepared report: page through it, zoom, print (the report
// then emits printed()) and export to PDF, HTML, pictures, ODF text and a
// spreadsheet.
class TReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TReportPreview(TReport *report, QWidget *parent = nullptr);
    ~TReportPreview() override;

    TReportPageView *previewWidget() const { return m_preview; }
    // Runs one export as the export menu does, without asking for a file.
    bool exportTo(const QString &file, const QString &kind);

public Q_SLOTS:
    void printReport();
    void refresh();

private:
    void exportAs(const QString &kind);
    void updatePageLabel();

    QPointer<TReport> m_report;
    TReportPageView *m_preview;
    QLabel *m_pageLabel;
};
