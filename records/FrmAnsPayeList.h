#pragma once
#include "FrmList.h"

class QPushButton;
class TAnsLevelCombo;

// The grades of a major; the branch and major are chosen above the list, and
// "..." beside them adds a branch or a major.
class TFrmAnsPayeList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsPayeList(QWidget *parent = nullptr);

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void NDeleteClick() override;

    TAnsLevelCombo *cbShakhe = nullptr;
    TAnsLevelCombo *cbReshte = nullptr;
    QPushButton *btnNewShakhe = nullptr;
    QPushButton *btnNewReshte = nullptr;

private:
    void openDefinition(bool insert);

    bool m_openedCenters = false;
};
