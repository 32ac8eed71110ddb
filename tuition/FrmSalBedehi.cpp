/*
 * Debt report over the work table Sal_Bedehi. Sal_BuildBedehi fills that table once, on the first
 * show. After that, TSalReportList lists the rows, filtered by the conditions built from the boxes
 * and ticks. Refresh reruns the base list and then queries the totals with the same non-empty
 * conditions, so the totals follow the filters. Every amount is formatted by SalExactAmountText.
 * Printing passes the current query and a center query to a report. SMS hands the ticked students'
 * ids to TFrmSalSMSBedehi.
 */
#include "FrmSalBedehi.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmSalSMSBedehi.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "Report.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString bedehiText(const char *text) { return QString::fromUtf8(text); }
}

QString SalExactAmountText(const QVariant &value)
{
    // A null or invalid value shows as an empty cell, not as 0.
    if (value.isNull() || !value.isValid())
        return QString();
    // A number read as double prints without exponent; a numeric read as
    // text (the totals) keeps every digit it has.
    QString t = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', 4)
                                                     : value.toString().trimmed();
    const bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    QString whole = t.section(u'.', 0, 0);
    QString fraction = t.section(u'.', 1);
    // Trailing zeros go, so "100.000" ends as "100" with no point.
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    // Commas are inserted from the right, so the earlier positions are still valid. For "1234567":
    // i=4 gives "1234,567", then i=1 gives "1,234,567".
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    // A negative zero such as "-0.00" prints as "0" without a minus sign.
    const bool zero = whole == u"0" && fraction.isEmpty();
    return (negative && !zero ? bedehiText("-") : QString()) + whole + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

TFrmSalBedehi::TFrmSalBedehi(QWidget *parent)
    : TSalReportList(parent, {bedehiText("Select * From Sal_Bedehi Where 1=1 Order By Family, Name")})
{
    setObjectName(bedehiText("FrmSalBedehi"));
    setWindowTitle(bedehiText("گزارش بدهي هاي دانش آموزان"));
    resize(1100, 650);
    edCode = addBox("edCode", bedehiText("کد دانش آموزي :"), 0, 0);
    edName = addBox("edName", bedehiText("نام :"), 0, 2);
    edFamily = addBox("edFamily", bedehiText("نام خانوادگي :"), 0, 4);
    edClass = addBox("edClass", bedehiText("کلاس :"), 0, 6);
    cbDebtors = addTick("cbDebtors", bedehiText("نمايش دانش آموزان بده کار  (دانش آموزان داراي بدهي نقد يا اقساط)"), 1, 0);
    filters()->addWidget(cbDebtors, 1, 0, 1, 4);
    cbSettled = addTick("cbSettled", bedehiText("دانش آموزان تسويه کرده"), 1, 4);
    edAmountAz = addBox("edAmountAz", bedehiText("ميزان بدهي کل از مبلغ"), 2, 0);
    edAmountTa = addBox("edAmountTa", bedehiText("تا مبلغ"), 2, 2);
    auto *note = new QLabel(bedehiText("توجه :") + u' ' + bedehiText("منظور از بدهي کل  مجموع بدهي نقد و اقساط مي باشد"), this);
    filters()->addWidget(note, 2, 4, 1, 4);

    model()->setCheckColumn(true);
    setColumns({bedehiText("Code"), bedehiText("Name"), bedehiText("Family"), bedehiText("ClassName"), bedehiText("SumSal"), bedehiText("BedehiAghsat"),
                bedehiText("CheckVosulNashode"), bedehiText("CheckVosulShode"), bedehiText("PayNaghd"), bedehiText("BedehiCol")},
               {bedehiText("کد دانش آموزي"), bedehiText("نام"), bedehiText("نام خانوادگي"), bedehiText("کلاس"), bedehiText("کل مبلغ شهريه"), bedehiText("مبلغ بدهي اقساط"),
                bedehiText("چک هاي وصول نشده"), bedehiText("چک هاي وصول شده"), bedehiText("پرداخت نقدي"), bedehiText("مبلغ بدهي کل")});
    // The code column uses the member code format. Each amount column is formatted exactly, not by
    // the view's default number display.
    model()->setFormatter(bedehiText("Code"), [](const QVariant &v) -> QVariant { return MemberCodeText(v); });
    for (const char *f : {"SumSal", "BedehiAghsat", "CheckVosulNashode", "CheckVosulShode", "PayNaghd", "BedehiCol"})
        model()->setFormatter(bedehiText(f), [](const QVariant &v) -> QVariant { return SalExactAmountText(v); });

    // The totals of the rows the filters leave.
    // As text: the data layer reads numbers as doubles, and the school's
    // totals are shown to the last digit.
    m_totalSql = {bedehiText("Select sum(SumSal)::text SumSal, sum(PayNaghd)::text PayNaghd,"),
                  bedehiText("       sum(BedehiAghsat)::text BedehiAghsat, sum(CheckVosulNashode)::text CheckVosulNashode,"),
                  bedehiText("       sum(CheckVosulShode)::text CheckVosulShode,"),
                  bedehiText("       (sum(SumSal) - sum(CheckVosulShode) - sum(PayNaghd))::text BedehiCol"),
                  bedehiText("  From Sal_Bedehi Where 1=1")};
    // qrTotal always starts from m_totalSql, so conditions added by one Refresh do not carry over
    // to the next. BedehiCol here is computed from the sums. For example, SumSal 1000,
    // CheckVosulShode 300 and PayNaghd 200 give 500.
    qrTotal = new TDataSet(this);
    qrTotal->setObjectName(bedehiText("qrTotal"));
    qrTotal->setSql(m_totalSql);

    auto *bottom = new QWidget(this);
    auto *h = new QHBoxLayout(bottom);
    cbSelectAll = new QCheckBox(bedehiText("همه"), bottom);
    cbSelectAll->setObjectName(bedehiText("cbSelectAll"));
    h->addWidget(cbSelectAll);
    auto *totals = new QGroupBox(bedehiText("سرجمع ها"), bottom);
    auto *tg = new QGridLayout(totals);
    // Each total is a caption label plus a value label in the next grid column. The value label
    // first takes the caption as its object name.
    auto total = [&](QLabel *&value, const char *caption, int r, int c) {
        tg->addWidget(new QLabel(bedehiText(caption), totals), r, c);
        value = new QLabel(totals);
        value->setObjectName(QString::fromLatin1(caption));
        tg->addWidget(value, r, c + 1);
    };
    total(lbSumSal, "کل مبلغ شهريه: ", 0, 0);
    total(lbPayNaghd, "کل مبلغ پرداخت نقد :", 0, 2);
    total(lbAghsat, "کل مبلغ بدهي اقساط :", 0, 4);
    total(lbNashode, "چک هاي وصول نشده :", 1, 0);
    total(lbShode, "چک هاي وصول شده :", 1, 2);
    total(lbBedehi, "بدهي کل :", 1, 4);
    // The value labels' names set from their captions are replaced by these fixed names.
    lbSumSal->setObjectName(bedehiText("lbSumSal"));
    lbPayNaghd->setObjectName(bedehiText("lbPayNaghd"));
    lbAghsat->setObjectName(bedehiText("lbAghsat"));
    lbNashode->setObjectName(bedehiText("lbNashode"));
    lbShode->setObjectName(bedehiText("lbShode"));
    lbBedehi->setObjectName(bedehiText("lbBedehi"));
    h->addWidget(totals, 1);
    BtnPrint = new QPushButton(bedehiText("چاپ گزارش"), bottom);
    BtnPrint->setObjectName(bedehiText("BtnPrint"));
    BtnSms = new QPushButton(bedehiText("ارسال پيامک به انتخاب شده ها"), bottom);
    BtnSms->setObjectName(bedehiText("BtnSms"));
    for (QPushButton *b : {BtnPrint, BtnSms}) {
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    static_cast<QVBoxLayout *>(layout())->addWidget(bottom);

    // Ticking marks every row and unticking clears the marks. BtnSmsClick resets the box after it
    // sends.
    connect(cbSelectAll, &QCheckBox::clicked, this, [this](bool on) { on ? model()->markAll() : model()->clearMarks(); });
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmSalBedehi::PrintList);
    connect(BtnSms, &QPushButton::clicked, this, &TFrmSalBedehi::BtnSmsClick);
}

int TFrmSalBedehi::BuildDebtorList(int yearId)
{
    QSqlQuery q;
    // The year and a fixed status text are passed as bound values. The first column of the result
    // row is read as the student count.
    q.prepare(bedehiText("SELECT Sal_BuildBedehi(?, ?)"));
    q.addBindValue(yearId);
    q.addBindValue(bedehiText("وصول شده"));
    // If the statement fails or returns no row, the result is -1.
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

void TFrmSalBedehi::showEvent(QShowEvent *event)
{
    TSalReportList::showEvent(event);
    // m_built is set before the build, so a failed build is reported once and not retried while
    // this form lives. The list then refreshes anyway.
    if (!m_built) {
        m_built = true;
        if (BuildDebtorList(LoginContext().YearId) < 0)
            MessageDlgPersian(QString(), bedehiText("خطا در انجام عمليات"), mbOK, mtError);
        Refresh();
    }
}

QStringList TFrmSalBedehi::conditions() const
{
    // The helper conditions come back empty for empty boxes. Refresh skips empty entries for the
    // totals.
    QStringList c{CodeCondition(bedehiText("Code"), edCode->text()), TextCondition(bedehiText("Name"), edName->text()),
                  TextCondition(bedehiText("Family"), edFamily->text()), TextCondition(bedehiText("ClassName"), edClass->text())};
    // Ticking both boxes adds BedehiCol > 0 and BedehiCol <= 0. ANDed together, as the totals
    // query does, no row can pass both.
    if (cbDebtors->isChecked())
        c << bedehiText("BedehiCol > 0");
    if (cbSettled->isChecked())
        c << bedehiText("BedehiCol <= 0");
    // Both bounds are inclusive. From 1000 to 5000 gives BedehiCol >= 1000 and BedehiCol <= 5000.
    if (!edAmountAz->text().trimmed().isEmpty())
        c << bedehiText("BedehiCol >= ") + DecimalLiteral(edAmountAz->text());
    if (!edAmountTa->text().trimmed().isEmpty())
        c << bedehiText("BedehiCol <= ") + DecimalLiteral(edAmountTa->text());
    return c;
}

bool TFrmSalBedehi::Refresh()
{
    // Before the first show the work table has not been built, so Refresh does nothing and reports
    // failure.
    if (!m_built)
        return false;
    // The totals are queried even when the list refresh failed.
    const bool ok = TSalReportList::Refresh();
    qrTotal->close();
    qrTotal->setSql(m_totalSql);
    for (const QString &c : conditions())
        if (!c.isEmpty())
            AddWhereCondition(qrTotal, c, bedehiText("AND"));
    const bool totals = qrTotal->open();
    auto show = [&](QLabel *label, const char *field) {
        // If the totals query failed, every total label is blanked, not left with old values.
        label->setText(totals ? SalExactAmountText(qrTotal->value(bedehiText(field))) : QString());
    };
    show(lbSumSal, "SumSal");
    show(lbPayNaghd, "PayNaghd");
    show(lbAghsat, "BedehiAghsat");
    show(lbNashode, "CheckVosulNashode");
    show(lbShode, "CheckVosulShode");
    show(lbBedehi, "BedehiCol");
    // Returns true only when both the list and the totals opened.
    return ok && totals;
}

void TFrmSalBedehi::PrintList()
{
    TReport report;
    // The template reads the data sets by the names FrxReport and FrxCenter.
    TDataSet *center = CenterQuery(&report);
    report.addDataset(bedehiText("FrxReport"), query());
    report.addDataset(bedehiText("FrxCenter"), center);
    report.loadTemplate(bedehiText("SalBedehiList.fr3"));
    FillReportHeader(&report);
    report.showPreview(this, true);
}

void TFrmSalBedehi::BtnSmsClick()
{
    QList<int> ids;
    // Ids are read from the rows of the current query at the marked indexes. Marks are cleared
    // only once at least one id was found.
    for (int row : model()->markedRows())
        ids << query()->value(row, bedehiText("Student_ID")).toInt();
    if (ids.isEmpty()) {
        MessageDlgPersian(QString(), bedehiText("فردي جهت ارسال انتخاب نشده است"), mbOK, mtWarning);
        return;
    }
    model()->clearMarks();
    cbSelectAll->setChecked(false);
    TFrmSalSMSBedehi sms(this);
    sms.Students = ids;
    // The SMS dialog runs modally with its Students list set before exec.
    sms.exec();
}
