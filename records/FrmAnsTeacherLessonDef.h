#pragma once
#include "FrmListMain.h"

class QLabel;
class QPushButton;
class TQrSelector;

// One teacher's lesson in the current class: the lesson picked among the
// class's grade lessons, the teacher among the school's staff. Both are
// needed, and one teacher is named once for a lesson of a class; a second
// teacher for the same lesson is allowed.
class TFrmAnsTeacherLessonDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsTeacherLessonDef(QWidget *parent = nullptr);

    QPushButton *btnLesson = nullptr;
    QPushButton *btnTeacher = nullptr;
    QLabel *lbLessonName = nullptr;
    QLabel *lbTeacherName = nullptr;
    TQrSelector *qsLessonList = nullptr;
    TQrSelector *qsTeacherList = nullptr;

    void FormShow() override;
    bool BtnSaveClick() override;
    void FormClose() override;
    void btnLessonClick();
    void btnTeacherClick();

private:
    void showRow();

    QStringList m_lessonSql;
    QStringList m_teacherSql;
};
