/*
 * Prints the master score list of the class chosen in the class picker for the exam chosen in the
 * shared exam list, through the ModerScoreClass template, or opens that template in the designer.
 * FormShow and FormClose look after the shared state. They set the data module's ScoreListFormOpen
 * flag, open and close its exam and student lists, and start and finish the class picker. The
 * m_shown guard makes the repeated calls from the constructor, showEvent, done and the destructor
 * act only once. Both buttons go through PrepareMasterScoreList and write an audit line naming the
 * class after the report is shown.
 */
#include "FrmAnsRepModerScore.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "ClassChoice.h"
#include "DataSet.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// The master list has this many lesson columns (Field1 .. Field25).
constexpr int ModerLessonColumns = 25;

// Both readers call Ans_ModerList with the same four parameters and differ only in the row filter
// passed here.
QStringList moderListSql(const QString &rows)
{
    return {QStringLiteral("SELECT * FROM Ans_ModerList(CAST(:Ar_Paye_Ref AS integer), CAST(:Ar_Azmoon_Ref AS integer),"),
            QStringLiteral("       CAST(:Ar_xYear_Ref AS integer), CAST(:Ar_Class_ref AS integer))"),
            QStringLiteral(" WHERE ") + rows,
            QStringLiteral(" ORDER BY Row")};
}
}

TFrmAnsRepModerScore::TFrmAnsRepModerScore(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsRepModerScore"));
    setWindowTitle(QStringLiteral("ليست نمرات مادر كلاسي"));
    setLayoutDirection(Qt::RightToLeft);
    resize(640, 260);
    TDMAnsMain *dm = DMAnsMain;
    qrTitle = new TDataSet(this);
    qrTitle->setObjectName(QStringLiteral("qrTitle"));
    // The ID 0 row holds the headings and the other rows are students, so one function result
    // feeds the title band and the body separately.
    qrTitle->setSql(moderListSql(QStringLiteral("ID = 0")));
    qrReport = new TDataSet(this);
    qrReport->setObjectName(QStringLiteral("qrReport"));
    qrReport->setSql(moderListSql(QStringLiteral("ID <> 0")));
    frxReport1 = new TReport(this);

    Choice = new TClassChoice(this);
    dblAzmoon = new TAnsLevelCombo(dm->qrAzmoonList, QStringLiteral("Azmoon_Id"), QStringLiteral("AzmoonName"), Choice);
    dblAzmoon->setObjectName(QStringLiteral("dblAzmoon"));
    connect(dblAzmoon, &QComboBox::currentIndexChanged, dblAzmoon, &TAnsLevelCombo::choose);
    auto *lbAzmoon = new QLabel(QStringLiteral("آزمـــون :"), Choice);
    lbAzmoon->setBuddy(dblAzmoon);
    Choice->grid()->addWidget(lbAzmoon, 0, 2);
    Choice->grid()->addWidget(dblAzmoon, 0, 3);

    BtnPrint = new QPushButton(QStringLiteral("چاپ"), this);
    BtnEdit = new QPushButton(QStringLiteral("ويرايش"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnEdit);
    buttons->addStretch();
    auto *main = new QVBoxLayout(this);
    main->addWidget(Choice);
    main->addStretch();
    main->addLayout(buttons);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmAnsRepModerScore::BtnPrintClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TFrmAnsRepModerScore::BtnEditClick);
    // Called here as well as from showEvent; the m_shown guard turns the second call into a no-op.
    FormShow();
}

TFrmAnsRepModerScore::~TFrmAnsRepModerScore()
{
    FormClose();
}

void TFrmAnsRepModerScore::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

// done releases the shared lists before the dialog finishes, so the destructor's FormClose then
// does nothing.
void TFrmAnsRepModerScore::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFrmAnsRepModerScore::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;
    TDMAnsMain *dm = DMAnsMain;
    dm->ScoreListFormOpen = true;
    // The exam list is opened for the login's school only if it is not already open, so a list
    // that is open keeps its current row.
    if (!dm->qrAzmoonList->isActive()) {
        dm->qrAzmoonList->setParam(QStringLiteral("Ar_Center_Ref"), LoginContext().CenterId);
        dm->qrAzmoonList->open();
    }
    Choice->start();
    BtnEdit->setEnabled(LoginContext().IsAdmin == 1);
}

void TFrmAnsRepModerScore::FormClose()
{
    if (!m_shown)
        return;
    m_shown = false;
    qrTitle->close();
    qrReport->close();
    TDMAnsMain *dm = DMAnsMain;
    // If the data module is already gone, only this form's own readers are closed.
    if (!dm)
        return;
    dm->ScoreListFormOpen = false;
    dm->qrAzmoonList->close();
    dm->qrStudent->close();
    Choice->finish();
}

QString TFrmAnsRepModerScore::auditText() const
{
    return QStringLiteral("چاپ فرم خام اعلام نمره كلاسي :") + Choice->className();
}

// Returns false silently when the picker has no class, with a warning when no exam row is current,
// and with the error when either reader fails to open.
bool TFrmAnsRepModerScore::PrepareMasterScoreList()
{
    TDMAnsMain *dm = DMAnsMain;
    m_leftOut.clear();
    if (!Choice->hasClass())
        return false;
    if (!dm->qrAzmoonList->isActive() || dm->qrAzmoonList->currentRow() < 0) {
        MessageDlgPersian(QString(), QStringLiteral("ابتدا آزمون مورد نظر را انتخاب نماييد"), mbOK, mtWarning);
        return false;
    }
    const int exam = dm->qrAzmoonList->value(QStringLiteral("Azmoon_Id")).toInt();
    for (TDataSet *q : {qrTitle, qrReport}) {
        q->close();
        q->setParam(QStringLiteral("Ar_Paye_Ref"), Choice->payeId());
        q->setParam(QStringLiteral("Ar_Azmoon_Ref"), exam);
        q->setParam(QStringLiteral("Ar_xYear_Ref"), LoginContext().YearId);
        q->setParam(QStringLiteral("Ar_Class_ref"), Choice->classId());
        if (!q->open()) {
            MessageDlgPersian(QString(), QStringLiteral("اشكال در تهيه گزارش") + u'\n' + q->lastError(), mbOK, mtError);
            return false;
        }
    }
    // The lessons past the list's columns, in the list's order.
    QSqlQuery rest;
    // OFFSET skips the lessons that fill the list's columns, in the same order. A grade with 28
    // lessons leaves the last 3 here. A failed query just leaves the list empty, and no warning
    // follows.
    rest.prepare(QStringLiteral("SELECT ll.LessonName FROM Ans_Lesson l"
                                " JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref"
                                " WHERE l.Paye_Ref = ?"
                                " ORDER BY coalesce(l.KarnameRow, 0), ll.LessonName, l.Lesson_Id OFFSET ?"));
    rest.addBindValue(Choice->payeId());
    rest.addBindValue(ModerLessonColumns);
    if (rest.exec())
        while (rest.next())
            m_leftOut << rest.value(0).toString().trimmed();

    // The template is reloaded on every preparation. The data sets of the same names are removed
    // before the new ones are added.
    frxReport1->loadTemplate(QStringLiteral("ModerScoreClass.fr3"));
    frxReport1->removeDataset(QStringLiteral("FrxReport"));
    frxReport1->removeDataset(QStringLiteral("FrxReportTitle"));
    frxReport1->removeDataset(QStringLiteral("FrxCenter"));
    frxReport1->addDataset(QStringLiteral("FrxReport"), qrReport);
    frxReport1->addDataset(QStringLiteral("FrxReportTitle"), qrTitle);
    frxReport1->addDataset(QStringLiteral("FrxCenter"), dm->qrCenterList);
    frxReport1->setText(QStringLiteral("mDate"), ServerDateText());
    frxReport1->setText(QStringLiteral("mAzmoon"), dm->qrAzmoonList->value(QStringLiteral("AzmoonName")).toString().trimmed());
    frxReport1->setText(QStringLiteral("mClass"), Choice->className());
    FillEmblem(frxReport1, QStringLiteral("ImageArm"));
    // Puts the heading reader on its first row before the report reads it.
    qrTitle->first();
    return true;
}

void TFrmAnsRepModerScore::BtnPrintClick()
{
    if (!PrepareMasterScoreList())
        return;
    // The left-out warning does not stop the preview. It gives the column count, the number of
    // lessons left out and their names.
    if (!m_leftOut.isEmpty())
        MessageDlgPersian(QString(),
                          QStringLiteral("فهرست %1 ستون درس دارد؛ %2 درس ديگر در فهرست نمي آيد :")
                                  .arg(ModerLessonColumns)
                                  .arg(m_leftOut.size())
                              + u'\n' + m_leftOut.join(QStringLiteral("، ")),
                          mbOK, mtWarning);
    frxReport1->showPreview(this, true);
    DMAnsMain->WriteAuditLog(auditText());
}

void TFrmAnsRepModerScore::BtnEditClick()
{
    if (!PrepareMasterScoreList())
        return;
    frxReport1->design(this);
    DMAnsMain->WriteAuditLog(auditText());
}
