#pragma once
#include "FrmList.h"
#include "SearchedQuery.h"

class TAnsLevelCombo;
class TKvpEditBox;

// The lessons of the grade chosen in the three combos above the list, found
// by the beginning of their code or name. Ins and F12 open the assignment
// window of that grade.
class TFrmAnsLessonList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsLessonList(QWidget *parent = nullptr);

    TAnsLevelCombo *cbShakhe = nullptr;
    TAnsLevelCombo *cbReshte = nullptr;
    TAnsLevelCombo *cbPaye = nullptr;
    TKvpEditBox *SrchCode = nullptr;
    TKvpEditBox *SrchName = nullptr;

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void NDeleteClick() override;
    void SrchCodeChange();

private:
    void openAssignment();
    void gradeMoved();

    TSearchedQuery m_search;
    bool m_openedCenters = false;
};
