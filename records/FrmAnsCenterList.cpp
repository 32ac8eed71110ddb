/*
 * Lists the schools of DMAnsMain->qrCenter with a mark, code and name column. Insert and edit open
 * TFrmAnsCenterDef through RunDefinition. Deletion first probes four tables for rows that name a
 * marked school and refuses if any is found; otherwise the base delete runs its DELETE by
 * Center_Id.
 */
#include "FrmAnsCenterList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "FrmAnsCenterDef.h"
#include "MessageDlgPersian.h"
#include "RecordsTools.h"
#include "SqlCommand.h"

#include <QPointer>

TFrmAnsCenterList::TFrmAnsCenterList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsCenterList"));
    setWindowTitle(QStringLiteral("ليست مراكز آموزشي"));
    resize(560, 420);
    setListQuery(DMAnsMain->qrCenter);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("CenterCode"), QStringLiteral("CenterName")},
                   {QStringLiteral("انتخاب"), QStringLiteral("كد مركز"), QStringLiteral("نام مركز")}, {6, 14, 40});
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Center"), QStringLiteral("WHERE Center_Id = :Ar_Center_Ref")});
    KeyFieldName = QStringLiteral("Center_Id");
    HelpPage = QStringLiteral("Paye_Center.html");
}

void TFrmAnsCenterList::openDefinition(bool insert)
{
    // No parent list is passed; a school stands alone.
    RunDefinition<TFrmAnsCenterDef>(insert);
}

void TFrmAnsCenterList::NInsertClick()
{
    openDefinition(true);
}

void TFrmAnsCenterList::NEditClick()
{
    openDefinition(false);
}

// An empty KeyFieldName skips the probes and goes straight to the base delete. Otherwise
// MarkedRowsInUse runs the four probes with :Ar_Ref, and a hit blocks the whole delete.
void TFrmAnsCenterList::NDeleteClick()
{
    // Nothing refers to a school through a foreign key, and a school deleted
    // under its years, structure, exams or members would leave them all
    // without a school: such a school is kept.
    if (!KeyFieldName.trimmed().isEmpty()
        && MarkedRowsInUse(this, {QStringLiteral("SELECT 1 FROM Ans_Year WHERE Center_Ref = :Ar_Ref"),
                                  QStringLiteral("SELECT 1 FROM Ans_Shakhe WHERE Center_Ref = :Ar_Ref"),
                                  QStringLiteral("SELECT 1 FROM Ans_Azmoon WHERE Center_Ref = :Ar_Ref"),
                                  QStringLiteral("SELECT 1 FROM Ans_Student WHERE Center_Ref = :Ar_Ref")})) {
        MessageDlgPersian(QString(),
                          QStringLiteral("به علت ثبت سال تحصيلي، شاخه، آزمون يا عضو در اين مركز قادر به حذف آن نمي باشيد!"),
                          mbOK, mtWarning);
        // Nothing is deleted, not even the marked schools that are unused.
        return;
    }
    TFrmList::NDeleteClick();
}
