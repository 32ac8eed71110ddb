/*
 * Shows each class of the class list with its four active exam names, filtered by the three level
 * combos, and edits them through the exam definition form. The school list is opened on the first
 * show and closed again on close, but only if this form was the one that opened it; m_shown and
 * m_openedCenters track both. Delete clears one exam slot of the current class, chosen by the
 * focused grid column. The copy action writes the current class's four exam references over every
 * other class of the same center in one UPDATE.
 */
#include "FrmAnsActiveAzmoonList.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsActiveAzmoonDef.h"
#include "MessageDlgPersian.h"
#include "RecordsTools.h"

#include <QAction>
#include <QMenu>
#include <QSqlQuery>
#include <QTableView>

TFrmAnsActiveAzmoonList::TFrmAnsActiveAzmoonList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsActiveAzmoonList"));
    setWindowTitle(QStringLiteral("ليست آزمونهاي فعال"));
    HelpPage = QStringLiteral("TelGooya_ActiveAzmoon.html");
    // Rows are identified by Class_Id. The six grid columns pair field names with Persian titles
    // and widths in the same order.
    KeyFieldName = QStringLiteral("Class_Id");
    resize(860, 460);
    TDMAnsMain *dm = DMAnsMain;
    setListQuery(dm->qrClassList);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("ClassName"), QStringLiteral("AzmoonName1"),
                    QStringLiteral("AzmoonName2"), QStringLiteral("AzmoonName3"), QStringLiteral("AzmoonName4")},
                   {QStringLiteral("عمليات"), QStringLiteral("نام كلاس"), QStringLiteral("آزمون فعال اول"),
                    QStringLiteral("آزمون فعال دوم"), QStringLiteral("آزمون فعال سوم"),
                    QStringLiteral("آزمون فعال چهارم")},
                   {6, 30, 20, 20, 20, 20});
    cbShakhe = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("شاخه تحصيلي :"), dm->qrShakheList,
                                          QStringLiteral("Shakhe_Id"), QStringLiteral("ShakheName"));
    cbReshte = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("رشته تحصيلي :"), dm->qrReshteList,
                                          QStringLiteral("Reshte_Id"), QStringLiteral("ReshteName"));
    cbPaye = TAnsLevelCombo::addToPanel(pnlTopSrch, QStringLiteral("پايه تحصيلي :"), dm->qrPayeList,
                                        QStringLiteral("Paye_Id"), QStringLiteral("PayeName"));
    // Insert is hidden and NInsertClick is empty, so the list never adds rows. Delete is
    // relabelled because here it clears an exam slot.
    NInsert->setVisible(false);
    NDelete->setText(QStringLiteral("غير فعال كردن آزمون جاري"));
    PopupMenu1->addSeparator();
    NCopyToCenter = PopupMenu1->addAction(QStringLiteral("كپي آزمون هاي فعال كلاس جاري براي تمام كلاسهاي مركز"));
    connect(NCopyToCenter, &QAction::triggered, this, &TFrmAnsActiveAzmoonList::NCopyToCenterClick);
}

TFrmAnsActiveAzmoonList::~TFrmAnsActiveAzmoonList()
{
    // Runs FormClose only while the form is still shown, so the school structure opened on show is
    // released.
    if (m_shown)
        FormClose();
}

void TFrmAnsActiveAzmoonList::FormShow()
{
    if (m_shown)
        return;
    // OpenSchoolList's result records whether this form opened the structure, so FormClose closes
    // it only in that case. The m_shown guard keeps a second show from opening it twice.
    m_openedCenters = OpenSchoolList();
    m_shown = true;
    TFrmList::FormShow();
}

void TFrmAnsActiveAzmoonList::FormClose()
{
    // Not shown means there is nothing of this form's to release, so only the base close runs.
    if (!m_shown)
        return TFrmList::FormClose();
    m_shown = false;
    TFrmList::FormClose();
    if (m_openedCenters)
        CloseStructure();
}

void TFrmAnsActiveAzmoonList::NEditClick()
{
    RunDefinition<TFrmAnsActiveAzmoonDef>(false);
}

void TFrmAnsActiveAzmoonList::NDeleteClick()
{
    TDataSet *qr = listQuery();
    if (!qr || !qr->isActive() || qr->currentRow() < 0)
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("آزمون جاري براي كلاس جاري غير فعال گردد؟"), mbOK | mbCancel,
                          mtConfirmation) != mrOk)
        return;
    // The focused grid column decides the slot. With AzmoonName3 focused, slot 3 matches,
    // Azmoon_Ref3 becomes null and AzmoonName3 becomes empty. Any other column matches no slot, so
    // nothing changes even after the confirmation.
    const QString field = gridModel()->columnField(DBGrid1->currentIndex().column());
    for (int slot = 1; slot <= 4; ++slot) {
        if (field.compare(QStringLiteral("AzmoonName%1").arg(slot), Qt::CaseInsensitive) != 0)
            continue;
        qr->setValue(QStringLiteral("Azmoon_Ref%1").arg(slot), QVariant());
        qr->setValue(field, QString());
        // A failed post or apply rolls back the pending changes, so the row keeps its stored
        // values.
        if (!qr->post() || !qr->applyUpdates()) {
            qr->cancelUpdates();
            MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        }
        return;
    }
}

void TFrmAnsActiveAzmoonList::NCopyToCenterClick()
{
    TDataSet *qr = listQuery();
    if (!qr || !qr->isActive() || qr->currentRow() < 0)
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("آيا عمل خود را تاييد مي نماييد ؟"), mbOK | mbCancel,
                          mtConfirmation) != mrOk)
        return;
    // Exams belong to a school: the slots go to the other classes of the
    // current class's own school only.
    QSqlQuery q;
    q.prepare(QStringLiteral(
        "UPDATE Ans_Class c SET Azmoon_Ref1 = :a1, Azmoon_Ref2 = :a2, Azmoon_Ref3 = :a3, Azmoon_Ref4 = :a4"
        "  FROM Ans_Paye p, Ans_Reshte r, Ans_Shakhe s"
        " WHERE p.Paye_Id = c.Paye_Ref AND r.Reshte_Id = p.Reshte_Ref AND s.Shakhe_Id = r.Shakhe_Ref"
        "   AND c.Class_Id <> :cls"
        "   AND s.Center_Ref = (SELECT s2.Center_Ref FROM Ans_Class c2"
        "                         JOIN Ans_Paye p2 ON p2.Paye_Id = c2.Paye_Ref"
        "                         JOIN Ans_Reshte r2 ON r2.Reshte_Id = p2.Reshte_Ref"
        "                         JOIN Ans_Shakhe s2 ON s2.Shakhe_Id = r2.Shakhe_Ref"
        "                        WHERE c2.Class_Id = :cls2)"));
    for (int slot = 1; slot <= 4; ++slot) {
        const QVariant ref = qr->value(QStringLiteral("Azmoon_Ref%1").arg(slot));
        // Empty slots are bound as typed integer nulls, so the other classes get that slot cleared
        // too. Set slots are bound as their integer reference.
        q.bindValue(QStringLiteral(":a%1").arg(slot), ref.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(ref.toInt()));
    }
    const QVariant cls = qr->value(QStringLiteral("Class_Id"));
    q.bindValue(QStringLiteral(":cls"), cls);
    // The same class id fills two placeholders. One excludes the current class from the update;
    // the other finds its center through paye, reshte and shakhe.
    q.bindValue(QStringLiteral(":cls2"), cls);
    if (!q.exec()) {
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return;
    }
    MessageDlgPersian(QString(), QStringLiteral("عمليات کپي با موفقيت انجام شد"), mbOK, mtInformation);
    // Reloads the list so the other classes show their new exam names.
    qr->requery();
}
