#pragma once
#include "FrmList.h"

// The half-year names (Ans_Term) that a school year can carry.
class TFrmAnsTermList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsTermList(QWidget *parent = nullptr);

    void NInsertClick() override;
    void NEditClick() override;
    void NDeleteClick() override;

private:
    void openDefinition(bool insert);
};
