#pragma once
#include "FrmList.h"

// The schools (Ans_Center): the list of the station's schools, from which a
// school's definition window is opened.
class TFrmAnsCenterList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsCenterList(QWidget *parent = nullptr);

    void NInsertClick() override;
    void NEditClick() override;
    void NDeleteClick() override;

private:
    void openDefinition(bool insert);
};
