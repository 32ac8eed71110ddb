/*
 * Lists the students of the login's centre from the student view by region and address, with
 * filters on code, name, family, class, region, address and whether they want the service. The
 * constructor builds the filter boxes, buttons and grid columns. bindParams() binds the centre,
 * conditions() adds one test per box and the service choice, and the first show runs a single
 * Refresh. Printing reruns the query and hands it to a template, and export writes the grid to a
 * SYLK file and opens it.
 */
#include "FrmSalRepService.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "GridExport.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "Report.h"
#include "ShellOpen.h"
#include "SysUtil.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>

namespace {
QString serviceText(const char *text) { return QString::fromUtf8(text); }
}

// Students with no region sort first (NULLS FIRST), then by family and name.
TFrmSalRepService::TFrmSalRepService(QWidget *parent)
    : TSalReportList(parent, {serviceText("Select * From vwStudentList"),
                              serviceText(" Where Center_Id = :Ar_Center_Ref"),
                              serviceText(" Order By Section_Ref NULLS FIRST, Family, Name")})
{
    setObjectName(serviceText("FrmSalRepService"));
    setWindowTitle(serviceText("گزارش منطقه بندي دانش آموزان - تعيين خط سرويس"));
    resize(1000, 650);
    edCode = addBox("edCode", serviceText("کد دانش آموزي :"), 0, 0);
    edName = addBox("edName", serviceText("نام :"), 0, 2);
    edFamily = addBox("edFamily", serviceText("نام خانوادگي :"), 0, 4);
    edClass = addBox("edClass", serviceText("کلاس :"), 1, 0);
    edSection = addBox("edSection", serviceText("منطقه :"), 1, 2);
    edAddress = addBox("edAddress", serviceText("آدرس :"), 1, 4);
    // Index 0 shows everyone, 1 those who want the service, and 2 those who don't. conditions()
    // and StatusTitle read the same index.
    cbService = addChoice("cbService", serviceText("وضعيت"),
                          {serviceText("نمايش همه"), serviceText("دانش آموزاني که سرويس مي خواهند"), serviceText("دانش آموزاني که سرويس نمي خواهند")},
                          2, 0);
    BtnPrint = new QPushButton(serviceText("چاپ گزارش"), this);
    BtnPrint->setObjectName(serviceText("BtnPrint"));
    BtnExcel = new QPushButton(serviceText("خروجي اکسل"), this);
    BtnExcel->setObjectName(serviceText("BtnExcel"));
    // Neither button becomes the default button that Enter presses in a filter box.
    for (QPushButton *b : {BtnPrint, BtnExcel})
        b->setAutoDefault(false);
    filters()->addWidget(BtnPrint, 2, 4);
    filters()->addWidget(BtnExcel, 2, 5);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmSalRepService::PrintList);
    connect(BtnExcel, &QPushButton::clicked, this, &TFrmSalRepService::ExportSylk);
    setColumns({serviceText("Code"), serviceText("Name"), serviceText("Family"), serviceText("ClassName"), serviceText("Section_Ref"), serviceText("Address")},
               {serviceText("کد دانش آموزي"), serviceText("نام"), serviceText("نام خانوادگي"), serviceText("کلاس"), serviceText("منطقه"), serviceText("آدرس")});
    model()->setFormatter(serviceText("Code"), [](const QVariant &v) -> QVariant { return MemberCodeText(v); });
}

// The view holds only active students, whatever their tuition or year.
void TFrmSalRepService::bindParams()
{
    query()->setParam(serviceText("Ar_Center_Ref"), LoginContext().CenterId);
}

void TFrmSalRepService::showEvent(QShowEvent *event)
{
    // Only the first show loads the list; later shows keep the rows already read.
    TSalReportList::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        Refresh();
    }
}

QStringList TFrmSalRepService::conditions() const
{
    QStringList c{CodeCondition(serviceText("Code"), edCode->text()), TextCondition(serviceText("Name"), edName->text()),
                  TextCondition(serviceText("Family"), edFamily->text()), TextCondition(serviceText("ClassName"), edClass->text()),
                  TextCondition(serviceText("Section_Ref"), edSection->text()), TextCondition(serviceText("Address"), edAddress->text())};
    // coalesce counts a null WantService as 0, so such a student appears under choice 2 and never
    // under choice 1. Choice 0 adds no test.
    if (cbService->currentIndex() == 1)
        c << serviceText("coalesce(WantService, 0) = 1");
    else if (cbService->currentIndex() == 2)
        c << serviceText("coalesce(WantService, 0) = 0");
    return c;
}

QString TFrmSalRepService::StatusTitle(int choice)
{
    // Any index other than 1 or 2, including -1 for an empty combo, prints the "all" title.
    switch (choice) {
    case 1: return serviceText("دانش آموزاني که سرويس ميخواهد");
    case 2: return serviceText("دانش آموزاني که سرويس نمي خواهند");
    default: return serviceText("همه");
    }
}

void TFrmSalRepService::PrintList()
{
    TReport report;
    report.loadTemplate(serviceText("SalStdService.fr3"));
    // Reruns the list so the report reads the query with the current filters.
    Refresh();
    report.addDataset(serviceText("FrxReport"), query());
    report.addDataset(serviceText("FrxCenter"), CenterQuery(&report));
    FillReportHeader(&report);
    report.setText(serviceText("m_Status"), StatusTitle(cbService->currentIndex()));
    report.showPreview(this, true);
}

// The file name is fixed, so each export overwrites the previous one.
QString TFrmSalRepService::ExportSylk()
{
    const QString folder = GetTempDir();
    const QString path = folder + serviceText("Tavilo.slk");
    QString error;
    // When the temp folder is empty, writeFile is never called and error stays empty, so the log
    // line carries no detail.
    if (folder.isEmpty()
        || !GridExport::writeFile(path, GridExport::toSylk(GridExport::collect(grid(), windowTitle())), &error)) {
        qWarning().noquote() << "region export:" << error;
        MessageDlgPersian(QString(), serviceText("خطا در انجام عمليات"), mbOK, mtError);
        return QString();
    }
    ShellOpen::openFile(path);
    return path;
}
