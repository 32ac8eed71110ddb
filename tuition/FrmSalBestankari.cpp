/*
 * Creditor report on the same pattern as the debtor report. On the first show, Sal_BuildBestan
 * fills the work table Sal_Bestan for the login year. TSalReportList then lists its rows, filtered
 * by conditions() and ordered by largest credit. Bestan_Desc shows a negative balance as 0, while
 * the amount filters test the raw Bestan. There are no totals and no tick column, only printing.
 */
#include "FrmSalBestankari.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmSalBedehi.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "Report.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
QString bestanText(const char *text) { return QString::fromUtf8(text); }
}

// Bestan_Desc clamps only what is shown: Bestan -250 displays as 0 and 400 displays as 400. The
// ordering uses the raw Bestan.
TFrmSalBestankari::TFrmSalBestankari(QWidget *parent)
    : TSalReportList(parent, {bestanText("Select *, Case When Bestan < 0 Then 0 Else Bestan End Bestan_Desc"),
                              bestanText("  From Sal_Bestan Where 1=1 Order By Bestan Desc, Family, Name")})
{
    setObjectName(bestanText("FrmSalBestankari"));
    setWindowTitle(bestanText("گزارش بستانکاري دانش آموزان"));
    resize(950, 600);
    edCode = addBox("edCode", bestanText("کد دانش آموزي :"), 0, 0);
    edName = addBox("edName", bestanText("نام :"), 0, 2);
    edFamily = addBox("edFamily", bestanText("نام خانوادگي :"), 0, 4);
    edClass = addBox("edClass", bestanText("کلاس :"), 0, 6);
    edAmountAz = addBox("edAmountAz", bestanText("ميزان بستانکاري از مبلغ"), 1, 0);
    edAmountTa = addBox("edAmountTa", bestanText("تا مبلغ"), 1, 2);
    setColumns({bestanText("Code"), bestanText("Name"), bestanText("Family"), bestanText("ClassName"), bestanText("SumSal"), bestanText("Pardakhti"), bestanText("Bestan_Desc")},
               {bestanText("کد دانش آموزي"), bestanText("نام"), bestanText("نام خانوادگي"), bestanText("کلاس"), bestanText("کل مبلغ شهريه"), bestanText("کل مبلغ پرداختي"),
                bestanText("مانده بستانکاري")});
    model()->setFormatter(bestanText("Code"), [](const QVariant &v) -> QVariant { return MemberCodeText(v); });
    for (const char *f : {"SumSal", "Pardakhti", "Bestan_Desc"})
        model()->setFormatter(bestanText(f), [](const QVariant &v) -> QVariant { return SalExactAmountText(v); });
    BtnPrint = new QPushButton(bestanText("چاپ گزارش"), this);
    BtnPrint->setObjectName(bestanText("BtnPrint"));
    BtnPrint->setAutoDefault(false);
    static_cast<QVBoxLayout *>(layout())->addWidget(BtnPrint, 0, Qt::AlignLeft);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmSalBestankari::PrintList);
}

int TFrmSalBestankari::BuildCreditorList(int yearId)
{
    QSqlQuery q;
    q.prepare(bestanText("SELECT Sal_BuildBestan(?)"));
    q.addBindValue(yearId);
    // If the statement fails or returns no row, the result is -1, and showEvent reports an error.
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

void TFrmSalBestankari::showEvent(QShowEvent *event)
{
    TSalReportList::showEvent(event);
    // The build runs once per form instance, even if it failed.
    if (!m_built) {
        m_built = true;
        if (BuildCreditorList(LoginContext().YearId) < 0)
            MessageDlgPersian(QString(), bestanText("خطا در انجام عمليات"), mbOK, mtError);
        Refresh();
    }
}

bool TFrmSalBestankari::Refresh()
{
    // The short-circuit keeps the base query off the work table until the build has run.
    return m_built && TSalReportList::Refresh();
}

QStringList TFrmSalBestankari::conditions() const
{
    QStringList c{CodeCondition(bestanText("Code"), edCode->text()), TextCondition(bestanText("Name"), edName->text()),
                  TextCondition(bestanText("Family"), edFamily->text()), TextCondition(bestanText("ClassName"), edClass->text())};
    // The range tests raw Bestan. A range from 0 to 100 leaves out a row with Bestan -50, even
    // though that row shows 0.
    if (!edAmountAz->text().trimmed().isEmpty())
        c << bestanText("Bestan >= ") + DecimalLiteral(edAmountAz->text());
    if (!edAmountTa->text().trimmed().isEmpty())
        c << bestanText("Bestan <= ") + DecimalLiteral(edAmountTa->text());
    return c;
}

void TFrmSalBestankari::PrintList()
{
    TReport report;
    report.addDataset(bestanText("FrxReport"), query());
    // The center query is created with the report as its argument, and the template reads it as
    // FrxCenter.
    report.addDataset(bestanText("FrxCenter"), CenterQuery(&report));
    report.loadTemplate(bestanText("SalBestanList.fr3"));
    FillReportHeader(&report);
    report.showPreview(this, true);
}
