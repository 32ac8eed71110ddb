/*
 * Builds the lesson catalogue list over the shared qrLessonColList query. The constructor adds the
 * level boxes above the grid, two search boxes, a voice-prompt legend and an import menu item, and
 * any change to a box rebuilds the filter through ApplyFilter. FormShow ticks the login school's
 * levels, keeps the query's state and filters. FormClose, in picker mode, takes the current row's
 * code and then restores that state. Inserting or editing opens the lesson definition form and
 * then rereads the prompt folder, so the row colours follow any recording made there.
 */
#include "FrmAnsLessonColList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsLessonColDef.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsTools.h"
#include "SqlCommand.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

TFrmAnsLessonColList::TFrmAnsLessonColList(QWidget *parent)
    : TFrmList(parent)
    , m_prompts(QStringLiteral("pLesson"))
{
    setObjectName(QStringLiteral("FrmAnsLessonColList"));
    setWindowTitle(QStringLiteral("ليست سرفصل دروس"));
    HelpPage = QStringLiteral("Paye_LessonList.html");
    KeyFieldName = QStringLiteral("LessonCodeAmoozesh");
    resize(760, 540);
    setListQuery(DMAnsMain->qrLessonColList);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("LessonName"), QStringLiteral("LessonCodeAmoozesh"),
                    QStringLiteral("SmsName"), QStringLiteral("Zarib")},
                   {QStringLiteral("عمليات"), QStringLiteral("نام درس"), QStringLiteral("كد آموزش و پرورش"),
                    QStringLiteral("نام درس جهت پيام كوتاه"), QStringLiteral("ضريب")},
                   {6, 28, 16, 24, 8});
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_LessonList"),
                      QStringLiteral("WHERE LessonCodeAmoozesh = :Ar_LessonCodeAmoozesh")});

    auto *levels = new QWidget(this);
    levels->setObjectName(QStringLiteral("pnlLevels"));
    auto *levelRow = new QHBoxLayout(levels);
    levelRow->setContentsMargins(8, 4, 8, 4);
    levelRow->addWidget(new QLabel(QStringLiteral("نمايش دروس مقاطع :"), levels));
    const QStringList captions = SchoolLevelCaptions();
    // Five boxes, one for each entry of SchoolLevelCaptions and SchoolLevelFields, so both lists
    // need at least five entries. Each box is named chk plus its level field.
    for (int i = 0; i < 5; ++i) {
        chkLevel[i] = new QCheckBox(captions[i], levels);
        chkLevel[i]->setObjectName(QStringLiteral("chk") + SchoolLevelFields()[i]);
        levelRow->addWidget(chkLevel[i]);
        // The boxes connect to clicked, not toggled, so setChecked in FormShow does not filter
        // five times; FormShow filters once itself.
        connect(chkLevel[i], &QCheckBox::clicked, this, &TFrmAnsLessonColList::ApplyFilter);
    }
    levelRow->addStretch();
    // The panel goes on top only when the form's layout is a vertical box; otherwise it is not
    // added to any layout.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(0, levels);

    SrchCode = addSearchBox(QStringLiteral("SrchCode"), QStringLiteral("كد آموزش و پرورش"), 1, [this] { ApplyFilter(); });
    SrchName = addSearchBox(QStringLiteral("SrchName"), QStringLiteral("نام درس"), 2, [this] { ApplyFilter(); });

    pnlLegend = CreatePromptLegend(Panel1, QStringLiteral("دروس داراي صوت"), QStringLiteral("پخش صوت = كليك"),
                                   [this] { LegendClick(); });
    if (auto *bottom = qobject_cast<QHBoxLayout *>(Panel1->layout()))
        bottom->insertWidget(1, pnlLegend);
    // Rows are coloured by looking up each row's LessonCodeAmoozesh in the prompt folder, so
    // colours change only after the folder is refreshed.
    InstallPromptRowColors(DBGrid1, DMAnsMain->qrLessonColList, &m_prompts, QStringLiteral("LessonCodeAmoozesh"));

    PopupMenu1->addSeparator();
    NGetFile = PopupMenu1->addAction(QStringLiteral("انتقال اطلاعات از فايل ..."));
    NGetFile->setObjectName(QStringLiteral("NGetFile"));
    connect(NGetFile, &QAction::triggered, this, &TFrmAnsLessonColList::NGetFileClick);
}

void TFrmAnsLessonColList::refreshPrompts()
{
    m_prompts.refresh();
    // The viewport is repainted so the colours read the refreshed folder; the query is not
    // reopened.
    DBGrid1->viewport()->update();
}

void TFrmAnsLessonColList::FormShow()
{
    m_prompts.refresh();
    // The list opens on the levels the login's school teaches.
    const QList<bool> levels = LoginSchoolLevels();
    // QList::value gives false past the end, so a school with fewer than five levels leaves the
    // remaining boxes unticked.
    for (int i = 0; i < 5; ++i)
        chkLevel[i]->setChecked(levels.value(i));
    // keep comes before the first filter and restore comes after the base close, so the two pair
    // up around the whole showing.
    m_search.keep(DMAnsMain->qrLessonColList);
    ApplyFilter();
    TFrmList::FormShow();
    SrchName->setFocus();
}

void TFrmAnsLessonColList::FormClose()
{
    TDataSet *qr = DMAnsMain->qrLessonColList;
    // The code is read before the base close and the restore, while the filtered query still
    // stands on the chosen row. With no current row PickedLessonCode keeps its value, which is
    // empty for a new picker.
    if (Tag == 1 && m_search.isKept() && qr->isActive() && qr->currentRow() >= 0)
        PickedLessonCode = qr->value(QStringLiteral("LessonCodeAmoozesh")).toString().trimmed();
    TFrmList::FormClose();
    m_search.restore();
}

void TFrmAnsLessonColList::ApplyFilter()
{
    TSearchTerms terms;
    // Both boxes match the start of the field, so code 12 finds 120 and 1234.
    terms.like(SrchCode->text(), QStringLiteral("LessonCodeAmoozesh"), lmStartsWith, false);
    terms.like(SrchName->text(), QStringLiteral("LessonName"), lmStartsWith, true);
    QList<bool> ticked;
    for (QCheckBox *box : chkLevel)
        ticked << box->isChecked();
    m_search.search({terms.condition(), LevelCondition(ticked)});
}

void TFrmAnsLessonColList::NInsertClick()
{
    // true opens the definition form for a new lesson and false opens it for the current one.
    RunDefinition<TFrmAnsLessonColDef>(true);
    refreshPrompts();
}

void TFrmAnsLessonColList::NEditClick()
{
    // In the picker a double click (or F12) is the choice.
    if (Tag == 1) {
        accept();
        return;
    }
    RunDefinition<TFrmAnsLessonColDef>(false);
    refreshPrompts();
}

void TFrmAnsLessonColList::LegendClick()
{
    TDataSet *qr = DMAnsMain->qrLessonColList;
    // With no open query or no current row, an empty code is passed to play.
    m_prompts.play(qr->isActive() && qr->currentRow() >= 0 ? qr->value(QStringLiteral("LessonCodeAmoozesh")).toString()
                                                           : QString());
}

void TFrmAnsLessonColList::NGetFileClick()
{
    ShowFormModalByClass(QStringLiteral("TFrmAnsLessonColGetFile"));
}

QString TFrmAnsLessonColList::PickLesson(QWidget *owner)
{
    auto *w = new TFrmAnsLessonColList(owner);
    w->Tag = 1;
    QString code;
    // The window frees itself as it closes: the code is taken on its way out.
    connect(w, &QDialog::finished, w, [w, &code] { code = w->PickedLessonCode; });
    w->exec();
    return code;
}
