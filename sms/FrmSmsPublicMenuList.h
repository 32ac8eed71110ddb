#pragma once
#include "FrmList.h"

// The public reply codes: a sender who texts a code gets its reply.
class TFrmSmsPublicMenuList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmSmsPublicMenuList(QWidget *parent = nullptr);

    void NInsertClick() override;
    void NEditClick() override;
};
