/*
 * Edits the list of students' residence regions held in DMSal's qrSection, in place through a
 * TSalGrid. The first programmatic show reopens the query. FormClose saves pending edits and
 * closes the query, and m_shown pairs the two so a second close does nothing.
 */
#include "FrmSalSection.h"

#include "DMSal.h"
#include "DataSet.h"
#include "FrmSalPayRollGroup.h"
#include "SalGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString sectionText(const char *text) { return QString::fromUtf8(text); }
}

TFrmSalSection::TFrmSalSection(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(sectionText("FrmSalSection"));
    setWindowTitle(sectionText("تعريف منطقه سکونت دانش آموزان"));
    setLayoutDirection(Qt::RightToLeft);
    resize(380, 460);
    auto *heading = new QLabel(sectionText("ليست مناطق سکونت دانش آموزان"), this);
    heading->setStyleSheet(sectionText("font-weight: bold;"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(sectionText("DBGrid1"));
    // One editable column, SectionName, with the refusal-text function that the other payroll
    // grids here also pass.
    Grid = new TSalGrid(DBGrid1, DMSal->qrSection, {sectionText("SectionName")}, {sectionText("منطقه سکونت")}, {},
                        &TFrmSalPayRollGroup::RefusalText);
    BitBtn1 = new QPushButton(sectionText("حذف"), this);
    BitBtn1->setObjectName(sectionText("BitBtn1"));
    BitBtn2 = new QPushButton(sectionText("خروج"), this);
    BitBtn2->setObjectName(sectionText("BitBtn2"));
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    auto *v = new QVBoxLayout(this);
    v->addWidget(heading);
    v->addWidget(DBGrid1, 1);
    v->addLayout(buttons);
    // Deleting goes through the grid, which acts on its current row.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Grid->DeleteCurrent(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

void TFrmSalSection::showEvent(QShowEvent *event)
{
    TCloseQueryDialog::showEvent(event);
    // A spontaneous show, such as restoring the window, does not reload; only the first
    // programmatic show does.
    if (!event->spontaneous() && !m_shown)
        FormShow();
}

void TFrmSalSection::FormShow()
{
    m_shown = true;
    m_closed = false;
    // Closing before opening makes the query read the table afresh.
    DMSal->qrSection->close();
    DMSal->qrSection->open();
}

void TFrmSalSection::FormClose()
{
    if (!m_shown)
        return;
    m_shown = false;
    // Pending edits are saved before the query is closed, since closing would otherwise drop them.
    Grid->Save();
    DMSal->qrSection->close();
}
