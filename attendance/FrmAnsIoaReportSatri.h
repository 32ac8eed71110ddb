#pragma once
#include "AttendanceReportWindow.h"

class QComboBox;
class TReportMemoryData;

// The monthly attendance grid: one line per ticked member and one column
// per day of a Jalali month, each cell the day's first entry and last exit,
// the deficit or overtime against the shift and the marks of a rest day, an
// absence and a holiday.
class TFrmAnsIoaReportSatri : public TAttendanceReportWindow
{
    Q_OBJECT
public:
    explicit TFrmAnsIoaReportSatri(QWidget *parent = nullptr);
    ~TFrmAnsIoaReportSatri() override;

    QComboBox *cbMonth = nullptr;
    QComboBox *cbYear = nullptr;   // 1380 to the server's year + 1

    void FormShow() override;
    TReportMemoryData *gridRows() const { return m_grid.get(); }

protected:
    std::unique_ptr<TReport> RunReport(const QList<int> &ids) override;

private:
    std::unique_ptr<TReportMemoryData> m_grid;
};
