#pragma once
#include "FrmList.h"
#include "PromptFolder.h"
#include "SearchedQuery.h"

class TKvpEditBox;

// The school's exams in the order they are held, found by code and name
// (both "contains"); rows whose voice prompt exists are lime, and the legend
// plays the current exam's prompt.
class TFrmAnsAzmoonList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsAzmoonList(QWidget *parent = nullptr);

    TKvpEditBox *SrchCode = nullptr;
    TKvpEditBox *SrchName = nullptr;
    QWidget *pnlLegend = nullptr;

    void FormShow() override;
    void FormClose() override;
    void NInsertClick() override;
    void NEditClick() override;
    void SrchCodeChange();
    void LegendClick();

    const TPromptFolder &prompts() const { return m_prompts; }
    // Lists the prompt folder again (after the recorder has written in it).
    Q_INVOKABLE void refreshPrompts();

private:
    TSearchedQuery m_search;
    TPromptFolder m_prompts;
};
