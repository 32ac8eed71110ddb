/*
 * Edits one row of the central module's qrTeacherLesson: the teacher named for a lesson in the
 * class that is current in qrClassList. The two pickers reopen the module's lesson and staff
 * lists, show them through selectors and copy the chosen code, id and display name into the edited
 * row. showRow then repeats the row's names in the bold labels. Saving checks both picks, refuses
 * a second entry of the same teacher for the same lesson in that class, stamps the class id and
 * reloads the rows. The lists' SQL is captured in FormShow and put back in FormClose, so the two
 * run as a pair.
 */
#include "FrmAnsTeacherLessonDef.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "MessageDlgPersian.h"
#include "QrSelector.h"
#include "SelectorFrm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

TFrmAnsTeacherLessonDef::TFrmAnsTeacherLessonDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsTeacherLessonDef"));
    setWindowTitle(QStringLiteral("تعيين استاد هر درس"));
    HelpPage = QStringLiteral("Paye_TeacherClass.html");
    TDMAnsMain *dm = DMAnsMain;
    setControlQuery(dm->qrTeacherLesson);

    auto *grid = new QGridLayout(ClientPanel);
    // Builds one row of the grid: the caption in column 0, a narrow "..." button in column 1 and a
    // bold name label in column 2. The button and label are handed back through the reference
    // parameters.
    auto line = [&](int row, const QString &label, QPushButton *&button, QLabel *&text, const char *name) {
        grid->addWidget(new QLabel(label, ClientPanel), row, 0);
        button = new QPushButton(QStringLiteral("..."), ClientPanel);
        button->setObjectName(QLatin1String(name));
        button->setFixedWidth(28);
        // Not an auto-default button, so it does not become the dialog's default and catch Enter
        // when it takes focus.
        button->setAutoDefault(false);
        grid->addWidget(button, row, 1);
        text = new QLabel(ClientPanel);
        QFont bold = text->font();
        bold.setBold(true);
        text->setFont(bold);
        text->setMinimumWidth(220);
        grid->addWidget(text, row, 2);
    };
    line(0, QStringLiteral("انتخاب درس :"), btnLesson, lbLessonName, "btnLesson");
    line(1, QStringLiteral("انتخاب استاد :"), btnTeacher, lbTeacherName, "btnTeacher");
    lbLessonName->setObjectName(QStringLiteral("lbLessonName"));
    lbTeacherName->setObjectName(QStringLiteral("lbTeacherName"));
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);

    qsLessonList = new TQrSelector(this);
    qsLessonList->Query = dm->qrLessonList;
    qsLessonList->setColumns({QStringLiteral("LessonCodeAmoozesh_Ref"), QStringLiteral("LessonName")},
                             {QStringLiteral("كد درس"), QStringLiteral("نام درس")});
    qsTeacherList = new TQrSelector(this);
    qsTeacherList->Query = dm->qrTeacherList;
    qsTeacherList->setColumns({QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("JobName_Ref")},
                              {QStringLiteral("نام خانوادگي"), QStringLiteral("نام"), QStringLiteral("شغل")});
    connect(btnLesson, &QPushButton::clicked, this, &TFrmAnsTeacherLessonDef::btnLessonClick);
    connect(btnTeacher, &QPushButton::clicked, this, &TFrmAnsTeacherLessonDef::btnTeacherClick);
}

void TFrmAnsTeacherLessonDef::showRow()
{
    TDataSet *qr = controlQuery();
    // Both labels go blank when the query is closed or has no current row, instead of reading a
    // value with no row behind it.
    const bool row = qr->isActive() && qr->currentRow() >= 0;
    lbLessonName->setText(row ? qr->value(QStringLiteral("LessonName")).toString().trimmed() : QString());
    lbTeacherName->setText(row ? qr->value(QStringLiteral("TeacherName")).toString().trimmed() : QString());
}

void TFrmAnsTeacherLessonDef::FormShow()
{
    TFrmListMain::FormShow();
    TDMAnsMain *dm = DMAnsMain;
    // The pickers leave their conditions in the lists' text: it is put back on closing.
    m_lessonSql = dm->qrLessonList->sql();
    m_teacherSql = dm->qrTeacherList->sql();
    showRow();
}

void TFrmAnsTeacherLessonDef::FormClose()
{
    TFrmListMain::FormClose();
    TDMAnsMain *dm = DMAnsMain;
    // Empty when FormShow never ran; the list's SQL is then left as it is.
    if (!m_lessonSql.isEmpty()) {
        dm->qrLessonList->close();
        dm->qrLessonList->setSql(m_lessonSql);
    }
    if (!m_teacherSql.isEmpty()) {
        dm->qrTeacherList->close();
        dm->qrTeacherList->setSql(m_teacherSql);
    }
}

void TFrmAnsTeacherLessonDef::btnLessonClick()
{
    TDataSet *lessons = DMAnsMain->qrLessonList;
    // Closed and reopened so the picker shows the list as it stands now.
    lessons->close();
    lessons->open();
    // Cancelling the picker, or a list that failed to open or has no row, leaves the record
    // untouched.
    if (!qsLessonList->Execute() || !lessons->isActive() || lessons->currentRow() < 0)
        return;
    TDataSet *qr = controlQuery();
    // The name is stored in the row beside the code, so showRow, which reads only the edited row,
    // can show it before the row is saved.
    qr->edit();
    qr->setValue(QStringLiteral("LessonCodeAmoozesh_Ref"),
                 lessons->value(QStringLiteral("LessonCodeAmoozesh_Ref")).toString().trimmed());
    qr->setValue(QStringLiteral("LessonName"), lessons->value(QStringLiteral("LessonName")).toString().trimmed());
    showRow();
}

void TFrmAnsTeacherLessonDef::btnTeacherClick()
{
    TDataSet *teachers = DMAnsMain->qrTeacherList;
    teachers->close();
    teachers->open();
    if (!qsTeacherList->Execute() || !teachers->isActive() || teachers->currentRow() < 0)
        return;
    TDataSet *qr = controlQuery();
    qr->edit();
    // The staff member's Student_Id becomes the row's Student_Ref. TeacherName is built name
    // first: Name "A" and Family "B" give "A B".
    qr->setValue(QStringLiteral("Student_Ref"), teachers->value(QStringLiteral("Student_Id")));
    qr->setValue(QStringLiteral("TeacherName"), QString(teachers->value(QStringLiteral("Name")).toString().trimmed()
                                                            + u' ' + teachers->value(QStringLiteral("Family")).toString().trimmed()));
    showRow();
}

bool TFrmAnsTeacherLessonDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    TDataSet *classes = DMAnsMain->qrClassList;
    // Without an edited row or a current class there is nothing to check, so the base save decides
    // alone.
    if (!qr->isActive() || qr->currentRow() < 0 || !classes->isActive() || classes->currentRow() < 0)
        return TFrmListMain::BtnSaveClick();
    const QString lesson = qr->value(QStringLiteral("LessonCodeAmoozesh_Ref")).toString().trimmed();
    const QVariant teacher = qr->value(QStringLiteral("Student_Ref"));
    // Both the lesson code and the teacher are required before the database is asked.
    if (lesson.isEmpty() || teacher.isNull()) {
        MessageDlgPersian(QString(), QStringLiteral("درس و استاد را انتخاب نماييد."), mbOK, mtWarning);
        return false;
    }
    const QVariant classId = classes->value(QStringLiteral("Class_Id"));
    // One teacher is named once for a lesson of a class.
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Ans_TeacherLesson WHERE Class_Ref = ?"
                             " AND rtrim(LessonCodeAmoozesh_Ref) = ? AND Student_Ref = ? AND TeacherLesson_Id <> ?)"));
    q.addBindValue(classId);
    q.addBindValue(lesson);
    q.addBindValue(teacher);
    const QVariant own = qr->value(QStringLiteral("TeacherLesson_Id"));
    // A new row has no id yet, so 0 is bound and the <> test keeps all rows with a nonzero id.
    q.addBindValue(own.isNull() ? QVariant(0) : own);
    // A query that fails to run or returns no row stops the save with the same warning as a real
    // duplicate.
    if (!q.exec() || !q.next() || q.value(0).toBool()) {
        MessageDlgPersian(QString(), QStringLiteral("اين استاد براي اين درس در اين كلاس قبلا ثبت شده است."), mbOK,
                          mtWarning);
        return false;
    }
    // The class is set only after the check passes, so the row belongs to the class the check
    // used.
    qr->setValue(QStringLiteral("Class_Ref"), classId);
    if (!TFrmListMain::BtnSaveClick())
        return false;
    // The id is read before closing, because the reopen moves the cursor. The row is located again
    // only when it has an id.
    const QVariant id = qr->value(QStringLiteral("TeacherLesson_Id"));
    qr->close();
    qr->open();
    if (!id.isNull())
        qr->locate(QStringLiteral("TeacherLesson_Id"), id);
    showRow();
    return true;
}
