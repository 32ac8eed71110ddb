#include "FrmAnsRepKargoziniStd.h"

#include "DataSet.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAnsRepKargoziniStd::TFrmAnsRepKargoziniStd(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsRepKargoziniStd"));
    setWindowTitle(QStringLiteral("گزارش کارگزيني دانش آموزان"));
    HelpPage = QStringLiteral("Rep_KargoziniStd.html");
    auto *client = new QVBoxLayout(ClientPanel);
    auto *form = new QFormLayout;
    cbSort = new QComboBox(ClientPanel);
    cbSort->setObjectName(QStringLiteral("cbSort"));
    cbSort->addItems({QStringLiteral("نام کلاس ، نام خانوادگي"), QStringLiteral("نام خانوادگي ، نام کلاس")});
    form->addRow(QStringLiteral("مرتب سازي بر اساس :"), cbSort);
    client->addLayout(form);
    auto *buttons = new QHBoxLayout;
    BtnPrint = new QPushButton(QStringLiteral("چاپ"), ClientPanel);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnEdit = new QPushButton(QStringLiteral("ويرايش"), ClientPanel);
    BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnEdit);
    buttons->addStretch();
    client->addLayout(buttons);
    client->addStretch();
    connect(BtnPrint, &QPushButton::clicked, this, [this] {
        if (PrepareReport())
            ShowOrDesignReport(frxReport, this, false);
    });
    connect(BtnEdit, &QPushButton::clicked, this, [this] {
        if (PrepareReport())
            ShowOrDesignReport(frxReport, this, true);
    });
}

void TFrmAnsRepKargoziniStd::FormShow()
{
    TFrmListStd::FormShow();
    BtnEdit->setEnabled(LoginContext().IsAdmin != 0);
}

bool TFrmAnsRepKargoziniStd::PrepareReport()
{
    if (MarkedRows().isEmpty())
        return false;
    TKvpBusy busy(this);
    busy.setAnimationFile(QStringLiteral("DataLR.avi"));
    busy.setMessage1(QStringLiteral("لطفا كمي صبر كنيد ..."));
    busy.show();
    frxReport = new TReport(this);
    frxReport->loadTemplate(QStringLiteral("KargoziniStd"));
    const QString tail = QStringLiteral("Name, Code, Student_Id");
    bool ok = PrintSelectionQuery();
    if (ok)
        ok = SetOrderByLine(ownQuery(), cbSort->currentIndex() == 1 ? QStringLiteral("Family, ClassName, ") + tail
                                                                    : QStringLiteral("ClassName, Family, ") + tail);
    busy.close();
    if (!ok) {
        MessageDlgPersian(QString(), QStringLiteral("خطا در آماده سازي گزارش") + u'\n' + ownQuery()->lastError(), mbOK,
                          mtError);
        return false;
    }
    frxReport->addDataset(QStringLiteral("FrxStudent"), ownQuery());
    frxReport->addDataset(QStringLiteral("FrxCenter"), std::unique_ptr<TReportDataSource>(CurrentSchoolData()));
    return true;
}
