#pragma once
#include <QPointer>
#include <QScrollArea>

class TReport;

// The pages of a prepared report on screen, one under the other, drawn by
// the same routine that prints and writes the PDF, so the screen shows the
// printed page exactly (a recording preview replays each run of text on its
// own and loses the right-to-left order of the line around it). Only the
// pages in view are drawn, so a report of hundreds of pages opens at once.
class TReportPageView : public QScrollArea
{
    Q_OBJECT
public:
    explicit TReportPageView(TReport *report, QWidget *parent = nullptr);

    int pageCount() const;
    // The page in the middle of the view, from 1.
    int currentPage() const;
    void setCurrentPage(int page);
    // Screen pixels per pixel of the page (1/96 inch).
    qreal zoomFactor() const { return m_zoom; }

public Q_SLOTS:
    // Takes the report's pages again (after a new prepare).
    void updatePreview();
    void zoomIn();
    void zoomOut();
    void fitInView();
    void fitToWidth();

Q_SIGNALS:
    // The pages, the zoom or the page in view changed.
    void previewChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Pages;
    enum Fit { FitNone, FitWidth, FitWhole };
    void relayout();
    QSizeF pageSize() const;   // in pixels of the page

    QPointer<TReport> m_report;
    Pages *m_pages;
    qreal m_zoom = 1;
    Fit m_fit = FitWidth;
};
