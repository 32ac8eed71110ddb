#pragma once
#include "FrmList.h"

class QPushButton;
class TAnsLevelCombo;

// The classes of a grade; the branch, major and grade are chosen above the
// list, and "..." beside them adds one. A class with members is not deleted.
class TFrmAnsClassList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsClassList(QWidget *parent = nullptr);

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void NDeleteClick() override;

    TAnsLevelCombo *cbShakhe = nullptr;
    TAnsLevelCombo *cbReshte = nullptr;
    TAnsLevelCombo *cbPaye = nullptr;
    QPushButton *btnNewShakhe = nullptr;
    QPushButton *btnNewReshte = nullptr;
    QPushButton *btnNewPaye = nullptr;

private:
    void openDefinition(bool insert);

    bool m_openedCenters = false;
};
