/*
 * Lists the half-year names of DMAnsMain->qrTerm in a grid with a selection column, and opens a
 * TFrmAnsTermDef for insert and edit. Deletion goes through the inherited single-row delete
 * command keyed on Term. That delete is refused first when a marked name is still referenced by a
 * year.
 */
#include "FrmAnsTermList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsTermDef.h"
#include "MessageDlgPersian.h"
#include "RecordsTools.h"
#include "SqlCommand.h"

#include <QPointer>

TFrmAnsTermList::TFrmAnsTermList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsTermList"));
    setWindowTitle(QStringLiteral("ليست نيم سال تحصيلي"));
    resize(420, 380);
    setListQuery(DMAnsMain->qrTerm);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("Term")},
                   {QStringLiteral("انتخاب"), QStringLiteral("نيم سال")}, {6, 30});
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Term"), QStringLiteral("WHERE Term = :Ar_Term_Ref")});
    KeyFieldName = QStringLiteral("Term");
    HelpPage = QStringLiteral("Paye_Term.html");
}

void TFrmAnsTermList::openDefinition(bool insert)
{
    // true opens the definition for a new row, false for the current one.
    RunDefinition<TFrmAnsTermDef>(insert);
}

void TFrmAnsTermList::NInsertClick()
{
    openDefinition(true);
}

void TFrmAnsTermList::NEditClick()
{
    openDefinition(false);
}

void TFrmAnsTermList::NDeleteClick()
{
    // Years name their half-year; deleting a name in use would leave them
    // pointing at nothing.
    if (!KeyFieldName.trimmed().isEmpty()
        && MarkedRowsInUse(this, {QStringLiteral("SELECT 1 FROM Ans_Year WHERE Term_Ref = :Ar_Ref")})) {
        MessageDlgPersian(QString(),
                          QStringLiteral("به علت ثبت اين نيم سال در سالهاي تحصيلي قادر به حذف آن نمي باشيد!"),
                          mbOK, mtWarning);
        return;
    }
    TFrmList::NDeleteClick();
}
