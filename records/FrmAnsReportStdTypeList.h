#pragma once
#include "FrmList.h"

// The kinds of daily report the office writes (Ans_ReportType).
class TFrmAnsReportStdTypeList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsReportStdTypeList(QWidget *parent = nullptr);

    void FormShow() override;
    void NInsertClick() override;
    void NEditClick() override;
};
