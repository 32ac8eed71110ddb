#pragma once
#include "FrmList.h"

// The default texts the senders offer in their lookups.
class TFrmSmsDefaultSmsList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmSmsDefaultSmsList(QWidget *parent = nullptr);

    void NInsertClick() override;
    void NEditClick() override;
};
