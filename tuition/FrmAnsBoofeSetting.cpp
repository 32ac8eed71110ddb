/*
 * Opens the canteen receipt template in the report designer over a sample of receipts joined to
 * the student list. The designer gets real field names and one row to lay out. The constructor
 * only prepares the sample query and the button. The query is open only for the length of one
 * design session, and an audit entry is written before the designer opens.
 */
#include "FrmAnsBoofeSetting.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "Report.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString settingText(const char *text) { return QString::fromUtf8(text); }
}

// Each column is aliased, so the template sees these exact names, for example fishdate_shamsi and
// rooz. TOP 1 with the order by Fish_ID keeps the sample to the first receipt.
QStringList TFrmAnsBoofeSetting::SampleSql()
{
    return {settingText("Select TOP 1 f.Fish_ID AS fish_Id, f.FishDate AS fishDate,"),
            settingText("       Str_MiladiToShamsiStr(f.FishDate) AS fishdate_shamsi,"),
            settingText("       Str_MiladiToShamsiStr(f.xDate) AS xDate_shamsi, f.xDate, f.xPrint,"),
            settingText("       Jeton_DayName(f.FishDate) AS rooz, v.*"),
            settingText("  From Ans_BoofeFishes f Join vwStudentList v On v.Student_Id = f.Student_ID"),
            settingText(" Order By f.Fish_ID")};
}

TFrmAnsBoofeSetting::TFrmAnsBoofeSetting(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(settingText("FrmAnsBoofeSetting"));
    setWindowTitle(settingText("تنظيمات بوفه"));
    setLayoutDirection(Qt::RightToLeft);
    resize(300, 120);
    qrSample = new TDataSet(this);
    qrSample->setObjectName(settingText("qrSample"));
    qrSample->setSql(SampleSql());
    BtnDesign = new QPushButton(settingText("طراحي فيش"), this);
    BtnDesign->setObjectName(settingText("BtnDesign"));
    BtnDesign->setAutoDefault(false);
    auto *v = new QVBoxLayout(this);
    v->addWidget(BtnDesign);
    v->addStretch(1);
    connect(BtnDesign, &QPushButton::clicked, this, &TFrmAnsBoofeSetting::BtnDesignClick);
}

void TFrmAnsBoofeSetting::BtnDesignClick()
{
    // Closing before opening makes every click read the sample again instead of reusing a result
    // left from an earlier session.
    qrSample->close();
    qrSample->open();
    TReport report;
    report.addDataset(settingText("FrxReport"), qrSample);
    report.loadTemplate(settingText("BoofeFish.fr3"));
    // The audit entry is skipped when the data module does not exist, and the designer still
    // opens.
    if (DMAnsMain)
        DMAnsMain->WriteAuditLog(settingText("فيش بوفه"));
    report.design(this);
    qrSample->close();
}
