/*
 * Prints a sheet of the marked students with photo frames, from the ReportScanPicture template
 * loaded once in the constructor. Both buttons run PrepareReport first: Report shows the result,
 * and Edit opens the designer, which FormShow enables only for admins. PrepareReport reads the
 * marked students, orders them by family name and hands them to the report with the school's data.
 * While the report runs, each frxStudent record fills the StdImage photo when the check box is on.
 */
#include "FrmAnsRepScan.h"

#include "DataSet.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAnsRepScan::TFrmAnsRepScan(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsRepScan"));
    setWindowTitle(QStringLiteral("فرم خام جهت اسکن تصاوير دانش آموزان"));
    HelpPage = QStringLiteral("Rep_Scan.html");
    auto *client = new QVBoxLayout(ClientPanel);
    CheckBox1 = new QCheckBox(QStringLiteral("نمايش تصوير دانش آموز"), ClientPanel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    client->addWidget(CheckBox1);
    auto *buttons = new QHBoxLayout;
    BtnReport = new QPushButton(QStringLiteral("گزارش"), ClientPanel);
    BtnReport->setObjectName(QStringLiteral("BtnReport"));
    BtnEdit = new QPushButton(QStringLiteral("ويرايش"), ClientPanel);
    BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    buttons->addWidget(BtnReport);
    buttons->addWidget(BtnEdit);
    buttons->addStretch();
    client->addLayout(buttons);
    client->addStretch();
    frxReport = new TReport(this);
    frxReport->loadTemplate(QStringLiteral("ReportScanPicture"));
    connect(BtnReport, &QPushButton::clicked, this, [this] {
        if (PrepareReport())
            ShowOrDesignReport(frxReport, this, false);
    });
    connect(BtnEdit, &QPushButton::clicked, this, [this] {
        if (PrepareReport())
            ShowOrDesignReport(frxReport, this, true);
    });
    TReport *report = frxReport;
    // The handler captures this report and looks up the photo by the Code read from ownQuery();
    // with the box off, no photo is filled.
    connect(report, &TReport::beforeRecord, this, [this, report](const QString &dataset) {
        if (dataset.compare(QLatin1String("frxStudent"), Qt::CaseInsensitive) == 0 && CheckBox1->isChecked())
            FillMemberPhoto(report, QStringLiteral("StdImage"), ownQuery()->value(QStringLiteral("Code")));
    });
}

void TFrmAnsRepScan::FormShow()
{
    TFrmListStd::FormShow();
    BtnEdit->setEnabled(LoginContext().IsAdmin != 0);
}

bool TFrmAnsRepScan::PrepareReport()
{
    // With nothing marked, the office is warned and no report is prepared.
    if (MarkedRows().isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("دانش آموزي از ليست انتخاب نشده ! ..."), mbOK, mtWarning);
        return false;
    }
    if (!PrintSelectionQuery() || !SetOrderByLine(ownQuery(), StudentFamilyOrder())) {
        MessageDlgPersian(QString(), QStringLiteral("خطا در آماده سازي گزارش") + u'\n' + ownQuery()->lastError(), mbOK,
                          mtError);
        return false;
    }
    // The datasets are removed before being added again, so a second click does not register them
    // twice.
    frxReport->removeDataset(QStringLiteral("frxStudent"));
    frxReport->removeDataset(QStringLiteral("frxCenter"));
    frxReport->addDataset(QStringLiteral("frxStudent"), ownQuery());
    frxReport->addDataset(QStringLiteral("frxCenter"), std::unique_ptr<TReportDataSource>(CurrentSchoolData()));
    frxReport->setText(QStringLiteral("mDate"), ServerDateText());
    FillEmblem(frxReport, QStringLiteral("ImageArm"));
    // With the box off, the photo frame is hidden as well, which matches the handler leaving
    // photos empty.
    frxReport->setVisible(QStringLiteral("StdImage"), CheckBox1->isChecked());
    return true;
}
