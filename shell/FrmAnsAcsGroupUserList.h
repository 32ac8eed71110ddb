#pragma once
#include "FrmList.h"

// The user groups (qrGroupUser). Ins and F12 open TFrmAnsAcsGroupUserDef on
// the shared row; Ctrl+D deletes the marked groups with their memberships
// and own grants (one database routine each). Members keep the grants that
// were copied to them.
class TFrmAnsAcsGroupUserList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsAcsGroupUserList(QWidget *parent = nullptr);

    void NInsertClick() override;
    void NEditClick() override;
};
