#pragma once
#include "CloseQueryDialog.h"

#include <QList>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TFrmListPrs;
class TFrmListStd;
class TKvpBusy;
class TMemberPickList;
class TReport;

// What the monthly worked-hours report and the monthly grid share: the
// students' and staff's pick lists as two pages, the box of the time range
// (filled by the window), the confirmation text printed under the report and
// the buttons "ويرايش..." (administrators only) and "چاپ". A run reads the
// ticked members of the page shown, clears the ticks and prepares the
// report; pressing a button again without new ticks shows that report again.
class TAttendanceReportWindow : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TAttendanceReportWindow(QWidget *parent = nullptr);
    ~TAttendanceReportWindow() override;

    QTabWidget *pages = nullptr;
    TFrmListStd *StdList = nullptr;
    TFrmListPrs *PrsList = nullptr;
    QGroupBox *gbRange = nullptr;        // "تعيين محدوده زماني", laid out by the window
    QCheckBox *cbButtonDesc = nullptr;   // "متن تاييد زير گزارش"
    QPlainTextEdit *mButtonDescText = nullptr;
    QPushButton *BtnEdit = nullptr;
    QPushButton *BtnPrint = nullptr;

    // The list of the page shown.
    TMemberPickList *shownList() const;
    // Student_Id of the ticked rows of the page shown, in the order they
    // were ticked; the ticks are cleared.
    QList<int> TakeTickedIds();

    // What both buttons do: runs the report for the ticked members (or
    // keeps the last one when none is ticked), then 0 previews it, 1 opens
    // the designer, 2 writes `pdfFile` (for tests), 3 stops with the rows
    // ready (benchmarks). False when nothing was run or the run failed (the
    // user has been told why).
    bool PrintReport(int output, const QString &pdfFile = QString());
    TReport *lastReport() const { return m_report.get(); }

    virtual void FormShow();
    void FormClose() override;

protected:
    // Prepares the report of the members; false after telling the user why.
    virtual std::unique_ptr<TReport> RunReport(const QList<int> &ids) = 0;
    // The confirmation text for mButtonDesc (empty when not ticked).
    QString buttonDescText() const;
    // Lays out the range box as a grid whose first row is "ماه :" and the
    // month choice (the twelve Jalali months) over monthColumns columns;
    // the window adds the rest.
    QGridLayout *monthRangeGrid(QComboBox **cbMonth, int monthColumns);
    // Shows the busy box of a monthly report's run.
    static void showRunBusy(TKvpBusy &busy);
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    QVBoxLayout *m_side = nullptr; // the right-hand column under the pages: range box, options, buttons
    bool m_shown = false;

private:
    std::unique_ptr<TReport> m_report;
};
