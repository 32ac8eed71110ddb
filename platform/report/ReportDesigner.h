#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class TReportPageView;
class QPrinter;
class QTimer;
class QTreeWidget;
class TReport;

// The run-time designer for administrators: the template's text on one side,
// the report it gives over the window's data on the other, refreshed as the
// text changes; "ذخيره" writes it back to pRep beside the program.
class TReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit TReportDesigner(TReport *report, QWidget *parent = nullptr);
    ~TReportDesigner() override;

    bool saved() const { return m_saved; }
    QPlainTextEdit *editor() const { return m_editor; }
    TReportPageView *previewWidget() const { return m_preview; }
    // Why the text cannot be printed as it stands ("" when it can), shown
    // under the text.
    QString problem() const;
    bool isModified() const;

public Q_SLOTS:
    bool save();
    void refreshPreview();
    // Closing asks whether to keep unsaved changes.
    void reject() override;

private:
    void fillFields();
    void showProblem();

    TReport *m_report;
    QString m_original;
    QPlainTextEdit *m_editor;
    QTreeWidget *m_fields;
    TReportPageView *m_preview;
    QLabel *m_problem;
    QTimer *m_timer;
    bool m_saved = false;
};
