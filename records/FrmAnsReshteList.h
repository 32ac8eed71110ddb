#pragma once
#include "FrmList.h"

class TAnsLevelCombo;

// The majors of a branch of the current school; the branch is chosen in the
// combo above the list.
class TFrmAnsReshteList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsReshteList(QWidget *parent = nullptr);

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void NDeleteClick() override;

    TAnsLevelCombo *cbShakhe = nullptr;

private:
    void openDefinition(bool insert);

    bool m_openedCenters = false;
};
