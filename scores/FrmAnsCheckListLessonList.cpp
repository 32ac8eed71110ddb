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

    auto *bar = qobject_cast<QHBoxLayout *>(pnlTopSrch->layout());
    auto search = [&](const char *name, const QString &hint, int at) {
        auto *box = new TKvpEditBox(pnlTopSrch);
        box->setObjectName(QLatin1String(name));
        box->setPlaceholderText(hint);
        box->setClearButtonEnabled(true);
        bar->insertWidget(at, box, 1);
        connect(box, &QLineEdit::textChanged, this, &TFrmAnsCheckListLessonList::ApplyFilter);
        return box;
    };
    SrchLesson = search("SrchLesson", G("نام درس"), 1);
    SrchName = search("SrchName", G("عنوان"), 2);
    SrchSazman = search("SrchSazman", G("كد سازماني"), 3);

    pnlLegend = CreatePromptLegend(Panel1, G("عناوين داراي صوت"), G("پخش صوت = كليك"), [this] { LegendClick(); });
    if (auto *bottom = qobject_cast<QHBoxLayout *>(Panel1->layout()))
        bottom->insertWidget(1, pnlLegend);
    InstallPromptRowColors(DBGrid1, DMAnsMain->qrCheckList, &m_prompts, G("CheckListCode"));

    PopupMenu1->addSeparator();
    NGetFile = PopupMenu1->addAction(G("انتقال اطلاعات از فايل ..."));
    NGetFile->setObjectName(G("NGetFile"));
    connect(NGetFile, &QAction::triggered, this, [] { ShowFormModalByClass(G("TFrmAnsCheckListGetFile")); });
}

void TFrmAnsCheckListLessonList::refreshPrompts()
{
    m_prompts.refresh();
    DBGrid1->viewport()->update();
}

void TFrmAnsCheckListLessonList::FormShow()
{
    m_prompts.refresh();
    m_savedSql = DMAnsMain->qrCheckList->sql();
    m_shown = true;
    ApplyFilter();
    TFrmList::FormShow();
    SrchLesson->setFocus();
}

void TFrmAnsCheckListLessonList::FormClose()
{
    TFrmList::FormClose();
    if (!m_shown)
        return;
    m_shown = false;
    DMAnsMain->qrCheckList->close();
    DMAnsMain->qrCheckList->setSql(m_savedSql);
}

void TFrmAnsCheckListLessonList::ApplyFilter()
{
    if (!m_shown)
        return;
    TDataSet *qr = DMAnsMain->qrCheckList;
    qr->close();
    qr->setSql(m_savedSql);
    QStringList terms;
    if (const QString t = SrchLesson->text().trimmed(); !t.isEmpty())
        terms << FoldedLikeCondition(G("ll.LessonName"), t, lmContains);
    if (const QString t = SrchName->text().trimmed(); !t.isEmpty())
        terms << FoldedLikeCondition(G("c.CheckListName"), t, lmContains);
    if (const QString t = SrchSazman->text().trimmed(); !t.isEmpty())
        terms << LikeCondition(G("c.CheckListCode_Sazman"), t, lmContains);
    if (!terms.isEmpty())
        AddWhereCondition(qr, u'(' + terms.join(G(" AND ")) + u')', G("AND"));
    if (!qr->open())
        MessageDlgPersian(QString(), G("خطا در عمليات جستجو رخ داده است"), mbOK, mtWarning);
}

void TFrmAnsCheckListLessonList::runDefinition(bool insert)
{
    TDataSet *qr = DMAnsMain->qrCheckList;
    if (!insert && (!qr->isActive() || qr->currentRow() < 0))
        return;
    auto *def = new TFrmAnsCheckListLessonDef(this);
    def->setEditedItem(insert ? 0 : qr->value(G("CheckList_Id")).toInt());
    int shown = 0;
    connect(def, &QDialog::finished, def, [def, &shown] { shown = def->savedItem(); });
    def->exec();
    refreshPrompts();
    ApplyFilter();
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
    if (!qr->isActive() || gridModel()->markedCount() == 0)
        return;
    if (MessageDlgPersian(QString(), G("با حذف چک ليست کليه نمرات داده شده در همه سالهاي تحصيلي حذف مي شود ! تاييد مي کنيد ؟"),
                          mbYes | mbNo, mtConfirmation) != mrYes)
        return;
    if (MessageDlgPersian(QString(), G("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel, mtWarning) != mrOk)
        return;
    QVariantList ids;
    for (TBookmark b : gridModel()->markedBookmarks())
        if (const int row = qr->rowOfBookmark(b); row >= 0 && !qr->value(row, G("CheckList_Id")).isNull())
            ids << qr->value(row, G("CheckList_Id"));
    // The items and every score given for them go together, or nothing does.
    QString error;
    const bool done = RunInTransaction(
        [&ids](QSqlQuery &q) {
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
    gridModel()->clearMarks();
    if (!done)
        MessageDlgPersian(QString(), G("اشكال در حذف اطلاعات \n") + error, mbOK, mtError);
    ApplyFilter();
}

void TFrmAnsCheckListLessonList::LegendClick()
{
    TDataSet *qr = DMAnsMain->qrCheckList;
    m_prompts.play(qr->isActive() && qr->currentRow() >= 0 ? qr->value(G("CheckListCode")).toString() : QString());
}
