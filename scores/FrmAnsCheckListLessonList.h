#pragma once
#include "FrmList.h"
#include "PromptFolder.h"
#include "SearchedQuery.h"

class QAction;
class TKvpEditBox;

// The check-list items of the lessons, found by lesson, title or
// organisation code; deleting items deletes the scores given for them.
class TFrmAnsCheckListLessonList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsCheckListLessonList(QWidget *parent = nullptr);

    TKvpEditBox *SrchLesson = nullptr, *SrchName = nullptr, *SrchSazman = nullptr;
    QWidget *pnlLegend = nullptr;
    QAction *NGetFile = nullptr;

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void NDeleteClick() override;
    void ApplyFilter();
    void LegendClick();
    Q_INVOKABLE void refreshPrompts();

private:
    void runDefinition(bool insert);

    TSearchedQuery m_search;
    TPromptFolder m_prompts;
};
