/*
 * Lists the evaluation levels from DMAnsMain->qrScoreType and opens TFrmAnsScoreTypeDef to add or
 * edit one. m_prompts is refreshed on show and after each definition window closes, so the grid's
 * row colours and the legend follow prompts recorded meanwhile. refreshPrompts is Q_INVOKABLE, so
 * RecordPromptSound can reach it by name through the definition window's parent.
 */
#include "FrmAnsScoreTypeList.h"
#include "ScoresText.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsScoreTypeDef.h"
#include "SqlCommand.h"

#include <QHBoxLayout>
#include <QTableView>

using Scores::G;

TFrmAnsScoreTypeList::TFrmAnsScoreTypeList(QWidget *parent)
    : TFrmList(parent)
    , m_prompts(G("pNumber"))
{
    setObjectName(G("FrmAnsScoreTypeList"));
    setWindowTitle(G("ليست سطوح ارزشيابي توصيفي"));
    HelpPage = G("Paye_SotuhArzeshyabi.html");
    KeyFieldName = G("ScoreName");
    resize(600, 460);
    setListQuery(DMAnsMain->qrScoreType);
    setGridColumns({G("Selected"), G("ScoreName"), G("ScoreCode_Sazman")}, {G("انتخاب"), G("عنوان"), G("كد سازماني")},
                   {6, 30, 16});
    // Scores that carry the level's name keep it.
    cmOneDel->setSql({G("DELETE FROM Ans_ScoreType"), G("WHERE ScoreName = :Ar_ScoreName")});
    pnlLegend = CreatePromptLegend(Panel1, G("داراي صوت"), G("پخش صوت = كليك"), [this] { LegendClick(); });
    if (auto *bottom = qobject_cast<QHBoxLayout *>(Panel1->layout()))
        bottom->insertWidget(1, pnlLegend);
    InstallPromptRowColors(DBGrid1, DMAnsMain->qrScoreType, &m_prompts, G("ScoreCode"));
}

void TFrmAnsScoreTypeList::refreshPrompts()
{
    m_prompts.refresh();
    // Repainting the viewport redraws the row colours from the refreshed prompt set without
    // requerying the levels.
    DBGrid1->viewport()->update();
}

void TFrmAnsScoreTypeList::FormShow()
{
    m_prompts.refresh();
    TFrmList::FormShow();
}

void TFrmAnsScoreTypeList::NInsertClick()
{
    RunDefinition<TFrmAnsScoreTypeDef>(true);
    refreshPrompts();
}

void TFrmAnsScoreTypeList::NEditClick()
{
    RunDefinition<TFrmAnsScoreTypeDef>(false);
    refreshPrompts();
}

void TFrmAnsScoreTypeList::LegendClick()
{
    TDataSet *qr = DMAnsMain->qrScoreType;
    // With no open dataset or no current row, an empty code is passed to play.
    m_prompts.play(qr->isActive() && qr->currentRow() >= 0 ? qr->value(G("ScoreCode")).toString() : QString());
}
