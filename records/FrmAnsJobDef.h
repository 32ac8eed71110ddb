#pragma once
#include "FrmListMain.h"

class TDataBinder;
class TKvpDBEdit;

// TFrmAnsJobDef: one job name of the list the member windows offer for the
// parents' and staff members' jobs (Str_Job, read through the central module's
// qrJobList). The member windows open it with Tag 0: it adds a new job on
// show and closes the job list when it closes, so the caller reopens it.
class TFrmAnsJobDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsJobDef(QWidget *parent = nullptr);

    TKvpDBEdit *DBEdit1 = nullptr;

    void FormShow() override;

private:
    TDataBinder *m_binder = nullptr;
};
