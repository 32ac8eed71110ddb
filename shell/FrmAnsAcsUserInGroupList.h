#pragma once
#include "FrmList.h"

// Every membership of a user in a group (qrUserInGrp). Ins and F12 open the
// assignment window TFrmAnsAcsUserInGroupDef; memberships are not deleted
// here but moved out there.
class TFrmAnsAcsUserInGroupList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsAcsUserInGroupList(QWidget *parent = nullptr);

    void NInsertClick() override;
    void NEditClick() override;
    void NDeleteClick() override {}
};
