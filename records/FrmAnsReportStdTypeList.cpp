/*
 * Lists the report types of DMAnsMain->qrReportType with a check column. It opens
 * TFrmAnsReportStdTypeDef to add a type (true) or to change the current one (false). Deletion goes
 * through cmOneDel, which removes one row by its ReportType_Id.
 */
#include "FrmAnsReportStdTypeList.h"

#include "AnsMainDM.h"
#include "FrmAnsReportStdTypeDef.h"
#include "SqlCommand.h"

TFrmAnsReportStdTypeList::TFrmAnsReportStdTypeList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsReportStdTypeList"));
    setWindowTitle(QStringLiteral("ليست انواع گزارش دانش آموز"));
    resize(520, 420);
    setListQuery(DMAnsMain->qrReportType);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("ReportType")},
                   {QStringLiteral("انتخاب"), QStringLiteral("نوع گزارش")}, {6, 40});
    // A type that reports still use is refused by the reports' foreign key.
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_ReportType"), QStringLiteral("WHERE ReportType_Id = :Ar_RecSms_Ref")});
}

void TFrmAnsReportStdTypeList::FormShow()
{
    TFrmList::FormShow();
    KeyFieldName = QStringLiteral("ReportType_Id");
}

void TFrmAnsReportStdTypeList::NInsertClick()
{
    RunDefinition<TFrmAnsReportStdTypeDef>(true);
}

void TFrmAnsReportStdTypeList::NEditClick()
{
    RunDefinition<TFrmAnsReportStdTypeDef>(false);
}
