#pragma once
#include "FrmList.h"

class QAction;
class TAnsLevelCombo;

// TFrmAnsActiveAzmoonList: the four exams each class of a grade announces
// on the telephone, on the central module's class list. Delete empties the
// focused exam slot of the current class; the copy command gives the current
// class's four slots to every other class of the same school.
class TFrmAnsActiveAzmoonList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsActiveAzmoonList(QWidget *parent = nullptr);
    ~TFrmAnsActiveAzmoonList() override;

    TAnsLevelCombo *cbShakhe = nullptr;
    TAnsLevelCombo *cbReshte = nullptr;
    TAnsLevelCombo *cbPaye = nullptr;
    QAction *NCopyToCenter = nullptr;

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override {}
    void NEditClick() override;
    void NDeleteClick() override;
    void NCopyToCenterClick();

private:
    bool m_shown = false;
    bool m_openedCenters = false;
};
