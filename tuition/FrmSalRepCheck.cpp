/*
 * Reports the current year's cheques joined with student data. They can be filtered by code, name,
 * family, class, status, due and issue date ranges, and an amount range. conditions returns the
 * filter parts for the statement, and bindParams sets the values their placeholders name. Each
 * ticked bound adds both a condition and its parameter, so the two methods must change together.
 * PrintList fills a report from the same query, with the ticked bounds and the status title in its
 * header; the list is refreshed on the first show.
 */
#include "FrmSalRepCheck.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "QueryText.h"
#include "Report.h"
#include "SalTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

namespace {
QString repCheckText(const char *text) { return QString::fromUtf8(text); }
}

TFrmSalRepCheck::TFrmSalRepCheck(QWidget *parent)
    : TSalReportList(parent, {repCheckText("Select Check_Id, Student_Ref, xRow, xCheckNo, xCheckDate, xBankInfo, xAmount, xStatus,"),
                              repCheckText("       xDateRec, xComment, xNumberHesab, Name, Family, ClassName, Code"),
                              repCheckText("  From Sal_Check, vwStudentList"),
                              repCheckText(" Where Student_Ref = Student_ID AND xYear_Ref = :Ar_xYear_Ref"),
                              repCheckText(" Order By Family, Name, xRow")})
{
    setObjectName(repCheckText("FrmSalRepCheck"));
    setWindowTitle(repCheckText("گزارش جامع وضعيت چک ها"));
    resize(1100, 650);
    edCode = addBox("edCode", repCheckText("کد دانش آموزي :"), 0, 0);
    edName = addBox("edName", repCheckText("نام :"), 0, 2);
    edFamily = addBox("edFamily", repCheckText("نام خانوادگي :"), 0, 4);
    edClass = addBox("edClass", repCheckText("کلاس :"), 0, 6);
    // Index 0 keeps every cheque; indexes 1 to 4 each keep a single status, mapped to the stored
    // value by StatusOfChoice.
    cbStatus = addChoice("cbStatus", repCheckText("وضعيت"),
                         {repCheckText("نمايش همه"), repCheckText("چک هاي وصول شده"), repCheckText("چک هاي سرحساب"), repCheckText("چک هاي برگشتي"),
                          repCheckText("چک هاي درون صندوق")},
                         1, 0);
    cbDueAz = addTick("cbDueAz", repCheckText("تاريخ وصول چک از :"), 2, 0);
    edDueAz = addDate("edDueAz", 2, 1);
    cbDueTa = addTick("cbDueTa", repCheckText("تا تاريخ"), 2, 2);
    edDueTa = addDate("edDueTa", 2, 3);
    cbRecAz = addTick("cbRecAz", repCheckText("تاريخ صدور چک از :"), 3, 0);
    edRecAz = addDate("edRecAz", 3, 1);
    cbRecTa = addTick("cbRecTa", repCheckText("تا تاريخ"), 3, 2);
    edRecTa = addDate("edRecTa", 3, 3);
    cbAmountAz = addTick("cbAmountAz", repCheckText("مبلغ چک از :"), 4, 0);
    edAmountAz = new TKvpEditBox(this);
    edAmountAz->setObjectName(repCheckText("edAmountAz"));
    filters()->addWidget(edAmountAz, 4, 1);
    watch(edAmountAz);
    cbAmountTa = addTick("cbAmountTa", repCheckText("تا مبلغ"), 4, 2);
    edAmountTa = new TKvpEditBox(this);
    edAmountTa->setObjectName(repCheckText("edAmountTa"));
    filters()->addWidget(edAmountTa, 4, 3);
    watch(edAmountTa);
    BtnPrint = new QPushButton(repCheckText("چاپ گزارش"), this);
    BtnPrint->setObjectName(repCheckText("BtnPrint"));
    BtnPrint->setAutoDefault(false);
    filters()->addWidget(BtnPrint, 4, 6);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmSalRepCheck::PrintList);

    setColumns({repCheckText("xRow"), repCheckText("Code"), repCheckText("Name"), repCheckText("Family"), repCheckText("ClassName"), repCheckText("xAmount"), repCheckText("xCheckDate"), repCheckText("xDateRec"),
                repCheckText("xCheckNo"), repCheckText("xBankInfo"), repCheckText("xStatus")},
               {repCheckText("رديف"), repCheckText("کد دانش آموزي"), repCheckText("نام"), repCheckText("نام خانوادگي"), repCheckText("کلاس"), repCheckText("مبلغ چک"), repCheckText("تاريخ سررسيد"),
                repCheckText("تاريخ دريافت"), repCheckText("شماره چک"), repCheckText("مشخصات بانک"), repCheckText("وضعيت")});
    SalFormatAmounts(model(), {repCheckText("xAmount")});
    SalFormatDates(model(), {repCheckText("xCheckDate"), repCheckText("xDateRec")});
    model()->setFormatter(repCheckText("Code"), [](const QVariant &v) -> QVariant { return MemberCodeText(v); });
}

// Gives the value compared with xStatus for a combo index. Index 0 or any other unknown index
// gives an empty string, which adds no condition.
QString TFrmSalRepCheck::StatusOfChoice(int choice)
{
    switch (choice) {
    case 1: return repCheckText("وصول شده");
    case 2: return repCheckText("سرحساب");
    case 3: return repCheckText("برگشتي");
    case 4: return repCheckText("درون صندوق");
    default: return QString();
    }
}

// Gives the status title printed in the report. Index 2 is spaced unlike the StatusOfChoice value,
// and any other index gives a title of its own rather than an empty string.
QString TFrmSalRepCheck::StatusTitle(int choice)
{
    switch (choice) {
    case 1: return repCheckText("وصول شده");
    case 2: return repCheckText("سر حساب");
    case 3: return repCheckText("برگشتي");
    case 4: return repCheckText("درون صندوق");
    default: return repCheckText("همه");
    }
}

void TFrmSalRepCheck::showEvent(QShowEvent *event)
{
    TSalReportList::showEvent(event);
    // m_shown is never cleared here, so later shows keep the rows already read until Refresh runs
    // again.
    if (!m_shown) {
        m_shown = true;
        Refresh();
    }
}

QStringList TFrmSalRepCheck::conditions() const
{
    QStringList c{CodeCondition(repCheckText("Code"), edCode->text()), TextCondition(repCheckText("Name"), edName->text()),
                  TextCondition(repCheckText("Family"), edFamily->text()), TextCondition(repCheckText("ClassName"), edClass->text())};
    const QString status = StatusOfChoice(cbStatus->currentIndex());
    if (!status.isEmpty())
        c << repCheckText("xStatus = ") + QuotedSqlValue(status);
    // Lower date bounds are inclusive. Upper ones use < against the next day's midnight, which
    // bindParams supplies.
    if (cbDueAz->isChecked())
        c << repCheckText("xCheckDate >= :Ar_CheckDateAz");
    if (cbDueTa->isChecked())
        c << repCheckText("xCheckDate < :Ar_CheckDateTa");
    if (cbRecAz->isChecked())
        c << repCheckText("xDateRec >= :Ar_RecDateAz");
    if (cbRecTa->isChecked())
        c << repCheckText("xDateRec < :Ar_RecDateTa");
    // Both amount bounds are inclusive; with 100 to 500 ticked, a cheque of exactly 500 is kept.
    // DecimalLiteral turns the box text into the number written into the statement.
    if (cbAmountAz->isChecked())
        c << repCheckText("(xAmount >= ") + DecimalLiteral(edAmountAz->text()) + repCheckText(")");
    if (cbAmountTa->isChecked())
        c << repCheckText("(xAmount <= ") + DecimalLiteral(edAmountTa->text()) + repCheckText(")");
    return c;
}

void TFrmSalRepCheck::bindParams()
{
    query()->setParam(repCheckText("Ar_xYear_Ref"), LoginContext().YearId);
    // Each date becomes midnight of that day plus plus days. With "to" set to the 10th, the bound
    // is 00:00 on the 11th, so under < a cheque dated any time on the 10th is kept. "From" the
    // 10th binds 00:00 on the 10th itself.
    auto dayStart = [](TDateEdit *e, int plus) { return QDateTime(e->dateValue().date().addDays(plus), QTime(0, 0)); };
    // Each parameter is set only when its tickbox is ticked, exactly when conditions adds the
    // clause naming it.
    if (cbDueAz->isChecked())
        query()->setParam(repCheckText("Ar_CheckDateAz"), dayStart(edDueAz, 0));
    if (cbDueTa->isChecked())
        query()->setParam(repCheckText("Ar_CheckDateTa"), dayStart(edDueTa, 1));
    if (cbRecAz->isChecked())
        query()->setParam(repCheckText("Ar_RecDateAz"), dayStart(edRecAz, 0));
    if (cbRecTa->isChecked())
        query()->setParam(repCheckText("Ar_RecDateTa"), dayStart(edRecTa, 1));
}

void TFrmSalRepCheck::PrintList()
{
    TReport report;
    PrepareReport(&report);
    report.showPreview(this, true);
}

void TFrmSalRepCheck::PrepareReport(TReport *report)
{
    // The report reads the same query object the list shows, so it prints the rows under the same
    // filters.
    report->addDataset(repCheckText("FrxReport"), query());
    report->addDataset(repCheckText("FrxCenter"), CenterQuery(report));
    report->loadTemplate(repCheckText("SalCheckReport.fr3"));
    FillReportHeader(report);
    // An unticked bound leaves its object as designed.
    if (cbDueAz->isChecked())
        report->setText(repCheckText("m_DateAzResid"), edDueAz->text());
    if (cbDueTa->isChecked())
        report->setText(repCheckText("m_DateTaResid"), edDueTa->text());
    if (cbRecAz->isChecked())
        report->setText(repCheckText("m_DateAz"), edRecAz->text());
    if (cbRecTa->isChecked())
        report->setText(repCheckText("m_DateTa"), edRecTa->text());
    if (cbAmountAz->isChecked())
        report->setText(repCheckText("m_PayAz"), edAmountAz->text());
    if (cbAmountTa->isChecked())
        report->setText(repCheckText("m_PayTa"), edAmountTa->text());
    // The status title is always written, index 0 included.
    report->setText(repCheckText("m_Status"), StatusTitle(cbStatus->currentIndex()));
}
