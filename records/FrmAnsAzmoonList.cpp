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
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("AzmoonCode"), QStringLiteral("AzmoonName"),
                    QStringLiteral("Row")},
                   {QStringLiteral("عمليات"), QStringLiteral("كد آزمون"), QStringLiteral("نام آزمون"),
                    QStringLiteral("ترتيب برگزاري")},
                   {6, 14, 30, 10});
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Azmoon"), QStringLiteral("WHERE Azmoon_Id = :Ar_Azmoon_Ref")});

    auto *bar = qobject_cast<QHBoxLayout *>(pnlTopSrch->layout());
    auto search = [&](const char *name, const QString &hint, int at) {
        auto *box = new TKvpEditBox(pnlTopSrch);
        box->setObjectName(QLatin1String(name));
        box->setPlaceholderText(hint);
        box->setClearButtonEnabled(true);
        bar->insertWidget(at, box, 1);
        connect(box, &QLineEdit::textChanged, this, &TFrmAnsAzmoonList::SrchCodeChange);
        return box;
    };
    SrchCode = search("SrchCode", QStringLiteral("كد آزمون"), 1);
    SrchName = search("SrchName", QStringLiteral("نام آزمون"), 2);

    pnlLegend = CreatePromptLegend(Panel1, QStringLiteral("آزمون داراي صوت"), QStringLiteral("پخش صوت = كليك"),
                                   [this] { LegendClick(); });
    if (auto *bottom = qobject_cast<QHBoxLayout *>(Panel1->layout()))
        bottom->insertWidget(1, pnlLegend);
    InstallPromptRowColors(DBGrid1, DMAnsMain->qrAzmoonList, &m_prompts, QStringLiteral("AzmoonCode"));
}

void TFrmAnsAzmoonList::refreshPrompts()
{
    m_prompts.refresh();
    DBGrid1->viewport()->update();
}

void TFrmAnsAzmoonList::FormShow()
{
    m_prompts.refresh();
    TDataSet *qr = DMAnsMain->qrAzmoonList;
    m_savedSql = qr->sql();
    m_shown = true;
    TFrmList::FormShow();
    SrchCode->setFocus();
}

void TFrmAnsAzmoonList::FormClose()
{
    TFrmList::FormClose();
    if (!m_shown)
        return;
    m_shown = false;
    DMAnsMain->qrAzmoonList->close();
    DMAnsMain->qrAzmoonList->setSql(m_savedSql);
}

void TFrmAnsAzmoonList::SrchCodeChange()
{
    if (!m_shown)
        return;
    TDataSet *qr = DMAnsMain->qrAzmoonList;
    qr->close();
    qr->setSql(m_savedSql);
    TSearchTerms terms;
    terms.like(SrchCode->text(), QStringLiteral("AzmoonCode"), lmContains, false);
    terms.like(SrchName->text(), QStringLiteral("AzmoonName"), lmContains, true);
    if (!terms.isEmpty())
        AddWhereCondition(qr, terms.condition(), QStringLiteral("AND"));
    if (!qr->open())
        MessageDlgPersian(QString(), QStringLiteral("خطا در عمليات جستجو رخ داده است"), mbOK, mtWarning);
}

void TFrmAnsAzmoonList::NInsertClick()
{
    RunDefinition<TFrmAnsAzmoonDef>(true);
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
    const QString code = qr->isActive() && qr->currentRow() >= 0 ? qr->value(QStringLiteral("AzmoonCode")).toString()
                                                                 : QString();
    m_prompts.play(code);
}
