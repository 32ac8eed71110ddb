#pragma once
#include "FrmList.h"

class TAnsLevelCombo;

// Which staff member teaches which lesson in the class chosen down the
// school's structure above the list.
class TFrmAnsTeacherLessonList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsTeacherLessonList(QWidget *parent = nullptr);
    ~TFrmAnsTeacherLessonList() override;

    TAnsLevelCombo *dblShakheList = nullptr;
    TAnsLevelCombo *dblReshteList = nullptr;
    TAnsLevelCombo *dblPayeList = nullptr;
    TAnsLevelCombo *dblClassList = nullptr;

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;

private:
    void classMoved();

    bool m_shown = false;
    bool m_openedCenters = false;
};
