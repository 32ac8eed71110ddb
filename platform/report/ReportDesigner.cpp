/*
 * Shows a template editor beside a live preview of the report it produces, with a tree of fields
 * to insert, and writes the template back on save. Each edit restarts a 500 ms single-shot timer.
 * When the timer fires, the editor text is pushed into the report, which is prepared again; the
 * problem label and the preview then follow. The dialog and the report share the template text, so
 * text pushed only for the preview must be put back when the user declines to save. m_original
 * holds the last saved text and is the baseline for isModified and reject.
 */
#include "ReportDesigner.h"
#include "ReportPageView.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "ReportHooks.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// m_original is captured before any edit, so closing without saving can restore exactly this text.
TReportDesigner::TReportDesigner(TReport *report, QWidget *parent)
    : QDialog(parent), m_report(report), m_original(report->templateText())
{
    setWindowTitle(QStringLiteral("طراحي گزارش - ") + report->templateName());
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1200, 800);

    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);

    m_fields = new QTreeWidget(splitter);
    m_fields->setHeaderLabel(QStringLiteral("داده ها (دوبار كليك: درج فيلد)"));
    m_editor = new QPlainTextEdit(splitter);
    // Only the editor runs left to right; the rest of the dialog stays right to left.
    m_editor->setLayoutDirection(Qt::LeftToRight);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setPlainText(m_original);
    m_preview = new TReportPageView(report, splitter);
    // Extra width is shared 1:3:3, so for every 7 extra pixels the field tree gets 1 and the
    // editor and preview get 3 each.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 3);

    // A template the report layer refuses (nested too deep, a paragraph too
    // long) prints nothing: the reason stands here while it is edited.
    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_problem->hide();
    layout->addWidget(m_problem);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton = buttons->addButton(QStringLiteral("ذخيره"), QDialogButtonBox::AcceptRole);
    QPushButton *closeButton = buttons->addButton(QStringLiteral("بستن"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, &TReportDesigner::reject);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &TReportDesigner::refreshPreview);
    // Each keystroke restarts the countdown, so a refresh happens only after 500 ms without a
    // change.
    connect(m_editor, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Dataset headings and the variables heading carry no UserRole text, so double-clicking
        // them inserts nothing.
        const QString insert = item->data(0, Qt::UserRole).toString();
        if (!insert.isEmpty())
            m_editor->insertPlainText(insert);
    });
    fillFields();
    // Preparing here lets the problem label and the first preview reflect the template as loaded,
    // before any edit.
    m_report->prepare();
    showProblem();
    m_preview->fitToWidth();
}

QString TReportDesigner::problem() const { return m_problem->text(); }

void TReportDesigner::showProblem()
{
    // lastError is shown only while the report is unprepared, so a successful prepare clears the
    // label even if an older error is still stored.
    const QString text = m_report->isPrepared() ? QString() : m_report->lastError();
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

TReportDesigner::~TReportDesigner() = default;

void TReportDesigner::fillFields()
{
    for (const QString &name : m_report->datasetNames()) {
        auto *top = new QTreeWidgetItem(m_fields, QStringList(name));
        // A listed dataset that the report cannot return still gets a heading, but with no fields
        // under it.
        if (TReportDataSource *ds = m_report->dataset(name))
            for (const QString &field : ds->fieldNames()) {
                auto *item = new QTreeWidgetItem(top, QStringList(field));
                // For example, dataset Orders with field Total inserts [Orders."Total"].
                item->setData(0, Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(name, field));
            }
    }
    auto *vars = new QTreeWidgetItem(m_fields, QStringList(QStringLiteral("متغيرها")));
    for (const char *v : {"Page", "TotalPages", "Line", "Date", "Time"}) {
        auto *item = new QTreeWidgetItem(vars, QStringList(QString::fromLatin1(v)));
        item->setData(0, Qt::UserRole, QStringLiteral("[%1]").arg(QString::fromLatin1(v)));
    }
}

// Measured against the last saved text, not the text the dialog opened with, once a save has
// succeeded.
bool TReportDesigner::isModified() const { return m_editor->toPlainText() != m_original; }

void TReportDesigner::refreshPreview()
{
    // The report now holds unsaved text; reject puts m_original back if the user declines to save.
    m_report->setTemplateText(m_editor->toPlainText());
    m_report->prepare();
    showProblem();
    m_preview->updatePreview();
}

bool TReportDesigner::save()
{
    // Stops a pending refresh from preparing the report again after the save.
    m_timer->stop();
    m_report->setTemplateText(m_editor->toPlainText());
    if (!m_report->saveTemplate()) {
        ReportHooks::message(m_report->lastError(), 1);
        // m_original and m_saved stay unchanged, so the dialog still counts as modified.
        return false;
    }
    m_original = m_editor->toPlainText();
    m_saved = true;
    m_report->prepare();
    showProblem();
    m_preview->updatePreview();
    return true;
}

void TReportDesigner::reject()
{
    m_timer->stop();
    if (m_editor->toPlainText() != m_original) {
        // 1 = "بلي", 2 = "خير"
        const int answer = ReportHooks::message(QStringLiteral("تغييرات قالب ذخيره شود؟"), 3, 4 | 8);
        if (answer == 1) {
            // A failed save returns early, so the dialog stays open with the edits kept.
            if (!save())
                return;
        } else {
            // Undoes the text that refreshPreview pushed into the report.
            m_report->setTemplateText(m_original);
        }
    }
    QDialog::reject();
}
