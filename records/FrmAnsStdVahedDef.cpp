/*
 * Adds a row to qrStdVahed for the current qrStudent row. The lesson is chosen with a TQrSelector
 * over qrLessonColList, which copies the chosen row's code, name and Zarib into the unit row.
 * Saving asks the database whether the student already has that lesson for the login year and
 * class, and stamps student, class and year only when he does not. FormShow stores the catalogue's
 * SQL text and FormClose puts it back, since picking can change it.
 */
#include "FrmAnsStdVahedDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "QrSelector.h"
#include "SelectorFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmAnsStdVahedDef::TFrmAnsStdVahedDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsStdVahedDef"));
    setWindowTitle(QStringLiteral("اضافه كردن واحد انتخابي"));
    HelpPage = QStringLiteral("Paye_SelectVahed.html");
    TDataSet *qr = DMAnsMain->qrStdVahed;
    setControlQuery(qr);
    m_binder = new TDataBinder(qr, this);

    auto *box = new QVBoxLayout(ClientPanel);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("انتخاب درس :"), ClientPanel));
    edLessonName = new TKvpDBEdit(ClientPanel);
    edLessonName->setObjectName(QStringLiteral("edLessonName"));
    // The lesson name cannot be typed; btnLessonClick fills code, name and Zarib together from one
    // catalogue row.
    edLessonName->setReadOnly(true);
    edLessonName->setMinimumWidth(220);
    m_binder->bind(edLessonName, QStringLiteral("LessonName"));
    btnLesson = new QPushButton(QStringLiteral("..."), ClientPanel);
    btnLesson->setObjectName(QStringLiteral("btnLesson"));
    btnLesson->setFixedWidth(28);
    btnLesson->setAutoDefault(false);
    row->addWidget(edLessonName, 1);
    row->addWidget(btnLesson);
    box->addLayout(row);
    box->addStretch();

    qsLessonList = new TQrSelector(this);
    qsLessonList->Query = DMAnsMain->qrLessonColList;
    qsLessonList->Title = QStringLiteral("انتخاب درس");
    qsLessonList->setColumns({QStringLiteral("LessonCodeAmoozesh"), QStringLiteral("LessonName"), QStringLiteral("Zarib")},
                             {QStringLiteral("كد درس"), QStringLiteral("نام درس"), QStringLiteral("ضريب")});
    connect(btnLesson, &QPushButton::clicked, this, &TFrmAnsStdVahedDef::btnLessonClick);
}

void TFrmAnsStdVahedDef::FormShow()
{
    // Stored before the base show so that FormClose can restore it. An empty stored text makes
    // FormClose leave the catalogue alone.
    m_catalogueSql = DMAnsMain->qrLessonColList->sql();
    TFrmListMain::FormShow();
    btnLesson->setFocus();
}

void TFrmAnsStdVahedDef::FormClose()
{
    TFrmListMain::FormClose();
    // The picker leaves its conditions in the catalogue's text.
    if (!m_catalogueSql.isEmpty()) {
        // The catalogue is closed before setSql so that its next open runs the restored text.
        DMAnsMain->qrLessonColList->close();
        DMAnsMain->qrLessonColList->setSql(m_catalogueSql);
    }
}

void TFrmAnsStdVahedDef::btnLessonClick()
{
    TDataSet *catalogue = DMAnsMain->qrLessonColList;
    if (!catalogue->isActive())
        catalogue->open();
    // A cancelled pick, a catalogue that did not open, or a catalogue with no current row leaves
    // the unit row untouched.
    if (!qsLessonList->Execute() || !catalogue->isActive() || catalogue->currentRow() < 0)
        return;
    TDataSet *qr = controlQuery();
    if (!qr->isActive() || qr->currentRow() < 0)
        return;
    qr->edit();
    // The code is trimmed as it is copied, matching the rtrim on the stored column in the
    // duplicate check of BtnSaveClick.
    qr->setValue(QStringLiteral("LessonCodeAmoozesh_Ref"),
                 catalogue->value(QStringLiteral("LessonCodeAmoozesh")).toString().trimmed());
    qr->setValue(QStringLiteral("LessonName"), catalogue->value(QStringLiteral("LessonName")).toString().trimmed());
    qr->setValue(QStringLiteral("Zarib"), catalogue->value(QStringLiteral("Zarib")));
}

bool TFrmAnsStdVahedDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    TDataSet *students = DMAnsMain->qrStudent;
    // Without an open unit row and a current student there is nothing to check or stamp, so the
    // base save runs as it is.
    if (!qr->isActive() || qr->currentRow() < 0 || !students->isActive() || students->currentRow() < 0)
        return TFrmListMain::BtnSaveClick();
    const QString lesson = qr->value(QStringLiteral("LessonCodeAmoozesh_Ref")).toString().trimmed();
    if (lesson.isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("درس را انتخاب نماييد."), mbOK, mtWarning);
        return false;
    }
    const QVariant student = students->value(QStringLiteral("Student_Id"));
    const QVariant cls = students->value(QStringLiteral("Class_ref"));
    const int year = LoginContext().YearId;
    QSqlQuery q;
    // EXISTS always returns one boolean row. The condition Vahed_ID <> ? leaves out the row being
    // saved, so saving an existing unit again does not find itself as a duplicate.
    q.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Ans_StdVahed WHERE Student_Ref = ? AND xYear_Ref = ?"
                             " AND Class_Ref = ? AND rtrim(LessonCodeAmoozesh_Ref) = ? AND Vahed_ID <> ?)"));
    q.addBindValue(student);
    q.addBindValue(year);
    q.addBindValue(cls);
    q.addBindValue(lesson);
    const QVariant own = qr->value(QStringLiteral("Vahed_ID"));
    // A new row has a null Vahed_ID. Comparing against null would make the inequality unknown for
    // every row and hide all matches, so 0 is bound instead. For example, a stored unit 17 then
    // satisfies 17 <> 0.
    q.addBindValue(own.isNull() ? QVariant(0) : own);
    // A query that fails to run or returns no row is handled like a found duplicate, so the save
    // is refused.
    if (!q.exec() || !q.next() || q.value(0).toBool()) {
        MessageDlgPersian(QString(), QStringLiteral("اين درس قبلا براي دانش آموز در اين سال و كلاس انتخاب شده است."),
                          mbOK, mtWarning);
        return false;
    }
    // The row is put into edit state before the three keys are written. The values come from the
    // student row and the login, not from any box.
    qr->edit();
    qr->setValue(QStringLiteral("Student_Ref"), student);
    qr->setValue(QStringLiteral("Class_Ref"), cls);
    qr->setValue(QStringLiteral("xYear_Ref"), year);
    return TFrmListMain::BtnSaveClick();
}
