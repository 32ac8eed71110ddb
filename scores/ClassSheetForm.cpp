/*
 * Builds the dialog the two class sheets share: the class choice with an order box beside it, a
 * lesson list, and print and designer buttons. FormShow and FormClose are guarded by m_shown, so
 * each runs once per showing, whether the dialog ends through done() or the destructor. While
 * shown, every open, close or scroll of the class list reloads the lesson list and tells the
 * descendant through lessonsReloaded(). Print and design both go through the descendant's
 * PrepareReport(). During the report, each FrxStudent record gets its member's photo.
 */
#include "ClassSheetForm.h"

#include "AnsMainDM.h"
#include "ClassChoice.h"
#include "DataSet.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsPrinting.h"
#include "Report.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TClassSheetForm::TClassSheetForm(const QString &objectName, const QString &caption, const QString &printCaption,
                                 const QStringList &designedSql, bool worksheet, QWidget *parent)
    : QDialog(parent)
    , m_worksheet(worksheet)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    resize(760, 520);
    qrReport = new TDataSet(this);
    qrReport->setObjectName(QStringLiteral("qrReport"));
    // FormShow copies this designed text into m_designedSql, so filterToClass() can restore it
    // before each filter and conditions do not pile up.
    qrReport->setSql(designedSql);
    frxReport1 = new TReport(this);

    Choice = new TClassChoice(this);
    auto *order = new QGroupBox(QStringLiteral("مرتب سازي بر اساس"), Choice);
    auto *orderLayout = new QVBoxLayout(order);
    rbFamily = new QRadioButton(QStringLiteral("نام خانوادگي"), order);
    rbCode = new QRadioButton(QStringLiteral("كد عضويت"), order);
    rbFamily->setChecked(true);
    orderLayout->addWidget(rbFamily);
    orderLayout->addWidget(rbCode);
    // Row 0, column 2, spanning four rows and one column: the order box stands beside all four
    // combos.
    Choice->grid()->addWidget(order, 0, 2, 4, 1);

    // A caption of its own: a group box title puts the colon on the wrong side.
    auto *lessons = new QGroupBox(this);
    auto *lessonLayout = new QVBoxLayout(lessons);
    lstLessons = new QListWidget(lessons);
    lstLessons->setObjectName(QStringLiteral("lstLessons"));
    lessonLayout->addWidget(new QLabel(QStringLiteral("ليست دروس :"), lessons));
    lessonLayout->addWidget(lstLessons);

    BtnPrint = new QPushButton(printCaption, this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnEdit = new QPushButton(QStringLiteral("ويرايش"), this);
    BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnEdit);
    buttons->addStretch();

    auto *main = new QVBoxLayout(this);
    main->addWidget(Choice);
    main->addWidget(lessons, 1);
    main->addLayout(buttons);

    connect(BtnPrint, &QPushButton::clicked, this, &TClassSheetForm::BtnPrintClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TClassSheetForm::BtnEditClick);
    TDMAnsMain *dm = DMAnsMain;
    // The class list is shared by the central module, so its open, close and scroll all refresh
    // the lessons shown here.
    for (auto signal : {&TDataSet::afterOpen, &TDataSet::afterClose, &TDataSet::afterScroll})
        connect(dm->qrClassList, signal, this, &TClassSheetForm::reloadLessons);
    connect(frxReport1, &TReport::beforeRecord, this, [this](const QString &dataset) {
        // The dataset name is compared case-insensitively, and the photo is taken from qrReport's
        // current row only when it has one.
        if (dataset.compare(QStringLiteral("FrxStudent"), Qt::CaseInsensitive) == 0 && qrReport->isActive()
            && qrReport->currentRow() >= 0)
            FillMemberPhoto(frxReport1, QStringLiteral("StdImage"), MemberCodeText(qrReport->value(QStringLiteral("Code"))));
    });
}

TClassSheetForm::~TClassSheetForm()
{
    // Closing here too releases the open flag and the datasets when the dialog is destroyed
    // without done(); if done() already ran, m_shown makes this a no-op.
    FormClose();
}

QGridLayout *TClassSheetForm::sideGrid() const
{
    return Choice->grid();
}

void TClassSheetForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TClassSheetForm::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TClassSheetForm::FormShow()
{
    // Guards against repeated show events rerunning start() and copying an already filtered text
    // over m_designedSql.
    if (m_shown)
        return;
    m_shown = true;
    m_designedSql = qrReport->sql();
    TDMAnsMain *dm = DMAnsMain;
    (m_worksheet ? dm->WorksheetFormOpen : dm->ScoreListFormOpen) = true;
    Choice->start();
    reloadLessons();
    BtnEdit->setEnabled(LoginContext().IsAdmin == 1);
}

void TClassSheetForm::FormClose()
{
    if (!m_shown)
        return;
    m_shown = false;
    TDMAnsMain *dm = DMAnsMain;
    // The shown state is cleared before this check, so a missing central module ends the close for
    // good, without a retry.
    if (!dm)
        return;
    (m_worksheet ? dm->WorksheetFormOpen : dm->ScoreListFormOpen) = false;
    qrReport->close();
    dm->qrLessonList->close();
    dm->qrStudent->close();
    Choice->finish();
}

void TClassSheetForm::reloadLessons()
{
    // Signals from the shared class list are ignored while this window is not shown.
    if (!m_shown)
        return;
    TDMAnsMain *dm = DMAnsMain;
    dm->qrLessonList->close();
    // Without a current class the lesson list stays closed, yet lessonsReloaded() still runs so
    // the descendant can empty its list.
    if (Choice->hasClass())
        dm->qrLessonList->open();
    lessonsReloaded();
}

void TClassSheetForm::filterToClass()
{
    qrReport->close();
    qrReport->setSql(m_designedSql);
    // With class 42, the designed text gets "Class_Id = 42" added with "And".
    AddWhereCondition(qrReport, QStringLiteral("Class_Id = %1").arg(Choice->classId()), QStringLiteral("And"));
}

QString TClassSheetForm::orderBy(const QString &leading) const
{
    // The leading columns are prepended as given, so the caller includes any separator they need.
    return leading + (rbCode->isChecked() ? StudentCodeOrder() : StudentFamilyOrder());
}

void TClassSheetForm::BtnPrintClick()
{
    if (!PrepareReport())
        return;
    frxReport1->showPreview(this, true);
    DMAnsMain->WriteAuditLog(auditText());
}

void TClassSheetForm::BtnEditClick()
{
    if (!PrepareReport())
        return;
    // The worksheet is logged before the designer opens; the score sheet only after the designer
    // returns.
    if (m_worksheet)
        DMAnsMain->WriteAuditLog(auditText());
    frxReport1->design(this);
    if (!m_worksheet)
        DMAnsMain->WriteAuditLog(auditText());
}
