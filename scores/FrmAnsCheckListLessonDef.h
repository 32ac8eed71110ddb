#pragma once
#include "FrmListMain.h"
#include "PromptFolder.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TDataBinder;
class TDataSet;
class TKvpDBEdit;

// One check-list item of a lesson: title, local code (given here: "C_",
// the lesson code, "_" and the lesson's highest number + 1), organisation
// code, description, whether it is in use, its lesson (among the lessons of
// the login school's levels, or through the catalogue's picker) and its
// voice prompt.
class TFrmAnsCheckListLessonDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsCheckListLessonDef(QWidget *parent = nullptr);

    // 0: a new item; else the item to edit. Call before exec().
    void setEditedItem(int checkListId);
    // The item last saved here (0 when none).
    int savedItem() const { return m_saved; }

    TKvpDBEdit *edName = nullptr, *edCode = nullptr, *edSazman = nullptr, *edDesc = nullptr;
    QCheckBox *chkDisable = nullptr;
    QComboBox *cbLesson = nullptr;
    QPushButton *btnPickLesson = nullptr, *btnSound = nullptr;
    QLabel *lbFileName = nullptr;
    TDataSet *qrLessons = nullptr;

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;
    void FormClose() override;
    void cbLessonClick();
    void btnPickLessonClick();
    void btnSoundClick();

private:
    void showPath();

    TDataBinder *m_binder = nullptr;
    TPromptFolder m_prompts;
    int m_saved = 0;
};
