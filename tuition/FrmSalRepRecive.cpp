/*
 * Builds a receipts dialog with three tabs of one list class, each reading the year's cash
 * receipts, instalments or cheques joined to the student view. A tab's kind picks its SQL, its
 * grid columns, the label and column of its document-number filter, the date column its range acts
 * on, and its print template. conditions() turns the filter boxes into SQL tests, and bindParams()
 * supplies the year and, when the range is ticked, both date bounds. The dialog loads the first
 * tab on its first show, and after that it loads any tab the user switches to.
 */
#include "FrmSalRepRecive.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "Report.h"
#include "SalTools.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Every text here, Persian captions included, passes through this UTF-8 conversion.
QString repReciveText(const char *text) { return QString::fromUtf8(text); }

// Cheques read Sal_Check. Cash and instalments both read Sal_Liquid and differ only in the
// xIsLiquid test: exactly 1 for cash, and 0 or null for instalments. All three bind :Ar_xYear_Ref
// and sort by family, name and row.
QStringList tabSql(TSalReciveTab::Kind kind)
{
    if (kind == TSalReciveTab::Cheque)
        return {repReciveText("Select Check_Id, Student_Ref, Name, Family, xRow, xCheckNo, xCheckDate, xBankInfo, xAmount, xStatus,"),
                repReciveText("       xDateRec, xComment, xNumberHesab, ClassName, Code"),
                repReciveText("  From Sal_Check, vwStudentList"),
                repReciveText(" Where xYear_Ref = :Ar_xYear_Ref AND Student_Ref = Student_Id"),
                repReciveText(" Order By Family, Name, xRow")};
    // xIsPayedDesc gives a text only for 0 and 1, so any other value shows as null. The coalesce
    // in the instalment test lets a row with no xIsLiquid set show as an instalment.
    return {repReciveText("Select xRow, xAmount, xDateLiquid, xDateRec, xComment, xDocNo, Name, Family, ClassName, xIsPayed,"),
            repReciveText("       Case xIsPayed When 0 then 'خير' When 1 then 'بلي' End xIsPayedDesc, Code"),
            repReciveText("  From Sal_Liquid, vwStudentList"),
            repReciveText(" Where ") + (kind == TSalReciveTab::Cash ? repReciveText("xIsLiquid = 1") : repReciveText("coalesce(xIsLiquid, 0) = 0"))
                + repReciveText(" AND Student_Ref = Student_ID AND xYear_Ref = :Ar_xYear_Ref"),
            repReciveText(" Order By Family, Name, xRow")};
}
}

TSalReciveTab::TSalReciveTab(Kind kind, QWidget *parent)
    : TSalReportList(parent, tabSql(kind)), m_kind(kind)
{
    // Makes the list a plain child widget so it can sit inside a tab page instead of opening as
    // its own window.
    setWindowFlags(Qt::Widget);
    const bool cheque = kind == Cheque;
    edCode = addBox("edCode", repReciveText("شماره دانش آموزي :"), 0, 0);
    edName = addBox("edName", repReciveText("نام :"), 0, 2);
    edFamily = addBox("edFamily", repReciveText("نام خانوادگي :"), 0, 4);
    edClass = addBox("edClass", repReciveText("کلاس :"), 1, 0);
    edAmount = addBox("edAmount", repReciveText("مبلغ :"), 1, 2);
    // The sixth box filters xCheckNo on the cheque tab and xDocNo on the others, and conditions()
    // picks the same column by kind.
    edDocNo = addBox("edDocNo", cheque ? repReciveText("شماره چک :") : repReciveText("شماره سند :"), 1, 4);
    cbRange = addTick("cbRange", repReciveText("محدوده تاريخ"), 2, 0);
    edDateAz = addDate("edDateAz", 2, 1);
    filters()->addWidget(new QLabel(repReciveText("تـــا"), this), 2, 2);
    edDateTa = addDate("edDateTa", 2, 3);
    BtnPrint = new QPushButton(repReciveText("چاپ گزارش"), this);
    BtnPrint->setObjectName(repReciveText("BtnPrint"));
    // Keeps the print button from becoming the default button that Enter presses while typing in a
    // filter box.
    BtnPrint->setAutoDefault(false);
    filters()->addWidget(BtnPrint, 2, 5);
    connect(BtnPrint, &QPushButton::clicked, this, &TSalReciveTab::PrintList);

    // The first list holds field names and the second holds their captions, in the same order. The
    // date columns to format follow the kind.
    if (cheque) {
        setColumns({repReciveText("Code"), repReciveText("Name"), repReciveText("Family"), repReciveText("ClassName"), repReciveText("xAmount"), repReciveText("xCheckNo"), repReciveText("xStatus"),
                    repReciveText("xBankInfo"), repReciveText("xCheckDate"), repReciveText("xDateRec")},
                   {repReciveText("کد دانش آموزي"), repReciveText("نام"), repReciveText("نام خانوادگي"), repReciveText("کلاس"), repReciveText("مبلغ چک"), repReciveText("شماره چک"),
                    repReciveText("وضعيت چک"), repReciveText("بانک"), repReciveText("تاريخ سررسيد چک"), repReciveText("تاريخ دريافت چک")});
        SalFormatDates(model(), {repReciveText("xCheckDate"), repReciveText("xDateRec")});
    } else if (kind == Cash) {
        setColumns({repReciveText("Code"), repReciveText("Name"), repReciveText("Family"), repReciveText("ClassName"), repReciveText("xAmount"), repReciveText("xDocNo"), repReciveText("xDateRec"),
                    repReciveText("xComment")},
                   {repReciveText("شماره دانش آموزي"), repReciveText("نام"), repReciveText("نام خانوادگي"), repReciveText("کلاس"), repReciveText("مبلغ"), repReciveText("شماره سند"),
                    repReciveText("تاريخ دريافت"), repReciveText("توضيحات")});
        SalFormatDates(model(), {repReciveText("xDateRec")});
    } else {
        setColumns({repReciveText("Code"), repReciveText("Name"), repReciveText("Family"), repReciveText("ClassName"), repReciveText("xAmount"), repReciveText("xDateLiquid"), repReciveText("xDateRec"),
                    repReciveText("xIsPayedDesc"), repReciveText("xDocNo"), repReciveText("xComment")},
                   {repReciveText("شماره دانش آموزي"), repReciveText("نام"), repReciveText("نام خانوادگي"), repReciveText("کلاس"), repReciveText("مبلغ قسط"), repReciveText("تاريخ سررسيد قسط"),
                    repReciveText("تاريخ واقعي دريافت"), repReciveText("دريافت شد"), repReciveText("شماره سند"), repReciveText("توضيحات")});
        SalFormatDates(model(), {repReciveText("xDateLiquid"), repReciveText("xDateRec")});
    }
    SalFormatAmounts(model(), {repReciveText("xAmount")});
    // The Code column is shown through MemberCodeText, not as the raw stored value.
    model()->setFormatter(repReciveText("Code"), [](const QVariant &v) -> QVariant { return MemberCodeText(v); });
}

// Builds one condition per filter box, plus the date range when ticked. The range is half-open:
// for days 1 to 10, bindParams sets DateAz to day 1 at 00:00 and DateTa to day 11 at 00:00, so a
// row at 15:30 on day 10 still counts.
QStringList TSalReciveTab::conditions() const
{
    QStringList c{CodeCondition(repReciveText("Code"), edCode->text()), TextCondition(repReciveText("Name"), edName->text()),
                  TextCondition(repReciveText("Family"), edFamily->text()), TextCondition(repReciveText("ClassName"), edClass->text()),
                  AmountCondition(repReciveText("xAmount"), edAmount->text()),
                  TextCondition(m_kind == Cheque ? repReciveText("xCheckNo") : repReciveText("xDocNo"), edDocNo->text())};
    if (cbRange->isChecked()) {
        // Cash ranges over the receipt date, instalments over xDateLiquid, and cheques over
        // xCheckDate.
        const QString column = m_kind == Cash ? repReciveText("xDateRec") : m_kind == Instalment ? repReciveText("xDateLiquid") : repReciveText("xCheckDate");
        c << column + repReciveText(" >= :Ar_DateAz AND ") + column + repReciveText(" < :Ar_DateTa");
    }
    return c;
}

void TSalReciveTab::bindParams()
{
    query()->setParam(repReciveText("Ar_xYear_Ref"), LoginContext().YearId);
    // The date parameters are bound only when the same box that adds their placeholders in
    // conditions() is checked, so the two tests must stay in step.
    if (cbRange->isChecked()) {
        // From the first moment of the first day to the first moment after the last.
        query()->setParam(repReciveText("Ar_DateAz"), QDateTime(edDateAz->dateValue().date(), QTime(0, 0)));
        query()->setParam(repReciveText("Ar_DateTa"), QDateTime(edDateTa->dateValue().date().addDays(1), QTime(0, 0)));
    }
}

void TSalReciveTab::PrintList()
{
    // The report lives on the stack and is destroyed when the preview call returns.
    TReport report;
    PrepareReport(&report);
    report.showPreview(this, true);
}

void TSalReciveTab::PrepareReport(TReport *report)
{
    // The cheque template expects its list under FrxCheckList, and the other two under FrxReport.
    // The query is passed as it stands, with no refresh here.
    report->addDataset(m_kind == Cheque ? repReciveText("FrxCheckList") : repReciveText("FrxReport"), query());
    report->addDataset(repReciveText("FrxCenter"), CenterQuery(report));
    report->loadTemplate(m_kind == Cash ? repReciveText("SalNaghdList.fr3") : m_kind == Instalment ? repReciveText("SalAghsadList.fr3")
                                                                                     : repReciveText("SalCheckList.fr3"));
    FillReportHeader(report);
    const bool range = cbRange->isChecked();
    // Without a range, both date fields print a fixed "no range" text instead of the edits'
    // values.
    report->setText(repReciveText("m_DateAz"), range ? edDateAz->text() : repReciveText("فاقد محدوده"));
    report->setText(repReciveText("m_DateTa"), range ? edDateTa->text() : repReciveText("فاقد محدوده"));
}

TFrmSalRepRecive::TFrmSalRepRecive(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(repReciveText("FrmSalRepRecive"));
    setWindowTitle(repReciveText("گزارش جامع دريافتي ها"));
    // The dialog is laid out right to left for the Persian captions.
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1100, 650);
    auto *v = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(repReciveText("PageControl1"));
    // Tabs are added in the Kind order Cash, Instalment, Cheque, and every page is a
    // TSalReciveTab, which the cast in the currentChanged handler relies on.
    TabCash = new TSalReciveTab(TSalReciveTab::Cash, PageControl1);
    TabInstalment = new TSalReciveTab(TSalReciveTab::Instalment, PageControl1);
    TabCheque = new TSalReciveTab(TSalReciveTab::Cheque, PageControl1);
    TabCash->setObjectName(repReciveText("TabCash"));
    TabInstalment->setObjectName(repReciveText("TabInstalment"));
    TabCheque->setObjectName(repReciveText("TabCheque"));
    PageControl1->addTab(TabCash, repReciveText("دريافتي هاي نقد"));
    PageControl1->addTab(TabInstalment, repReciveText("دريافتي هاي اقساط"));
    PageControl1->addTab(TabCheque, repReciveText("دريافتي هاي چک"));
    v->addWidget(PageControl1);
    // addTab on an empty tab widget already emits currentChanged(0) during construction, and
    // m_shown keeps that from loading data before the dialog is visible.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_shown)
            static_cast<TSalReciveTab *>(PageControl1->widget(index))->Refresh();
    });
}

void TFrmSalRepRecive::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // On the first show only: setCurrentIndex(0) on an index that is already 0 emits no signal, so
    // the cash tab is refreshed directly. Later shows keep what was loaded.
    if (!m_shown) {
        m_shown = true;
        PageControl1->setCurrentIndex(0);
        TabCash->Refresh();
    }
}
