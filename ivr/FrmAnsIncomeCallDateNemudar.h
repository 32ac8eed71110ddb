#pragma once
#include <QDate>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

class QComboBox;
class QSqlDatabase;
class QTabWidget;
class TChartPanel;
class TDateEdit;

// TFrmAnsIncomeCallDateNemudar: the number of calls per day over a date range
// and per Jalali month over a school year (Mehr to Shahrivar), each as a bar
// chart. Only the chart of the tab shown is computed.
//
// The monthly figures count the calls per day first and then add the days
// into months: the month of each call taken row by row costs about ten times
// as much over a year's calls.
class TFrmAnsIncomeCallDateNemudar : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsIncomeCallDateNemudar(QWidget *parent = nullptr);

    // [first day 00:00, the day after the last) of a school year y: y/07/01
    // up to (y+1)/06/31.
    static QPair<QDateTime, QDateTime> SchoolYearRange(int jalaliYear);
    static const QStringList &MonthNames();
    // The calls per day of [from, to]: labels (Jalali dates) and counts.
    static bool DailyCounts(const QSqlDatabase &db, const QDate &from, const QDate &to, QStringList &labels,
                            QList<qreal> &values, QString *error = nullptr);
    // The calls per month of school year y, months in school-year order.
    static bool MonthlyCounts(const QSqlDatabase &db, int jalaliYear, QStringList &labels, QList<qreal> &values,
                              QString *error = nullptr);

    void RefreshChart();

    QTabWidget *PageControl = nullptr;
    TDateEdit *EdtDateAz = nullptr;
    TDateEdit *EdtDateTa = nullptr;
    QComboBox *cbYear = nullptr;
    TChartPanel *ChartDay = nullptr;
    TChartPanel *ChartMonth = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_shown = false;
};
