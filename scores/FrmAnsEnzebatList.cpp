/*
 * Sets up the discipline-item list over the shared qrEnzebatList query, with a radio pair in the
 * search bar that chooses which kind of item the Ar_Type parameter loads, and a legend that plays
 * the current row's voice prompt. The prompt folder is refreshed on show and after each insert or
 * edit dialog, so row colours and playback follow new or changed codes. FormShow sets the kind
 * parameter before handing over to TFrmList::FormShow. FormClose closes the query, and closes the
 * school structure only when this form's own show opened it.
 */
#include "FrmAnsEnzebatList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsEnzebatDef.h"
#include "RecordsTools.h"
#include "SqlCommand.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTableView>

TFrmAnsEnzebatList::TFrmAnsEnzebatList(QWidget *parent)
    : TFrmList(parent)
    , m_prompts(QStringLiteral("pEnzebat"))
{
    setObjectName(QStringLiteral("FrmAnsEnzebatList"));
    setWindowTitle(QStringLiteral("تعريف عملكرد انضباطي"));
    HelpPage = QStringLiteral("Enzebat_Amalkard.html");
    KeyFieldName = QStringLiteral("Enz_Id");
    resize(640, 480);
    TDataSet *qr = DMAnsMain->qrEnzebatList;
    // The list reads the view; changes go to the table under it.
    qr->setUpdateTable(QStringLiteral("Ans_Enzebat"));
    qr->setKeyField(QStringLiteral("Enz_Id"));
    setListQuery(qr);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("xDesc"), QStringLiteral("Code"), QStringLiteral("Score")},
                   {QStringLiteral("عمليات"), QStringLiteral("عملكرد"), QStringLiteral("كد"), QStringLiteral("نمره ")},
                   {6, 34, 12, 8});
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Enzebat"), QStringLiteral("WHERE Enz_Id = :Ar_Enz_Id")});

    auto *bar = qobject_cast<QHBoxLayout *>(pnlTopSrch->layout());
    rbNaMatlub = new QRadioButton(QStringLiteral("عملكردهاي نامطلوب"), pnlTopSrch);
    rbNaMatlub->setObjectName(QStringLiteral("rbNaMatlub"));
    rbMatlub = new QRadioButton(QStringLiteral("عملكردهاي مطلوب"), pnlTopSrch);
    rbMatlub->setObjectName(QStringLiteral("rbMatlub"));
    auto *group = new QButtonGroup(this);
    group->addButton(rbNaMatlub, 0);
    group->addButton(rbMatlub, 1);
    // Setting the check from code does not emit idClicked, so rgAmalkardClick does not run here;
    // FormShow binds Ar_Type for this initial kind instead.
    rbMatlub->setChecked(true);
    // Positions 1 and 2 place the radios right after the bar's first item.
    bar->insertWidget(1, rbNaMatlub);
    bar->insertWidget(2, rbMatlub);
    connect(group, &QButtonGroup::idClicked, this, &TFrmAnsEnzebatList::rgAmalkardClick);
    // Matches the desirable kind checked above; rgAmalkardClick switches it with the kind.
    ReportName = QStringLiteral("EnzebatMatlubList");

    pnlLegend = CreatePromptLegend(Panel1, QStringLiteral("موارد داراي صوت"), QStringLiteral("پخش صوت = كليك"),
                                   [this] { LegendClick(); });
    if (auto *bottom = qobject_cast<QHBoxLayout *>(Panel1->layout()))
        bottom->insertWidget(1, pnlLegend);
    // Rows are coloured by whether m_prompts holds a prompt for the row's Code.
    InstallPromptRowColors(DBGrid1, qr, &m_prompts, QStringLiteral("Code"));
}

// Read from the radios rather than stored, so it always agrees with what is checked.
int TFrmAnsEnzebatList::kind() const { return rbNaMatlub->isChecked() ? 0 : 1; }

void TFrmAnsEnzebatList::rgAmalkardClick(int kind)
{
    (kind == 0 ? rbNaMatlub : rbMatlub)->setChecked(true);
    TDataSet *qr = DMAnsMain->qrEnzebatList;
    // Closed before the parameter changes and reopened after, so the grid reloads with the new
    // kind.
    qr->close();
    qr->setParam(QStringLiteral("Ar_Type"), kind);
    ReportName = kind == 0 ? QStringLiteral("EnzebatNaMatlubList") : QStringLiteral("EnzebatMatlubList");
    qr->open();
}

void TFrmAnsEnzebatList::refreshPrompts()
{
    m_prompts.refresh();
    // Repaints the grid so row colours pick up prompts added or removed since the last refresh.
    DBGrid1->viewport()->update();
}

void TFrmAnsEnzebatList::FormShow()
{
    m_prompts.refresh();
    // Remembers whether this show opened the school list, so FormClose undoes only what this form
    // did.
    m_openedCenters = OpenSchoolList();
    DMAnsMain->qrEnzebatList->close();
    DMAnsMain->qrEnzebatList->setParam(QStringLiteral("Ar_Type"), kind());
    TFrmList::FormShow();
}

void TFrmAnsEnzebatList::FormClose()
{
    TFrmList::FormClose();
    DMAnsMain->qrEnzebatList->close();
    if (m_openedCenters)
        CloseStructure();
    m_openedCenters = false;
}

void TFrmAnsEnzebatList::NInsertClick()
{
    RunDefinition<TFrmAnsEnzebatDef>(true);
    // Refreshed after the dialog returns, since a new or recoded item may now have a prompt.
    refreshPrompts();
}

void TFrmAnsEnzebatList::NEditClick()
{
    RunDefinition<TFrmAnsEnzebatDef>(false);
    refreshPrompts();
}

void TFrmAnsEnzebatList::LegendClick()
{
    TDataSet *qr = DMAnsMain->qrEnzebatList;
    // With no open query or no current row, an empty code is passed to play.
    m_prompts.play(qr->isActive() && qr->currentRow() >= 0 ? qr->value(QStringLiteral("Code")).toString() : QString());
}
