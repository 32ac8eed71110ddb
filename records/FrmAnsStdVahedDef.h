#pragma once
#include "FrmListMain.h"

class QPushButton;
class TDataBinder;
class TKvpDBEdit;
class TQrSelector;

// Adds one course unit to the current student of the unit list: a lesson
// picked from the catalogue, for the login year and the student's class. A
// lesson the student already has for that year and class is refused.
class TFrmAnsStdVahedDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsStdVahedDef(QWidget *parent = nullptr);

    TKvpDBEdit *edLessonName = nullptr;
    QPushButton *btnLesson = nullptr;
    TQrSelector *qsLessonList = nullptr;

    void FormShow() override;
    void FormClose() override;
    bool BtnSaveClick() override;
    void btnLessonClick();

private:
    TDataBinder *m_binder = nullptr;
    QStringList m_catalogueSql;
};
