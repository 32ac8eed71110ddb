/*
 * Lists DMAnsMain->qrCheckList in a grid and filters it with three search boxes joined by AND
 * through m_search. FormShow stores the query's state before the first filter, and FormClose
 * restores it. Insert and edit open TFrmAnsCheckListLessonDef modally, then repaint the prompt
 * colours, filter again and move to the saved item. Delete removes the marked items and their
 * scores in one transaction. Rows whose code has a prompt file are coloured, and the legend plays
 * the current row's prompt.
 */
#include "FrmAnsCheckListLessonList.h"
#include "ScoresText.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsCheckListLessonDef.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsTools.h"
#include "SqlCommand.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QSqlQuery>
#include <QTableView>

using Scores::G;

TFrmAnsCheckListLessonList::TFrmAnsCheckListLessonList(QWidget *parent)
    : TFrmList(parent)
    , m_prompts(G("pLesson"))
{
    setObjectName(G("FrmAnsCheckListLessonList"));
    setWindowTitle(G("ليست چك ليست دروس"));
    HelpPage = G("Paye_CheckList.html");
    KeyFieldName = G("CheckList_Id");
    resize(760, 520);
    setListQuery(DMAnsMain->qrCheckList);
    setGridColumns({G("Selected"), G("LessonName"), G("CheckListName"), G("CheckListCode_Sazman"), G("Disable")},
                   {G("انتخاب"), G("نام درس"), G("عنوان"), G("كد سازماني"), G("غير فعال")}, {6, 24, 30, 14, 8});
    cmOneDel->setSql({G("DELETE FROM Ans_CheckList"), G("WHERE CheckList_Id = :Ar_CheckList_Id")});
    // An inactive item shows a cross, an active one nothing.
    gridModel()->setFormatter(G("Disable"), [](const QVariant &v) -> QVariant {
        return v.toInt() == 1 ? QVariant(QStringLiteral("✖")) : QVariant(QString());
    });

    // Each box runs ApplyFilter itself, so the grid follows every change in any box.
    SrchLesson = addSearchBox(G("SrchLesson"), G("نام درس"), 1, [this] { ApplyFilter(); });
    SrchName = addSearchBox(G("SrchName"), G("عنوان"), 2, [this] { ApplyFilter(); });
    SrchSazman = addSearchBox(G("SrchSazman"), G("كد سازماني"), 3, [this] { ApplyFilter(); });

    pnlLegend = CreatePromptLegend(Panel1, G("عناوين داراي صوت"), G("پخش صوت = كليك"), [this] { LegendClick(); });
    // The legend is placed second in the bottom panel only when that panel's layout is a
    // QHBoxLayout; otherwise it is not added to any layout.
    if (auto *bottom = qobject_cast<QHBoxLayout *>(Panel1->layout()))
        bottom->insertWidget(1, pnlLegend);
    // Row colours depend on whether m_prompts has a file for each row's CheckListCode, so they go
    // stale until refreshPrompts is called.
    InstallPromptRowColors(DBGrid1, DMAnsMain->qrCheckList, &m_prompts, G("CheckListCode"));

    PopupMenu1->addSeparator();
    NGetFile = PopupMenu1->addAction(G("انتقال اطلاعات از فايل ..."));
    NGetFile->setObjectName(G("NGetFile"));
    // The import window is opened through its registered class name, not its type.
    connect(NGetFile, &QAction::triggered, this, [] { ShowFormModalByClass(G("TFrmAnsCheckListGetFile")); });
}

void TFrmAnsCheckListLessonList::refreshPrompts()
{
    m_prompts.refresh();
    // The viewport is repainted so rows recolour against the reread prompt folder.
    DBGrid1->viewport()->update();
}

void TFrmAnsCheckListLessonList::FormShow()
{
    m_prompts.refresh();
    // The query's state is kept before the first filter so restore in FormClose returns it to how
    // it was before this window.
    m_search.keep(DMAnsMain->qrCheckList);
    ApplyFilter();
    TFrmList::FormShow();
    SrchLesson->setFocus();
}

void TFrmAnsCheckListLessonList::FormClose()
{
    TFrmList::FormClose();
    m_search.restore();
}

void TFrmAnsCheckListLessonList::ApplyFilter()
{
    QStringList terms;
    if (const QString t = SrchLesson->text().trimmed(); !t.isEmpty())
        terms << FoldedLikeCondition(G("ll.LessonName"), t, lmContains);
    if (const QString t = SrchName->text().trimmed(); !t.isEmpty())
        terms << FoldedLikeCondition(G("c.CheckListName"), t, lmContains);
    if (const QString t = SrchSazman->text().trimmed(); !t.isEmpty())
        terms << LikeCondition(G("c.CheckListCode_Sazman"), t, lmContains);
    // For example, a lesson term and a title term give "(lesson condition AND title condition)";
    // when all boxes are empty an empty condition is passed.
    m_search.search({terms.isEmpty() ? QString() : u'(' + terms.join(G(" AND ")) + u')'});
}

void TFrmAnsCheckListLessonList::runDefinition(bool insert)
{
    TDataSet *qr = DMAnsMain->qrCheckList;
    // Editing needs a current row; inserting does not.
    if (!insert && (!qr->isActive() || qr->currentRow() < 0))
        return;
    auto *def = new TFrmAnsCheckListLessonDef(this);
    def->setEditedItem(insert ? 0 : qr->value(G("CheckList_Id")).toInt());
    int shown = 0;
    // The dialog's saved id is copied into shown when it finishes. This is fine because exec()
    // blocks until then, so the local outlives the call.
    connect(def, &QDialog::finished, def, [def, &shown] { shown = def->savedItem(); });
    def->exec();
    refreshPrompts();
    ApplyFilter();
    // The grid moves to the item only when something was saved.
    if (shown > 0)
        qr->locate(G("CheckList_Id"), shown);
}

void TFrmAnsCheckListLessonList::NInsertClick()
{
    runDefinition(true);
}

void TFrmAnsCheckListLessonList::NEditClick()
{
    runDefinition(false);
}

void TFrmAnsCheckListLessonList::NDeleteClick()
{
    TDataSet *qr = DMAnsMain->qrCheckList;
    // Nothing happens without marked rows, whatever the current row is.
    if (!qr->isActive() || gridModel()->markedCount() == 0)
        return;
    if (MessageDlgPersian(QString(), G("با حذف چک ليست کليه نمرات داده شده در همه سالهاي تحصيلي حذف مي شود ! تاييد مي کنيد ؟"),
                          mbYes | mbNo, mtConfirmation) != mrYes)
        return;
    if (MessageDlgPersian(QString(), G("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel, mtWarning) != mrOk)
        return;
    QVariantList ids;
    // Bookmarks that no longer map to a row, and rows with a null id, are skipped.
    for (TBookmark b : gridModel()->markedBookmarks())
        if (const int row = qr->rowOfBookmark(b); row >= 0 && !qr->value(row, G("CheckList_Id")).isNull())
            ids << qr->value(row, G("CheckList_Id"));
    // The items and every score given for them go together, or nothing does.
    QString error;
    const bool done = RunInTransaction(
        [&ids](QSqlQuery &q) {
            // Each id's scores are deleted before the item itself, and the first failing statement
            // makes the lambda return false.
            for (const QVariant &id : ids) {
                q.prepare(G("DELETE FROM Ans_Score WHERE CheckList_Ref = :id"));
                q.bindValue(G(":id"), id);
                if (!q.exec())
                    return false;
                q.prepare(G("DELETE FROM Ans_CheckList WHERE CheckList_Id = :id"));
                q.bindValue(G(":id"), id);
                if (!q.exec())
                    return false;
            }
            return true;
        },
        &error);
    // Marks are cleared whether or not the deletion succeeded.
    gridModel()->clearMarks();
    if (!done)
        MessageDlgPersian(QString(), G("اشكال در حذف اطلاعات \n") + error, mbOK, mtError);
    ApplyFilter();
}

void TFrmAnsCheckListLessonList::LegendClick()
{
    TDataSet *qr = DMAnsMain->qrCheckList;
    // With no current row, an empty code is passed to play.
    m_prompts.play(qr->isActive() && qr->currentRow() >= 0 ? qr->value(G("CheckListCode")).toString() : QString());
}
