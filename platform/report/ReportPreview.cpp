/*
 * A preview dialog: a toolbar for print, export, zoom, page stepping and close sits over a
 * TReportPageView of the same report. The page label is refreshed from the view's previewChanged
 * signal. m_report is a QPointer, so print and export first check that the report still exists.
 * Export asks for a file through ExportFolder's proposal, dispatches on the kind string in
 * exportTo, and shows the report's lastError through ReportHooks when the report returns false.
 */
#include "ReportPreview.h"
#include "ExportFolder.h"
#include "Report.h"
#include "ReportHooks.h"
#include "ReportPageView.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

TReportPreview::TReportPreview(TReport *report, QWidget *parent)
    : QDialog(parent), m_report(report)
{
    // The template name is added to the title only when there is one.
    setWindowTitle(QStringLiteral("پيش نمايش گزارش") +
                   (report->templateName().isEmpty() ? QString() : QStringLiteral(" - ") + report->templateName()));
    // The dialog is right to left; the page view sets left to right for its own coordinates.
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(900, 700);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(bar);
    m_preview = new TReportPageView(report, this);
    layout->addWidget(m_preview, 1);

    bar->addAction(QStringLiteral("چاپ"), this, &TReportPreview::printReport);
    auto *exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("خروجي"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(exportButton);
    // Each pair is the kind key, used both as the file extension and for exportTo's dispatch, and
    // the menu text.
    const QList<QPair<QString, QString>> kinds = {
        {QStringLiteral("pdf"), QStringLiteral("PDF")},
        {QStringLiteral("html"), QStringLiteral("صفحه وب (HTML)")},
        {QStringLiteral("odt"), QStringLiteral("متن (ODF)")},
        {QStringLiteral("xlsx"), QStringLiteral("صفحه گسترده (Excel)")},
        {QStringLiteral("png"), QStringLiteral("تصوير PNG")},
        {QStringLiteral("jpg"), QStringLiteral("تصوير JPEG")},
        {QStringLiteral("bmp"), QStringLiteral("تصوير BMP")},
        {QStringLiteral("gif"), QStringLiteral("تصوير GIF")},
    };
    for (const auto &k : kinds) {
        // Copied so each menu action captures its own kind.
        const QString kind = k.first;
        menu->addAction(k.second, this, [this, kind] { exportAs(kind); });
    }
    exportButton->setMenu(menu);
    bar->addWidget(exportButton);
    bar->addSeparator();
    bar->addAction(QStringLiteral("بزرگ نمايي"), m_preview, [this] { m_preview->zoomIn(); });
    bar->addAction(QStringLiteral("كوچك نمايي"), m_preview, [this] { m_preview->zoomOut(); });
    bar->addAction(QStringLiteral("تمام صفحه"), m_preview, &TReportPageView::fitInView);
    bar->addAction(QStringLiteral("عرض صفحه"), m_preview, &TReportPageView::fitToWidth);
    bar->addSeparator();
    bar->addAction(QStringLiteral("اول"), this, [this] { m_preview->setCurrentPage(1); });
    // At the first or last page this passes 0 or count + 1, which setCurrentPage ignores, so the
    // buttons then do nothing.
    bar->addAction(QStringLiteral("قبلي"), this, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    m_pageLabel = new QLabel(bar);
    bar->addWidget(m_pageLabel);
    bar->addAction(QStringLiteral("بعدي"), this, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    bar->addAction(QStringLiteral("آخر"), this, [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("بستن"), this, &QDialog::reject);

    connect(m_preview, &TReportPageView::previewChanged, this, &TReportPreview::updatePageLabel);
    // A report deleted under an open preview leaves an empty window.
    connect(report, &QObject::destroyed, this, &QDialog::reject);
    // Fitting goes through relayout, which emits previewChanged and so fills the page label for
    // the first time.
    m_preview->fitToWidth();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::refresh() { m_preview->updatePreview(); }

void TReportPreview::updatePageLabel()
{
    m_pageLabel->setText(QStringLiteral(" صفحه %1 از %2 ").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}

void TReportPreview::printReport()
{
    if (!m_report)
        return;
    // High resolution, so the report is drawn at the printer's full resolution.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("چاپ گزارش"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A failed print is reported with the report's own error text as an error message (kind 1).
    if (!m_report->print(&printer))
        ReportHooks::message(m_report->lastError(), 1);
}

bool TReportPreview::exportTo(const QString &file, const QString &kind)
{
    if (!m_report)
        return false;
    if (kind == QLatin1String("pdf"))
        return m_report->exportPdf(file);
    if (kind == QLatin1String("html"))
        return m_report->exportHtml(file);
    if (kind == QLatin1String("odt"))
        return m_report->exportOdf(file);
    if (kind == QLatin1String("xlsx"))
        return m_report->exportXlsx(file);
    // Any other kind, such as png, jpg, bmp or gif, is passed to exportImage as the format, with
    // singleFile false; JPEG gets quality 70 and the rest -1.
    return m_report->exportImage(file, kind, false, kind == QLatin1String("jpg") ? 70 : -1);
}

void TReportPreview::exportAs(const QString &kind)
{
    if (!m_report)
        return;
    // Proposed file name: the template name, or "report" when there is none, plus the kind's
    // extension.
    const QString base = m_report->templateName().isEmpty() ? QStringLiteral("report") : m_report->templateName();
    const QString filter = QStringLiteral("*.%1").arg(kind);
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("ذخيره خروجي گزارش"),
                                                      ExportFolder::proposed(base + QLatin1Char('.') + kind), filter);
    if (file.isEmpty())
        return;
    // The folder is remembered before the export runs, so it is kept even when writing fails.
    ExportFolder::remember(file);
    if (!exportTo(file, kind)) {
        ReportHooks::message(m_report->lastError(), 1);
        return;
    }
    // Only the spreadsheet is opened after it is written.
    if (kind == QLatin1String("xlsx"))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}
