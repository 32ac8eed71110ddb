#pragma once
#include "FrmList.h"
#include "PromptFolder.h"

// The evaluation levels of descriptive scoring; rows whose prompt exists are
// lime and the legend plays the current level's prompt.
class TFrmAnsScoreTypeList : public TFrmList
{
    Q_OBJECT
public:
    explicit TFrmAnsScoreTypeList(QWidget *parent = nullptr);

    QWidget *pnlLegend = nullptr;

    void FormShow() override;
    void NInsertClick() override;
    void NEditClick() override;
    void LegendClick();
    Q_INVOKABLE void refreshPrompts();

private:
    TPromptFolder m_prompts;
};
