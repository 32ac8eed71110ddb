/*
 * Monthly worked-hours report window built on the shared attendance report window. It adds a month
 * combo, from/to date editors with picker buttons, and a summary check box. Choosing a month
 * rewrites both dates to that month's first and last day. RunReport expands the date range into
 * Jalali days, loads attendance for the given ids, fills detail and total rows, and attaches them
 * to the template chosen by the summary box. The filled rows stay in members after a run so they
 * outlive the report that is returned.
 */
#include "FrmAnsIoaKarkard.h"

#include "DateEdit.h"
#include "FrmListPrs.h"
#include "FrmListStd.h"
#include "Jalali.h"
#include "KvpBusy.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "SysUtil.h"
#include "Tools.h"
#include "WorkedHours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSqlDatabase>
#include <QToolButton>
#include <QVBoxLayout>

TFrmAnsIoaKarkard::TFrmAnsIoaKarkard(QWidget *parent)
    : TAttendanceReportWindow(parent)
{
    setObjectName(QStringLiteral("FrmAnsIoaKarkard"));
    setWindowTitle(QStringLiteral("گزارش كاركرد ماهانه"));
    StdList->HelpPage = QStringLiteral("InOut_KarKard.html");

    // monthRangeGrid sets cbMonth and returns its grid. The two date rows go in rows 1 and 2 of
    // that grid.
    QGridLayout *grid = monthRangeGrid(&cbMonth, 2);
    edDateAz = new TDateEdit(gbRange);
    edDateAz->setObjectName(QStringLiteral("edDateAz"));
    edDateTa = new TDateEdit(gbRange);
    edDateTa->setObjectName(QStringLiteral("edDateTa"));
    btnDateAz = new QToolButton(gbRange);
    btnDateAz->setText(QStringLiteral("..."));
    btnDateTa = new QToolButton(gbRange);
    btnDateTa->setText(QStringLiteral("..."));
    grid->addWidget(new QLabel(QStringLiteral("از تاريخ :"), gbRange), 1, 0);
    grid->addWidget(edDateAz, 1, 1);
    grid->addWidget(btnDateAz, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("تا تاريخ :"), gbRange), 2, 0);
    grid->addWidget(edDateTa, 2, 1);
    grid->addWidget(btnDateTa, 2, 2);

    cbSummary = new QCheckBox(QStringLiteral("نمايش خلاصه کارکرد"), this);
    cbSummary->setObjectName(QStringLiteral("cbSummary"));
    m_side->insertWidget(m_side->indexOf(mButtonDescText) + 1, cbSummary);

    // activated gives a 0-based index while cbMonthChange expects 1..12, so the first entry means
    // month 1. activated fires only on a user choice, not on the setCurrentIndex in FormShow.
    connect(cbMonth, &QComboBox::activated, this, [this](int index) { cbMonthChange(index + 1); });
    connect(btnDateAz, &QToolButton::clicked, this, [this] { PickDateForEdit(edDateAz); });
    connect(btnDateTa, &QToolButton::clicked, this, [this] { PickDateForEdit(edDateTa); });
}

TFrmAnsIoaKarkard::~TFrmAnsIoaKarkard() = default;

void TFrmAnsIoaKarkard::FormShow()
{
    TAttendanceReportWindow::FormShow();
    // Both dates start at the server's date, and the combo follows its month without rewriting the
    // dates.
    const QString today = ServerDateText();
    edDateAz->SetDateText(today);
    edDateTa->SetDateText(today);
    cbMonth->setCurrentIndex(edDateAz->Month() - 1);
}

void TFrmAnsIoaKarkard::cbMonthChange(int month)
{
    // Each box keeps its own year. With both boxes in 1402, choosing month 7 gives 1402/07/01 to
    // 1402/07/30.
    const int yearAz = edDateAz->Year(), yearTa = edDateTa->Year();
    edDateAz->SetDateText(QStringLiteral("%1/%2/01").arg(yearAz, 4, 10, QLatin1Char('0')).arg(TwoDigitStr(month)));
    // The month's own last day: Esfand of a common year ends on the 29th.
    const int last = Jalali::monthLength(yearTa, month);
    edDateTa->SetDateText(QStringLiteral("%1/%2/%3")
                              .arg(yearTa, 4, 10, QLatin1Char('0'))
                              .arg(TwoDigitStr(month), TwoDigitStr(last)));
}

std::unique_ptr<TReport> TFrmAnsIoaKarkard::RunReport(const QList<int> &ids)
{
    QString error;
    // An invalid range stops here, before the busy indicator appears or a template is loaded.
    const QStringList days = JalaliDaysBetween(edDateAz->text(), edDateTa->text(), &error);
    if (!error.isEmpty()) {
        MessageDlgPersian(QString(), error, mbOK, mtError);
        return nullptr;
    }
    TKvpBusy busy(this);
    showRunBusy(busy);
    auto report = std::make_unique<TReport>();
    report->loadTemplate(cbSummary->isChecked() ? QStringLiteral("KarkardMahaneSum") : QStringLiteral("KarkardMahane"));
    TAttendanceData data;
    const bool ok = data.load(QSqlDatabase::database(), ids, days);
    auto detail = std::make_unique<TReportMemoryData>();
    auto total = std::make_unique<TReportMemoryData>();
    // Rows are built only from a successful load. On failure the error is shown and null is
    // returned, and the rows of the previous run are kept.
    if (ok)
        BuildWorkedHoursRows(data, detail.get(), total.get());
    busy.close();
    if (!ok) {
        MessageDlgPersian(QString(), data.errorText, mbOK, mtError);
        return nullptr;
    }
    // The report reaches these datasets through raw pointers, so the window owns them. The next
    // successful run replaces them and frees the old rows.
    m_detail = std::move(detail);
    m_total = std::move(total);
    report->addDataset(QStringLiteral("frxDBDataset1"), m_detail.get());
    report->addDataset(QStringLiteral("frxReportTotal"), m_total.get());
    // Unlike the two datasets above, the school data is handed to the report as a unique_ptr.
    report->addDataset(QStringLiteral("FrxCenter"), std::unique_ptr<TReportDataSource>(CurrentSchoolData()));
    report->setText(QStringLiteral("mDate"), ServerDateText());
    report->setText(QStringLiteral("mDateAz"), edDateAz->text());
    report->setText(QStringLiteral("mDateTa"), edDateTa->text());
    report->setText(QStringLiteral("mButtonDesc"), buttonDescText());
    return report;
}
