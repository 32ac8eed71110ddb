/*
 * Lists the school's exams from DMAnsMain->qrAzmoonList with a mark column, code, name and order,
 * and deletes by Azmoon_Id. Two search boxes rebuild one "contains" condition through m_search.
 * m_search keeps the query's state on show and restores it on close. m_prompts lists the prompt
 * folder, and InstallPromptRowColors colors the rows whose code has a prompt. The folder is listed
 * again on show, after insert or edit, and when the definition's recorder asks. The legend plays
 * the current row's prompt.
 */
#include "FrmAnsAzmoonList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsAzmoonDef.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SqlCommand.h"

#include <QHBoxLayout>
#include <QTableView>

TFrmAnsAzmoonList::TFrmAnsAzmoonList(QWidget *parent)
    : TFrmList(parent)
    , m_prompts(QStringLiteral("pExamName"))
{
    setObjectName(QStringLiteral("FrmAnsAzmoonList"));
    setWindowTitle(QStringLiteral("ليست آزمون ها "));
    HelpPage = QStringLiteral("Paye_Azmoon.html");
    KeyFieldName = QStringLiteral("Azmoon_Id");
    resize(640, 480);
    setListQuery(DMAnsMain->qrAzmoonList);
    // The third list gives the column widths in the order of the field names.
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("AzmoonCode"), QStringLiteral("AzmoonName"),
                    QStringLiteral("Row")},
                   {QStringLiteral("عمليات"), QStringLiteral("كد آزمون"), QStringLiteral("نام آزمون"),
                    QStringLiteral("ترتيب برگزاري")},
                   {6, 14, 30, 10});
    // The statement's key parameter is :Ar_Azmoon_Ref, while KeyFieldName names the column
    // Azmoon_Id.
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Azmoon"), QStringLiteral("WHERE Azmoon_Id = :Ar_Azmoon_Ref")});

    // Both boxes call SrchCodeChange, so either change rebuilds the whole condition from both
    // texts.
    SrchCode = addSearchBox(QStringLiteral("SrchCode"), QStringLiteral("كد آزمون"), 1, [this] { SrchCodeChange(); });
    SrchName = addSearchBox(QStringLiteral("SrchName"), QStringLiteral("نام آزمون"), 2, [this] { SrchCodeChange(); });

    pnlLegend = CreatePromptLegend(Panel1, QStringLiteral("آزمون داراي صوت"), QStringLiteral("پخش صوت = كليك"),
                                   [this] { LegendClick(); });
    // The legend is placed second in the bottom bar only when that bar's layout is a QHBoxLayout.
    if (auto *bottom = qobject_cast<QHBoxLayout *>(Panel1->layout()))
        bottom->insertWidget(1, pnlLegend);
    InstallPromptRowColors(DBGrid1, DMAnsMain->qrAzmoonList, &m_prompts, QStringLiteral("AzmoonCode"));
}

void TFrmAnsAzmoonList::refreshPrompts()
{
    m_prompts.refresh();
    // Repainting the viewport makes the row colors use the new listing without querying again.
    DBGrid1->viewport()->update();
}

void TFrmAnsAzmoonList::FormShow()
{
    m_prompts.refresh();
    // The query's state is kept before the base show and restored only after the base close.
    m_search.keep(DMAnsMain->qrAzmoonList);
    TFrmList::FormShow();
    SrchCode->setFocus();
}

void TFrmAnsAzmoonList::FormClose()
{
    TFrmList::FormClose();
    m_search.restore();
}

void TFrmAnsAzmoonList::SrchCodeChange()
{
    TSearchTerms terms;
    // The code is matched with the last flag false, the name with it true.
    terms.like(SrchCode->text(), QStringLiteral("AzmoonCode"), lmContains, false);
    terms.like(SrchName->text(), QStringLiteral("AzmoonName"), lmContains, true);
    m_search.search({terms.condition()});
}

void TFrmAnsAzmoonList::NInsertClick()
{
    RunDefinition<TFrmAnsAzmoonDef>(true);
    // The recorder may have written a prompt while the definition was open, so the folder is
    // listed again.
    refreshPrompts();
}

void TFrmAnsAzmoonList::NEditClick()
{
    RunDefinition<TFrmAnsAzmoonDef>(false);
    refreshPrompts();
}

void TFrmAnsAzmoonList::LegendClick()
{
    TDataSet *qr = DMAnsMain->qrAzmoonList;
    // With the query closed or on no row, play gets an empty code.
    const QString code = qr->isActive() && qr->currentRow() >= 0 ? qr->value(QStringLiteral("AzmoonCode")).toString()
                                                                 : QString();
    m_prompts.play(code);
}
