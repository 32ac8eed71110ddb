/*
 * Builds a dialog that prints one lesson's scores for a chosen class through the server function
 * Ans_ClassScoreList, filtered either by one exam or by a date range. The constructor lays out the
 * class chooser, the filter group and the lesson list, wires them, and calls FormShow at once so
 * the shared lists of DMAnsMain are open before the window appears. FormShow and FormClose are
 * guarded by m_shown, so a later show event, done and the destructor each do their work at most
 * once per opening. reloadLessons refills the lesson list whenever the data module's class list
 * opens, closes or scrolls, and lessonChosen moves qrLessonList to the picked row.
 * PrepareClassScoreList turns the current rows of qrLessonList and qrAzmoonList into qrReport's
 * parameters, opens it and fills the report template; BtnPrintClick previews it and BtnEditClick
 * opens the designer, and both write an audit entry afterwards.
 */
#include "FrmAnsRepScoreClass.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "ClassChoice.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "SysUtil.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The shown text, not the date value, is what reaches mDateAz and mDateTa on the report; the
// right-to-left mark is stripped so only the date characters print.
QString scoreClassDate(const TDateEdit *edit)
{
    QString t = edit->text();
    t.remove(RightToLeftMark);
    return t.trimmed();
}
}

TFrmAnsRepScoreClass::TFrmAnsRepScoreClass(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsRepScoreClass"));
    setWindowTitle(QStringLiteral("نمرات كلاسي به تفکيک درس"));
    setLayoutDirection(Qt::RightToLeft);
    resize(820, 540);
    TDMAnsMain *dm = DMAnsMain;

    qrReport = new TDataSet(this);
    qrReport->setObjectName(QStringLiteral("qrReport"));
    // The casts fix each parameter's type for the server; Ar_Flag is 1 for a date range and 0 for
    // an exam, as PrepareClassScoreList sets it, and both dates are always passed.
    qrReport->setSql({QStringLiteral("SELECT * FROM Ans_ClassScoreList(CAST(:Ar_Flag AS integer),"
                                     " CAST(:Ar_Azmoon_Ref AS integer), CAST(:Ar_xYear_Ref AS integer),"),
                      QStringLiteral("       CAST(:Ar_Class_ref AS integer), CAST(:Ar_DateAz AS timestamp),"
                                     " CAST(:Ar_DateTa AS timestamp), CAST(:Ar_LessonCodeAmoozesh_Ref AS char(13)))"),
                      QStringLiteral(" ORDER BY Row")});
    frxReport1 = new TReport(this);

    Choice = new TClassChoice(this);
    auto *filter = new QGroupBox(QStringLiteral("فيلتر گزارش بر اساس"), Choice);
    auto *fl = new QGridLayout(filter);
    rbAzmoon = new QRadioButton(QStringLiteral("آزمون"), filter);
    rbDate = new QRadioButton(QStringLiteral("تاريخ"), filter);
    // The exam filter is the default; kind(true) below applies the matching enabled state once,
    // since toggled fires only on a change.
    rbAzmoon->setChecked(true);
    dblAzmoon = new TAnsLevelCombo(dm->qrAzmoonList, QStringLiteral("Azmoon_Id"), QStringLiteral("AzmoonName"), filter);
    dblAzmoon->setObjectName(QStringLiteral("dblAzmoon"));
    connect(dblAzmoon, &QComboBox::currentIndexChanged, dblAzmoon, &TAnsLevelCombo::choose);
    edDateAz = new TDateEdit(filter);
    edDateTa = new TDateEdit(filter);
    edDateAz->setObjectName(QStringLiteral("edDateAz"));
    edDateTa->setObjectName(QStringLiteral("edDateTa"));
    // Makes a "..." button that opens the date picker for the given edit; edit is captured by
    // value, so each button keeps its own edit.
    auto picker = [filter](TDateEdit *edit) {
        auto *b = new QToolButton(filter);
        b->setText(QStringLiteral("..."));
        QObject::connect(b, &QToolButton::clicked, edit, [edit] { PickDateForEdit(edit); });
        return b;
    };
    auto *lbAzmoon = new QLabel(QStringLiteral("آزمـــون :"), filter);
    auto *lbDateAz = new QLabel(QStringLiteral("از تاريخ:"), filter);
    auto *lbDateTa = new QLabel(QStringLiteral("تا تاريخ:"), filter);
    QToolButton *pickAz = picker(edDateAz);
    QToolButton *pickTa = picker(edDateTa);
    fl->addWidget(rbAzmoon, 0, 0);
    fl->addWidget(rbDate, 0, 1);
    fl->addWidget(lbAzmoon, 1, 0);
    fl->addWidget(dblAzmoon, 1, 1, 1, 2);
    fl->addWidget(lbDateAz, 2, 0);
    fl->addWidget(edDateAz, 2, 1);
    fl->addWidget(pickAz, 2, 2);
    fl->addWidget(lbDateTa, 3, 0);
    fl->addWidget(edDateTa, 3, 1);
    fl->addWidget(pickTa, 3, 2);
    // The filter group spans four rows in column 2 of the class chooser's grid.
    Choice->grid()->addWidget(filter, 0, 2, 4, 1);

    // A caption of its own: a group box title puts the colon on the wrong side.
    auto *lessons = new QGroupBox(this);
    auto *ll = new QVBoxLayout(lessons);
    DBLookupListBox1 = new QListWidget(lessons);
    DBLookupListBox1->setObjectName(QStringLiteral("DBLookupListBox1"));
    ll->addWidget(new QLabel(QStringLiteral("ليست دروس :"), lessons));
    ll->addWidget(DBLookupListBox1);

    BtnPrint = new QPushButton(QStringLiteral("چاپ"), this);
    BtnEdit = new QPushButton(QStringLiteral("ويرايش"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnEdit);
    buttons->addStretch();
    auto *main = new QVBoxLayout(this);
    main->addWidget(Choice);
    main->addWidget(lessons, 1);
    main->addLayout(buttons);

    // Enables the exam controls and disables the date controls, or the reverse. Only rbAzmoon is
    // connected: both radio buttons are children of the same group box and so exclusive, and
    // unchecking rbAzmoon is the same event as checking rbDate.
    auto kind = [=, this](bool byExam) {
        lbAzmoon->setEnabled(byExam);
        // Preset from score entry (the class combo locked), the exam stays locked.
        if (Choice->dblClassList->isEnabled())
            dblAzmoon->setEnabled(byExam);
        for (QWidget *w : std::initializer_list<QWidget *>{lbDateAz, lbDateTa, edDateAz, edDateTa, pickAz, pickTa})
            w->setEnabled(!byExam);
    };
    connect(rbAzmoon, &QRadioButton::toggled, this, kind);
    kind(true);
    // currentRowChanged also fires while reloadLessons clears and refills the list; m_filling
    // makes lessonChosen ignore those calls.
    connect(DBLookupListBox1, &QListWidget::currentRowChanged, this, &TFrmAnsRepScoreClass::lessonChosen);
    // Any open, close or scroll of the shared class list refills the lessons, so they follow the
    // chosen class; reloadLessons does nothing until FormShow has run.
    for (auto signal : {&TDataSet::afterOpen, &TDataSet::afterClose, &TDataSet::afterScroll})
        connect(dm->qrClassList, signal, this, &TFrmAnsRepScoreClass::reloadLessons);
    connect(BtnPrint, &QPushButton::clicked, this, &TFrmAnsRepScoreClass::BtnPrintClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TFrmAnsRepScoreClass::BtnEditClick);
    // The lists open with the window, so that score entry can preset the
    // controls by name before showing it.
    FormShow();
}

TFrmAnsRepScoreClass::~TFrmAnsRepScoreClass()
{
    // Closes the shared lists unless done already did; then m_shown is false and this call returns
    // at once.
    FormClose();
}

void TFrmAnsRepScoreClass::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The constructor already ran FormShow, so this returns at once, except after done closed the
    // form and the dialog is shown again.
    FormShow();
}

void TFrmAnsRepScoreClass::done(int r)
{
    // FormClose runs first so the shared lists are released whether the dialog is accepted or
    // rejected.
    FormClose();
    QDialog::done(r);
}

void TFrmAnsRepScoreClass::FormShow()
{
    if (m_shown)
        return;
    TDMAnsMain *dm = DMAnsMain;
    // Raised while the form holds the shared lists; FormClose lowers it.
    dm->ScoreListFormOpen = true;
    m_shown = true;
    // Opened from score entry, the shared lists already stand on its
    // choices; they are not moved again.
    if (!dm->qrAzmoonList->isActive()) {
        // The exam list is limited to the login's center.
        dm->qrAzmoonList->setParam(QStringLiteral("Ar_Center_Ref"), LoginContext().CenterId);
        dm->qrAzmoonList->open();
    }
    Choice->start();
    reloadLessons();
    const QDate today = QDate::currentDate();
    // Dates set by a caller are kept; only empty ones become today at midnight.
    if (edDateAz->dateValue().isNull())
        edDateAz->setDateValue(QDateTime(today, QTime(0, 0)));
    if (edDateTa->dateValue().isNull())
        edDateTa->setDateValue(QDateTime(today, QTime(0, 0)));
    // Only a login with IsAdmin equal to 1 can open the template designer.
    BtnEdit->setEnabled(LoginContext().IsAdmin == 1);
}

void TFrmAnsRepScoreClass::FormClose()
{
    if (!m_shown)
        return;
    m_shown = false;
    qrReport->close();
    TDMAnsMain *dm = DMAnsMain;
    // Past this point DMAnsMain is needed; when it is null only qrReport has been closed.
    if (!dm)
        return;
    dm->ScoreListFormOpen = false;
    dm->qrAzmoonList->close();
    dm->qrLessonList->close();
    dm->qrStudent->close();
    Choice->finish();
}

// The grade's lessons follow the class; the lesson the list stood on stays
// chosen when the new grade has it.
void TFrmAnsRepScoreClass::reloadLessons()
{
    if (!m_shown)
        return;
    TDMAnsMain *dm = DMAnsMain;
    // The name, not the row, is remembered, because the new grade's lessons may come in another
    // order: a lesson at row 3 before and at row 1 now is found again at row 1.
    const QString chosen = DBLookupListBox1->currentItem() ? DBLookupListBox1->currentItem()->text() : QString();
    dm->qrLessonList->close();
    // Without a class the lesson list stays closed and the list box is left empty.
    if (Choice->hasClass())
        dm->qrLessonList->open();
    m_filling = true;
    DBLookupListBox1->clear();
    TDataSet *lessons = dm->qrLessonList;
    // again starts at 0, so the first lesson is chosen when the old one is missing, or at -1, so
    // nothing is chosen when there are no lessons.
    int again = lessons->isActive() && lessons->rowCount() > 0 ? 0 : -1;
    for (int r = 0; lessons->isActive() && r < lessons->rowCount(); ++r) {
        const QString name = lessons->value(r, QStringLiteral("LessonName")).toString().trimmed();
        DBLookupListBox1->addItem(name);
        if (name == chosen)
            again = r;
    }
    // The signal from setCurrentRow is swallowed while m_filling is set; the explicit lessonChosen
    // below moves qrLessonList, even when the row index did not change.
    DBLookupListBox1->setCurrentRow(again);
    m_filling = false;
    lessonChosen();
}

void TFrmAnsRepScoreClass::lessonChosen()
{
    if (m_filling)
        return;
    TDataSet *lessons = DMAnsMain->qrLessonList;
    const int row = DBLookupListBox1->currentRow();
    // The list box and qrLessonList share row indexes because reloadLessons adds one item per
    // dataset row in order; an out-of-range row leaves the dataset where it is.
    if (lessons->isActive() && row >= 0 && row < lessons->rowCount())
        lessons->setCurrentRow(row);
}

QString TFrmAnsRepScoreClass::auditText() const
{
    return QStringLiteral("چاپ فرم خام اعلام نمره كلاسي :") + Choice->className();
}

bool TFrmAnsRepScoreClass::PrepareClassScoreList()
{
    TDMAnsMain *dm = DMAnsMain;
    // Reset first, so that a preparation that stops early reports no left-out scores.
    m_leftOut = 0;
    TDataSet *lessons = dm->qrLessonList;
    // No class, no open lesson list or no current lesson returns false without a message.
    if (!Choice->hasClass() || !lessons->isActive() || lessons->currentRow() < 0)
        return false;
    const bool byDate = rbDate->isChecked();
    // In date mode the exam may be missing; Ar_Azmoon_Ref is then 0.
    const bool hasExam = dm->qrAzmoonList->isActive() && dm->qrAzmoonList->currentRow() >= 0;
    if (!byDate && !hasExam) {
        MessageDlgPersian(QString(), QStringLiteral("ابتدا آزمون مورد نظر را انتخاب نماييد"), mbOK, mtWarning);
        return false;
    }
    qrReport->close();
    qrReport->setParam(QStringLiteral("Ar_Flag"), byDate ? 1 : 0);
    qrReport->setParam(QStringLiteral("Ar_Azmoon_Ref"), hasExam ? dm->qrAzmoonList->value(QStringLiteral("Azmoon_Id")).toInt() : 0);
    qrReport->setParam(QStringLiteral("Ar_xYear_Ref"), LoginContext().YearId);
    qrReport->setParam(QStringLiteral("Ar_Class_ref"), Choice->classId());
    qrReport->setParam(QStringLiteral("Ar_DateAz"), edDateAz->dateValue());
    qrReport->setParam(QStringLiteral("Ar_DateTa"), edDateTa->dateValue());
    qrReport->setParam(QStringLiteral("Ar_LessonCodeAmoozesh_Ref"), lessons->value(QStringLiteral("LessonCodeAmoozesh_Ref")).toString());
    if (!qrReport->open()) {
        MessageDlgPersian(QString(), QStringLiteral("اشكال در تهيه گزارش") + u'\n' + qrReport->lastError(), mbOK, mtError);
        return false;
    }
    // Sums MoreScores over every row; rows with 2, 0 and 3 give 5, which BtnPrintClick reports
    // before the preview.
    for (int r = 0; r < qrReport->rowCount(); ++r)
        m_leftOut += qrReport->value(r, QStringLiteral("MoreScores")).toInt();

    // The template is reloaded each time and both datasets are removed before being added, so a
    // second preparation does not register them twice.
    frxReport1->loadTemplate(QStringLiteral("ScoreClass.fr3"));
    frxReport1->removeDataset(QStringLiteral("FrxReport"));
    frxReport1->removeDataset(QStringLiteral("FrxCenter"));
    frxReport1->addDataset(QStringLiteral("FrxReport"), qrReport);
    frxReport1->addDataset(QStringLiteral("FrxCenter"), dm->qrCenterList);
    frxReport1->setText(QStringLiteral("mDate"), ServerDateText());
    frxReport1->setText(QStringLiteral("mClass"), Choice->className());
    frxReport1->setText(QStringLiteral("mLesson"), lessons->value(QStringLiteral("LessonName")).toString().trimmed());
    FillEmblem(frxReport1, QStringLiteral("ImageArm"));
    // The exam captions show only in exam mode, the four date captions only in date mode.
    for (const char *name : {"LbAzmoon", "mAzmoon"})
        frxReport1->setVisible(QLatin1String(name), !byDate);
    for (const char *name : {"lbDateAz", "lbDateTa", "mDateAz", "mDateTa"})
        frxReport1->setVisible(QLatin1String(name), byDate);
    if (byDate) {
        frxReport1->setText(QStringLiteral("mDateAz"), scoreClassDate(edDateAz));
        frxReport1->setText(QStringLiteral("mDateTa"), scoreClassDate(edDateTa));
    } else {
        frxReport1->setText(QStringLiteral("mAzmoon"), dm->qrAzmoonList->value(QStringLiteral("AzmoonName")).toString().trimmed());
    }
    return true;
}

void TFrmAnsRepScoreClass::BtnPrintClick()
{
    if (!PrepareClassScoreList())
        return;
    // An empty list ends with a message instead of an empty preview, and no audit entry is
    // written.
    if (qrReport->isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("نمره اي موجود نيست !"), mbOK, mtConfirmation);
        return;
    }
    if (m_leftOut > 0)
        MessageDlgPersian(QString(),
                          QStringLiteral("فهرست براي هر دانش آموز بيست نمره دارد؛ %1 نمره بيش از آن در فهرست نمي آيد.")
                              .arg(m_leftOut),
                          mbOK, mtWarning);
    frxReport1->showPreview(this, true);
    DMAnsMain->WriteAuditLog(auditText());
}

void TFrmAnsRepScoreClass::BtnEditClick()
{
    if (!PrepareClassScoreList())
        return;
    // Unlike printing, the designer opens even when the list has no rows.
    frxReport1->design(this);
    DMAnsMain->WriteAuditLog(auditText());
}
