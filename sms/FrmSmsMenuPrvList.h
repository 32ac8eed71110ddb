#pragma once
#include "FrmList.h"

// The private reply menu: the items a member asks for after code and password.
class TFrmSmsMenuPrvList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmSmsMenuPrvList(QWidget *parent = nullptr);

    void NInsertClick() override;
    void NEditClick() override;
};
