#pragma once
#include "AttendanceReportWindow.h"

class QComboBox;
class QToolButton;
class TDateEdit;
class TReportMemoryData;

// The month's worked hours of the ticked students or staff against their
// work groups' shifts and the holidays: one line per member and day, or with
// "نمايش خلاصه کارکرد" one line per member with the sums.
class TFrmAnsIoaKarkard : public TAttendanceReportWindow
{
    Q_OBJECT
public:
    explicit TFrmAnsIoaKarkard(QWidget *parent = nullptr);
    ~TFrmAnsIoaKarkard() override;

    QComboBox *cbMonth = nullptr;
    TDateEdit *edDateAz = nullptr;
    TDateEdit *edDateTa = nullptr;
    QToolButton *btnDateAz = nullptr;
    QToolButton *btnDateTa = nullptr;
    QCheckBox *cbSummary = nullptr;   // "نمايش خلاصه کارکرد"

    void FormShow() override;
    // Day 1 to the month's last day of month m (1..12), in the year each box shows.
    void cbMonthChange(int month);

    // The rows of the last run, as the templates see them.
    TReportMemoryData *detailRows() const { return m_detail.get(); }
    TReportMemoryData *totalRows() const { return m_total.get(); }

protected:
    std::unique_ptr<TReport> RunReport(const QList<int> &ids) override;

private:
    std::unique_ptr<TReportMemoryData> m_detail, m_total;
};
