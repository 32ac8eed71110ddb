/*
 * Builds the student list window over the central module's shared student query. The window has a
 * four-level combo hierarchy above the grid, four search boxes, an import entry in the popup menu
 * and a per-student delete statement. Each combo is refilled whenever its level list opens or
 * closes. Choosing an item moves that list's current row, then cascades the display down through
 * dblShakheListClick, dblReshteListClick and dblPayeListClick. FormShow saves the query's SQL,
 * opens the lookups, binds the current class and sets the module flag and m_shown; FormClose
 * undoes all of this, and the destructor calls it if still shown.
 */
#include "FrmAnsStudentList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsStudentDef.h"
#include "KvpDBLookupComboBox.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SqlCommand.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {
// Every literal goes through fromUtf8, so the Persian captions and labels keep their characters.
QString frmAnsStudentListText(const char *text) { return QString::fromUtf8(text); }

// Registry class names: the record window opened for insert and edit, and the import window opened
// modally from N1.
const char *const StudentDefClass = "TFrmAnsStudentDef";
const char *const ImportClass = "TFrmAnsGetFileListStdName";
}

TFrmAnsStudentList::TFrmAnsStudentList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(frmAnsStudentListText("FrmAnsStudentList"));
    setWindowTitle(frmAnsStudentListText("ليست اسامي دانش آموزان"));
    HelpPage = frmAnsStudentListText("Paye_StudentDef.html");
    resize(760, 580);

    // The school hierarchy, one row per level, above the grid.
    pnlHierarchy = new QWidget(this);
    pnlHierarchy->setObjectName(frmAnsStudentListText("pnlHierarchy"));
    auto *form = new QFormLayout(pnlHierarchy);
    form->setContentsMargins(8, 6, 8, 4);
    form->setVerticalSpacing(3);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The lambda writes each new combo into the member pointer passed by reference, so all four
    // members are set before the connect loop below captures them.
    auto level = [&](TKvpDBLookupComboBox *&combo, const char *name, const char *label) {
        combo = new TKvpDBLookupComboBox(pnlHierarchy);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setLayoutDirection(Qt::RightToLeft);
        combo->setMinimumWidth(220);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        form->addRow(frmAnsStudentListText(label), combo);
    };
    level(dblShakheList, "dblShakheList", "شاخه تحصيلي :");
    level(dblReshteList, "dblReshteList", "رشته تحصيلي :");
    level(dblPayeList, "dblPayeList", "پايه تحصيلي :");
    level(dblClassList, "dblClassList", "كلاس :");
    // The panel is placed first in the base window's layout only when that layout is a vertical
    // box; index 0 puts it above the grid.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertWidget(0, pnlHierarchy);

    // The search bar of the grid, one box per searched column.
    const auto search = [this](const char *name, const char *hint, int at) {
        // Every box calls SrchKartChange, whatever its name, so typing in any of them rebuilds the
        // whole condition from all four boxes.
        return addSearchBox(QString::fromLatin1(name), frmAnsStudentListText(hint), at, [this] { SrchKartChange(); });
    };
    SrchFamily = search("SrchFamily", "نام خانوادگي", 1);
    SrchName = search("SrchName", "نام", 2);
    SrchCode = search("SrchCode", "کد عضويت", 3);
    SrchKart = search("SrchKart", "شماره كارت", 4);

    PopupMenu1->addSeparator();
    N1 = PopupMenu1->addAction(frmAnsStudentListText("انتقال اطلاعات از فايل ..."));
    N1->setObjectName(frmAnsStudentListText("N1"));
    connect(N1, &QAction::triggered, this, &TFrmAnsStudentList::N1Click);

    // One statement per marked student, with the student's id bound to :Ar_Student_Ref.
    cmOneDel->setSql({frmAnsStudentListText("SELECT Ans_DelStudent(:Ar_Student_Ref)")});

    // Without the data module the window keeps only its widgets: no list query, no columns and no
    // combo wiring.
    if (!DMAnsMain)
        return;
    TDMAnsMain *dm = DMAnsMain;
    setListQuery(dm->qrStudentDef);
    // The voice-message columns of the shared query are not shown here.
    setGridColumns({frmAnsStudentListText("Selected"), frmAnsStudentListText("Family"), frmAnsStudentListText("Name"), frmAnsStudentListText("Code"), frmAnsStudentListText("KartNumber")},
                   {frmAnsStudentListText("عمليات"), frmAnsStudentListText("نام خانوادگي"), frmAnsStudentListText("نام"), frmAnsStudentListText("کد عضويت"), frmAnsStudentListText("شماره كارت")},
                   {6, 24, 18, 12, 12});

    // The combos follow their lists whenever the data module reopens them.
    const struct {
        TKvpDBLookupComboBox *combo;
        TDataSet *list;
        const char *field;
    } levels[] = {{dblShakheList, dm->qrShakheList, "ShakheName"},
                  {dblReshteList, dm->qrReshteList, "ReshteName"},
                  {dblPayeList, dm->qrPayeList, "PayeName"},
                  {dblClassList, dm->qrClassList, "ClassName"}};
    // Refilling on both afterOpen and afterClose makes a closed list leave its combo empty,
    // because fillCombo adds items only for an active list.
    for (const auto &l : levels) {
        TKvpDBLookupComboBox *combo = l.combo;
        TDataSet *list = l.list;
        const QString field = QString::fromLatin1(l.field);
        connect(list, &TDataSet::afterOpen, this, [this, combo, list, field] { fillCombo(combo, list, field); });
        connect(list, &TDataSet::afterClose, this, [this, combo, list, field] { fillCombo(combo, list, field); });
        // activated fires only on a user choice, so the programmatic index changes in fillCombo
        // and showCurrent never reach comboChosen.
        connect(combo, &QComboBox::activated, this,
                [this, combo, list](int index) { comboChosen(combo, list, index); });
    }
}

// FormClose clears m_shown first, so a window that was already closed does not repeat the cleanup
// here.
TFrmAnsStudentList::~TFrmAnsStudentList()
{
    // A window freed without closing (the station ending) still gives the
    // shared query and the flag back.
    if (m_shown)
        FormClose();
}

void TFrmAnsStudentList::fillCombo(TKvpDBLookupComboBox *combo, TDataSet *list, const QString &nameField)
{
    // Blocks the combo's change signals while items are cleared and added one by one.
    const QSignalBlocker block(combo);
    combo->clear();
    if (list->isActive())
        for (int r = 0; r < list->rowCount(); ++r)
            combo->addItem(list->value(r, nameField).toString());
    // Item i is row i of the list, so the current row maps directly to an index.
    showCurrent(combo, list);
}

void TFrmAnsStudentList::showCurrent(TKvpDBLookupComboBox *combo, TDataSet *list)
{
    const QSignalBlocker block(combo);
    // A closed list shows no item (-1); otherwise the list's current row is selected.
    combo->setCurrentIndex(list->isActive() ? list->currentRow() : -1);
}

void TFrmAnsStudentList::comboChosen(TKvpDBLookupComboBox *combo, TDataSet *list, int index)
{
    // The items are the list's rows in order, so two rows of one name are
    // still told apart. Moving the list makes the data module reload the
    // levels below (and, for a class, the students).
    if (!list->isActive() || index < 0 || index >= list->rowCount())
        return;
    // Re-choosing the current item leaves the row unmoved, but the cascade below still runs to
    // resync the lower combos.
    if (list->currentRow() != index)
        list->setCurrentRow(index);
    // The class combo is the bottom level, so it has no cascade of its own.
    if (combo == dblShakheList)
        dblShakheListClick();
    else if (combo == dblReshteList)
        dblReshteListClick();
    else if (combo == dblPayeList)
        dblPayeListClick();
}

// Shows the major list's current row and passes on down; an empty or closed level stops the chain,
// leaving the lower combos as last filled.
void TFrmAnsStudentList::dblShakheListClick()
{
    TDataSet *next = DMAnsMain->qrReshteList;
    if (next->isActive() && !next->isEmpty()) {
        showCurrent(dblReshteList, next);
        dblReshteListClick();
    }
}

void TFrmAnsStudentList::dblReshteListClick()
{
    TDataSet *next = DMAnsMain->qrPayeList;
    if (next->isActive() && !next->isEmpty()) {
        showCurrent(dblPayeList, next);
        dblPayeListClick();
    }
}

void TFrmAnsStudentList::dblPayeListClick()
{
    TDataSet *next = DMAnsMain->qrClassList;
    if (next->isActive() && !next->isEmpty())
        showCurrent(dblClassList, next);
}

void TFrmAnsStudentList::FormShow()
{
    // A second show while already shown, or a show with no data module, does nothing.
    if (!DMAnsMain || m_shown)
        return;
    TDMAnsMain *dm = DMAnsMain;
    KeyFieldName = frmAnsStudentListText("Student_ID");
    // Saved before any search edits it; every search starts again from this text, and FormClose
    // puts it back.
    m_savedSql = dm->qrStudentDef->sql();
    dm->qrCenterList->open();
    dm->qrGrpKariList->open();
    dm->qrJobList->open();
    // The cascade starts only when the branch list has rows, e.g. branch → major → grade → class
    // each showing its current row.
    if (dm->qrShakheList->isActive() && !dm->qrShakheList->isEmpty()) {
        showCurrent(dblShakheList, dm->qrShakheList);
        dblShakheListClick();
    }
    // The list of the current class; no class, no students.
    dm->qrStudentDef->close();
    // With no active, non-empty class list the class parameter falls back to 0.
    const bool anyClass = dm->qrClassList->isActive() && !dm->qrClassList->isEmpty();
    dm->qrStudentDef->setParam(frmAnsStudentListText("Ar_Class_Ref"), anyClass ? dm->qrClassList->value(frmAnsStudentListText("Class_Id")) : QVariant(0));
    TFrmList::FormShow();
    dm->StudentListFormOpen = true;
    // m_shown is set last, so search-box changes made before this point are ignored by
    // SrchKartChange.
    m_shown = true;
    // Search text typed before the window showed counts as well.
    if (!searchCondition().isEmpty())
        ApplyStudentListSearch();
}

void TFrmAnsStudentList::FormClose()
{
    // When not shown, only the base close runs, so no shared query is closed twice.
    if (!m_shown || !DMAnsMain)
        return TFrmList::FormClose();
    m_shown = false;
    TDMAnsMain *dm = DMAnsMain;
    // Closing the four level lists fires afterClose, which empties their combos; qrCenterList has
    // no combo attached.
    for (TDataSet *ds : {dm->qrCenterList, dm->qrShakheList, dm->qrReshteList, dm->qrPayeList, dm->qrClassList})
        ds->close();
    dm->StudentListFormOpen = false;
    dm->qrStudentDef->close();
    // The query is closed before its SQL is restored, and the saved text replaces any search
    // condition left in it.
    dm->qrStudentDef->setSql(m_savedSql);
    dm->qrGrpKariList->close();
    dm->qrJobList->close();
    TFrmList::FormClose();
}

QString TFrmAnsStudentList::searchCondition() const
{
    // A box holding only blanks searches for nothing.
    TSearchTerms terms;
    // The last argument marks the name columns, which are matched differently from code and card.
    auto add = [&terms](const TKvpEditBox *box, const QString &expression, bool names) {
        terms.like(box->text(), expression, lmStartsWith, names);
    };
    // The code as a whole number, so "12" finds 120 and 1234 but not 312.
    add(SrchCode, frmAnsStudentListText("trunc(Code)::numeric::text"), false);
    add(SrchFamily, frmAnsStudentListText("Family"), true);
    add(SrchName, frmAnsStudentListText("Name"), true);
    add(SrchKart, frmAnsStudentListText("KartNumber"), false);
    // Conditions from the boxes that have text are joined; the result is empty when none do.
    return terms.condition();
}

void TFrmAnsStudentList::SrchKartChange()
{
    if (m_shown)
        ApplyStudentListSearch();
}

void TFrmAnsStudentList::ApplyStudentListSearch()
{
    TDataSet *qr = DMAnsMain->qrStudentDef;
    // Rebuilding from the saved SQL each time stops conditions from piling up across keystrokes.
    qr->close();
    qr->setSql(m_savedSql);
    const QString condition = searchCondition();
    if (!condition.isEmpty())
        AddWhereCondition(qr, condition, frmAnsStudentListText("AND"));
    // On a failed open the user sees the driver's error text under the message.
    if (!qr->open())
        MessageDlgPersian(QString(), frmAnsStudentListText("اشكال در باز كردن فرم") + u'\n' + qr->lastError(), mbOK, mtError);
}

void TFrmAnsStudentList::openRecordWindow(bool insert)
{
    TDataSet *qr = listQuery();
    if (!qr)
        return;
    const QString cls = QString::fromLatin1(StudentDefClass);
    // An unregistered class still goes through ShowFormByClassWithTag, which reports it, and no
    // row is prepared.
    if (!IsWindowClassRegistered(cls)) {
        ShowFormByClassWithTag(cls, 1);   // says that the class is missing
        return;
    }
    if (insert) {
        // A new student needs a class to belong to: a grade without classes
        // is told so rather than left without an answer.
        if (TFrmAnsStudentDef::ChosenClass().isNull()) {
            MessageDlgPersian(QString(), TFrmAnsStudentDef::NoClassText(), mbOK, mtWarning);
            return;
        }
        if (!qr->isActive())
            return;
        TFrmList::NInsertClick();
    } else {
        if (!qr->isActive() || qr->isEmpty())
            return;
        TFrmList::NEditClick();
    }
    // Tag 1: the record window works on the row prepared here.
    ShowFormByClassWithTag(cls, 1);
    // Whatever the record window left unsaved is dropped.
    if (qr->state() == TDataSet::Insert || qr->state() == TDataSet::Edit)
        qr->cancel();
}

void TFrmAnsStudentList::NInsertClick() { openRecordWindow(true); }

void TFrmAnsStudentList::NEditClick() { openRecordWindow(false); }

void TFrmAnsStudentList::N1Click()
{
    ShowFormModalByClass(QString::fromLatin1(ImportClass));
}

void TFrmAnsStudentList::NDeleteClick()
{
    // Nothing ticked, nothing to delete: no question, as the base list does.
    if (!gridModel() || gridModel()->markedCount() == 0)
        return;
    // Any answer but OK leaves every student in place.
    if (MessageDlgPersian(QString(),
                          frmAnsStudentListText("با حذف اطلاعات دانش آموز کليه سوابق در تمام سالهاي تحصيلي حذف خواهد شد. و ديگر دسترسي نداريد. تاييد مي کنيد ؟"),
                          mbOK | mbCancel, mtWarning) != mrOk)
        return;
    TFrmList::NDeleteClick();
}
