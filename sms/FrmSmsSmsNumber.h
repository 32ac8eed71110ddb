#pragma once
#include "FrmList.h"

// The dedicated line; the SMS server sends from one line only, so the list
// keeps at most one row.
class TFrmSmsSmsNumber : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmSmsSmsNumber(QWidget *parent = nullptr);

    void NInsertClick() override;
    void NEditClick() override;
    void FormShow() override;
};
