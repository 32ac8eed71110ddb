/*
 * A list window over the class list that shows, for the current class row, the class name and the
 * names of four active exams. Each slot's "..." button opens an exam picker over the exam list and
 * writes the picked id and name into that row's Azmoon_RefN and AzmoonNameN fields. FormShow opens
 * the exam list only if it was closed, and FormClose closes it only in that case, so a list that
 * another window keeps open stays open.
 */
#include "FrmAnsActiveAzmoonDef.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "QrSelector.h"
#include "SelectorFrm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TFrmAnsActiveAzmoonDef::TFrmAnsActiveAzmoonDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsActiveAzmoonDef"));
    setWindowTitle(QStringLiteral("تعريف آزمون فعال"));
    HelpPage = QStringLiteral("TelGooya_ActiveAzmoon.html");
    setControlQuery(DMAnsMain->qrClassList);
    BtnNew->setVisible(false);
    auto *form = new QFormLayout(ClientPanel);
    edClassName = new QLineEdit(ClientPanel);
    edClassName->setObjectName(QStringLiteral("edClassName"));
    edClassName->setReadOnly(true);
    form->addRow(QStringLiteral("نام كلاس :"), edClassName);
    const QStringList captions{QStringLiteral("آزمون فعال اول :"), QStringLiteral("آزمون فعال دوم :"),
                               QStringLiteral("آزمون فعال سوم :"), QStringLiteral("آزمون فعال چهارم :")};
    // slot is captured by value, so each button picks its own slot. edSlots and pickButtons hold
    // slot N at index N−1.
    for (int slot = 1; slot <= 4; ++slot) {
        auto *edit = new QLineEdit(ClientPanel);
        edit->setObjectName(QStringLiteral("edAzmoonName%1").arg(slot));
        edit->setReadOnly(true);
        edit->setMinimumWidth(220);
        auto *pick = new QPushButton(QStringLiteral("..."), ClientPanel);
        pick->setObjectName(QStringLiteral("btnPick%1").arg(slot));
        pick->setMaximumWidth(28);
        pick->setAutoDefault(false);
        auto *line = new QHBoxLayout;
        line->addWidget(edit);
        line->addWidget(pick);
        form->addRow(captions.at(slot - 1), line);
        edSlots << edit;
        pickButtons << pick;
        connect(pick, &QPushButton::clicked, this, [this, slot] { pickSlot(slot); });
    }
    // Held in a member that pickSlot calls. It returns what the picker's Execute returns, which
    // pickSlot takes as true when an exam was chosen.
    ExamPicker = [this](TDataSet *exams) {
        TQrSelector picker(this);
        picker.Query = exams;
        picker.Title = QStringLiteral("انتخاب آزمون");
        picker.PrimeryKeyField = QStringLiteral("Azmoon_Id");
        picker.setColumns({QStringLiteral("AzmoonCode"), QStringLiteral("AzmoonName")},
                          {QStringLiteral("كد آزمون"), QStringLiteral("نام آزمون")});
        return picker.Execute();
    };
}

void TFrmAnsActiveAzmoonDef::FormShow()
{
    TFrmListMain::FormShow();
    TDataSet *exams = DMAnsMain->qrAzmoonList;
    m_openedExams = !exams->isActive();
    if (m_openedExams)
        exams->open();
    showRow();
}

void TFrmAnsActiveAzmoonDef::FormClose()
{
    if (m_openedExams)
        DMAnsMain->qrAzmoonList->close();
    TFrmListMain::FormClose();
}

void TFrmAnsActiveAzmoonDef::showRow()
{
    TDataSet *qr = controlQuery();
    // With no open query or no current row, every edit is emptied.
    const bool any = qr->isActive() && qr->currentRow() >= 0;
    edClassName->setText(any ? qr->value(QStringLiteral("ClassName")).toString() : QString());
    for (int slot = 1; slot <= 4; ++slot)
        edSlots.at(slot - 1)->setText(any ? qr->value(QStringLiteral("AzmoonName%1").arg(slot)).toString() : QString());
}

void TFrmAnsActiveAzmoonDef::pickSlot(int slot)
{
    TDataSet *qr = controlQuery();
    TDataSet *exams = DMAnsMain->qrAzmoonList;
    if (!qr->isActive() || qr->currentRow() < 0)
        return;
    // The picker narrows the exam list by editing its text: put it back after.
    const QStringList designed = exams->sql();
    // An exam counts as chosen only when the picker reports success and the exam list is still
    // open, not empty, with a current row.
    const bool picked = ExamPicker(exams) && exams->isActive() && !exams->isEmpty() && exams->currentRow() >= 0;
    QVariant id, name;
    // The choice is read before the text is restored, because closing and reopening the list loses
    // its current row.
    if (picked) {
        id = exams->value(QStringLiteral("Azmoon_Id"));
        name = exams->value(QStringLiteral("AzmoonName"));
    }
    // The list is reopened only when the picker changed its text.
    if (exams->sql() != designed) {
        exams->close();
        exams->setSql(designed);
        exams->open();
    }
    if (!picked)
        return;
    // Slot 2 sets Azmoon_Ref2 and AzmoonName2 of the current class row. The edit is updated
    // directly here, without showRow.
    qr->setValue(QStringLiteral("Azmoon_Ref%1").arg(slot), id);
    qr->setValue(QStringLiteral("AzmoonName%1").arg(slot), name);
    edSlots.at(slot - 1)->setText(name.toString());
}
