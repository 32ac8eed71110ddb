/*
 * Builds the monthly row report of attendance. FormShow fills the year list and picks the server's
 * year and month. RunReport loads attendance for the given member ids over every day of the chosen
 * Jalali month. It turns that data into grid rows held in m_grid, then binds them, the school data
 * and the header texts to the template. On a load failure it shows the error and returns null.
 */
#include "FrmAnsIoaReportSatri.h"

#include "FrmListStd.h"
#include "KvpBusy.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "SysUtil.h"
#include "Tools.h"
#include "WorkedHours.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSqlDatabase>

TFrmAnsIoaReportSatri::TFrmAnsIoaReportSatri(QWidget *parent)
    : TAttendanceReportWindow(parent)
{
    setObjectName(QStringLiteral("FrmAnsIoaReportSatri"));
    setWindowTitle(QStringLiteral("گزارش سطري کارکرد ماهانه"));

    // The month combo comes from the shared range grid. The year row is added beneath it at row 1.
    QGridLayout *grid = monthRangeGrid(&cbMonth, 1);
    cbYear = new QComboBox(gbRange);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    grid->addWidget(new QLabel(QStringLiteral("سال :"), gbRange), 1, 0);
    grid->addWidget(cbYear, 1, 1);
}

TFrmAnsIoaReportSatri::~TFrmAnsIoaReportSatri() = default;

void TFrmAnsIoaReportSatri::FormShow()
{
    TAttendanceReportWindow::FormShow();
    const QString today = ServerDateText();
    const int year = YearOfDateStr(today, true).toInt();
    // Every year from the first the station knew to the one after the server's.
    cbYear->clear();
    // The upper bound never drops below 1381. With a server year of 1402 the list runs from 1380
    // to 1403. If the server year parses as 0, the list is just 1380 and 1381, findText then finds
    // nothing, and no year is selected.
    for (int y = 1380; y <= std::max(year + 1, 1381); ++y)
        cbYear->addItem(QString::number(y));
    cbYear->setCurrentIndex(cbYear->findText(QString::number(year)));
    const int month = MonthOfDateStr(today).toInt();
    // A month outside 1 to 12 leaves the month combo where it was.
    if (month >= 1 && month <= 12)
        cbMonth->setCurrentIndex(month - 1);
}

std::unique_ptr<TReport> TFrmAnsIoaReportSatri::RunReport(const QList<int> &ids)
{
    const int year = cbYear->currentText().toInt();
    // Combo index 0 stands for month 1.
    const int month = cbMonth->currentIndex() + 1;
    TKvpBusy busy(this);
    showRunBusy(busy);
    auto report = std::make_unique<TReport>();
    report->loadTemplate(QStringLiteral("ReportMahaneSatri"));
    TAttendanceData data;
    // The day texts cover every day of the chosen month, and the data is read for exactly those
    // days.
    const bool ok = data.load(QSqlDatabase::database(), ids, JalaliMonthDayTexts(year, month));
    auto grid = std::make_unique<TReportMemoryData>();
    if (ok)
        BuildMonthlyGridRows(data, grid.get());
    // The busy indicator is closed before any error box, so the message does not show under it.
    busy.close();
    if (!ok) {
        MessageDlgPersian(QString(), data.errorText, mbOK, mtError);
        return nullptr;
    }
    // The grid is kept in the window because the report receives only its raw pointer. It is
    // replaced only after a successful load, so a failed run keeps the previous rows for
    // gridRows().
    m_grid = std::move(grid);
    report->addDataset(QStringLiteral("frxReport"), m_grid.get());
    // The school data is handed over as a unique_ptr, so the report owns it.
    report->addDataset(QStringLiteral("FrxCenter"), std::unique_ptr<TReportDataSource>(CurrentSchoolData()));
    report->setText(QStringLiteral("mDate"), ServerDateText());
    report->setText(QStringLiteral("mTime"), ServerTimeText());
    report->setText(QStringLiteral("mDateAz_Ta"),
                    JalaliMonthName(month) + QStringLiteral(" ماه ") + QStringLiteral("سال ") + QString::number(year));
    report->setText(QStringLiteral("mButtonDesc"), buttonDescText());
    return report;
}
