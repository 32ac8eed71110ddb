/*
 * Shows a grid over qrStdVahed, the units of the current student, next to the student list of
 * TFrmListStd, with four buttons below it. Assign and delete-all work on the marked students: each
 * runs one statement per student, bound with student id, login year and class, inside a single
 * RunInTransaction call. After success the marks are cleared and the units reopened. Add opens
 * TFrmAnsStdVahedDef for the current student. Delete removes the current unit only when Ans_Score
 * shows no score for it.
 */
#include "FrmAnsStdVahedList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmAnsStdVahedDef.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "RecordsTools.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The lesson column of the units' grid on a light yellow ground.
class TStdVahedModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the background of the LessonName column is changed; every other role and column
        // comes from the base model.
        if (role == Qt::BackgroundRole && columnField(index.column()) == QLatin1String("LessonName"))
            return QColor(255, 255, 225);
        return TDataSetModel::data(index, role);
    }
};
}

TFrmAnsStdVahedList::TFrmAnsStdVahedList(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsStdVahedList"));
    setWindowTitle(QStringLiteral("ليست انتخاب واحد دانش آموزان"));
    HelpPage = QStringLiteral("Paye_SelectVahed.html");

    auto *box = new QVBoxLayout(ClientPanel);
    box->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(QStringLiteral("ليست واحد هاي انتخابي"), ClientPanel);
    auto *groupBox = new QVBoxLayout(group);
    DBGridVahed = new QTableView(group);
    DBGridVahed->setObjectName(QStringLiteral("DBGridVahed"));
    DBGridVahed->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridVahed->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridVahed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridVahed->verticalHeader()->hide();
    DBGridVahed->horizontalHeader()->setStretchLastSection(true);
    // The grid reads the shared qrStdVahed dataset, which the buttons refresh by closing and
    // reopening it.
    m_unitModel = new TStdVahedModel(DMAnsMain->qrStdVahed, this);
    m_unitModel->setColumns({QStringLiteral("LessonCodeAmoozesh_Ref"), QStringLiteral("LessonName"), QStringLiteral("Zarib")},
                            {QStringLiteral("كد"), QStringLiteral("نام درس"), QStringLiteral("ضريب")});
    DBGridVahed->setModel(m_unitModel);
    m_unitModel->attachView(DBGridVahed);
    groupBox->addWidget(DBGridVahed, 1);

    auto *buttons = new QHBoxLayout;
    // The pointer is taken by reference, so one call both creates the button in the group box and
    // stores it in its member, for example BtnAdd. Turning autoDefault off keeps Enter from
    // pressing the button.
    auto button = [&](QPushButton *&b, const char *name, const QString &caption, const QString &hint = QString()) {
        b = new QPushButton(caption, group);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(BtnAssign, "BtnAssign", QStringLiteral("اختصاص واحدهاي پايه"),
           QStringLiteral("اختصاص واحد هاي پيش فرض در پايه تحصيلي هر دانش آموز"));
    button(BtnAdd, "BtnAdd", QStringLiteral("اضافه"));
    button(BtnDelete, "BtnDelete", QStringLiteral("حذف"));
    button(BtnDeleteAll, "BtnDeleteAll", QStringLiteral("حذف كليه واحد ها"));
    groupBox->addLayout(buttons);
    auto *note = new QLabel(QStringLiteral("راهنمايي :") + u'\n'
                                + QStringLiteral("ابتدا دانش آموزان هر پايه را علامت بزنيد و با دكمه «اختصاص واحدهاي پايه»")
                                + u'\n' + QStringLiteral("واحد هاي پيش فرض پايه را به آنها اختصاص دهيد."),
                            group);
    note->setWordWrap(true);
    groupBox->addWidget(note);
    box->addWidget(group);

    connect(BtnAssign, &QPushButton::clicked, this, &TFrmAnsStdVahedList::BtnAssignClick);
    connect(BtnAdd, &QPushButton::clicked, this, &TFrmAnsStdVahedList::BtnAddClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmAnsStdVahedList::BtnDeleteClick);
    connect(BtnDeleteAll, &QPushButton::clicked, this, &TFrmAnsStdVahedList::BtnDeleteAllClick);
}

void TFrmAnsStdVahedList::FormShow()
{
    TFrmListStd::FormShow();
    // The flag is set after the base show has run. FormClose clears it again, together with
    // closing qrStdVahed.
    DMAnsMain->StdVahedFormOpen = true;
    reopenUnits();
}

void TFrmAnsStdVahedList::FormClose()
{
    // The clean-up runs only when m_shown is set, and only when DMAnsMain is not null.
    if (m_shown && DMAnsMain) {
        DMAnsMain->StdVahedFormOpen = false;
        DMAnsMain->qrStdVahed->close();
    }
    TFrmListStd::FormClose();
}

void TFrmAnsStdVahedList::reopenUnits()
{
    // Closing and then opening makes the dataset run its query again instead of keeping the rows
    // it already holds.
    DMAnsMain->qrStdVahed->close();
    DMAnsMain->qrStdVahed->open();
}

void TFrmAnsStdVahedList::untickAll()
{
    // When there is no grid model there are no marks to clear, but the select-all box is still
    // unticked.
    if (gridModel())
        gridModel()->clearMarks();
    cbSelectAll->setChecked(false);
}

QList<QPair<QVariant, QVariant>> TFrmAnsStdVahedList::markedStudents() const
{
    QList<QPair<QVariant, QVariant>> out;
    // MarkedRows returns row numbers of the list query. Each number is read by position into its
    // Student_Id and Class_ref pair, independent of which row is current.
    for (int row : MarkedRows())
        out.append({listQuery()->value(row, QStringLiteral("Student_Id")), listQuery()->value(row, QStringLiteral("Class_ref"))});
    return out;
}

bool TFrmAnsStdVahedList::runForEach(const QList<QPair<QVariant, QVariant>> &students, const QString &sql,
                                      QString *error)
{
    // One statement per student (student, school year, class), all in one
    // transaction: a failure changes nobody's units.
    const int year = LoginContext().YearId;
    return RunInTransaction(
        [&](QSqlQuery &q) {
            // If the statement fails to prepare, false is returned before any student is bound.
            if (!q.prepare(sql))
                return false;
            // Binding is by position, so sql must hold its three placeholders in the order
            // student, year, class. For example, the pair (42, 7) with login year 5 binds 42, 5,
            // 7. The year is read once, so every statement uses the same value.
            for (const auto &[student, cls] : students) {
                q.bindValue(0, student);
                q.bindValue(1, year);
                q.bindValue(2, cls);
                // The first failing student returns false to RunInTransaction, and the students
                // after it are not run.
                if (!q.exec())
                    return false;
            }
            return true;
        },
        error);
}

void TFrmAnsStdVahedList::BtnAssignClick()
{
    const auto students = markedStudents();
    // With no marked students, nothing is asked and nothing is run.
    if (students.isEmpty())
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("عمل خود را تاييد مي كنيد؟"), mbOK | mbCancel, mtWarning) != mrOk)
        return;
    QString error;
    // The ::integer casts give each of the three parameters of Ans_SelStdVahed an integer type.
    const bool ok = runForEach(students, QStringLiteral("SELECT Ans_SelStdVahed(?::integer, ?::integer, ?::integer)"),
                               &error);
    // On failure the marks stay in place and the error text from RunInTransaction is added under
    // the message.
    if (!ok) {
        MessageDlgPersian(QString(), QStringLiteral("اشكال در اختصاص واحد ها؛ به هيچ دانش آموزي واحدي اضافه نشد.")
                              + u'\n' + error, mbOK, mtError);
        return;
    }
    // Marks are cleared only after success; qrStdVahed is then reopened so the current student's
    // new units appear.
    untickAll();
    reopenUnits();
    MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("عمليات با موفقيت خاتمه يافت."), mbOK, mtInformation);
}

void TFrmAnsStdVahedList::BtnAddClick()
{
    TDataSet *students = listQuery();
    // Without a current student in the list there is no one to add a unit for, so no editor is
    // opened.
    if (!students || !students->isActive() || students->currentRow() < 0)
        return;
    // The editor runs modally; once it closes, whether it saved or not, the units are reopened.
    QPointer<TFrmAnsStdVahedDef> def = new TFrmAnsStdVahedDef(this);
    def->Tag = 0;
    def->exec();
    reopenUnits();
}

void TFrmAnsStdVahedList::BtnDeleteClick()
{
    TDataSet *units = DMAnsMain->qrStdVahed;
    // The button does nothing unless the units dataset is open, holds rows and has a current one.
    if (!units->isActive() || units->isEmpty() || units->currentRow() < 0)
        return;
    if (MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("واحد انتخاب شده حذف شود؟"), mbOK | mbCancel,
                          mtConfirmation) != mrOk)
        return;
    // A score of the student in the lesson this year, in any class, keeps the unit.
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Ans_Score WHERE Student_Ref = ? AND xYear_Ref = ?"
                             " AND rtrim(LessonCodeAmoozesh_Ref) = ?)"));
    q.addBindValue(units->value(QStringLiteral("Student_Ref")));
    q.addBindValue(LoginContext().YearId);
    // The lesson code is trimmed to match the rtrim applied to the stored column.
    q.addBindValue(units->value(QStringLiteral("LessonCodeAmoozesh_Ref")).toString().trimmed());
    // A query that fails, or returns no row, gives the same refusal as a found score, so the
    // delete below is not reached unchecked.
    if (!q.exec() || !q.next() || q.value(0).toBool()) {
        MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("به دليل ثبت نمره قادر به حذف واحد نمي باشيد."), mbOK,
                          mtConfirmation);
        return;
    }
    QSqlQuery del;
    // The delete is keyed on Vahed_ID, so only the current unit row is removed.
    del.prepare(QStringLiteral("DELETE FROM Ans_StdVahed WHERE Vahed_ID = ?"));
    del.addBindValue(units->value(QStringLiteral("Vahed_ID")));
    if (!del.exec()) {
        MessageDlgPersian(QString(), QStringLiteral("اشكال در حذف اطلاعات "), mbOK, mtError);
        return;
    }
    MessageDlgPersian(QStringLiteral("پيام"), QStringLiteral("درس انتخاب شده حذف شد."), mbOK, mtConfirmation);
    // The units are reopened only after a successful delete; on failure the grid keeps its rows.
    reopenUnits();
}

void TFrmAnsStdVahedList::BtnDeleteAllClick()
{
    const auto students = markedStudents();
    // With no marked students, nothing is asked and nothing is run.
    if (students.isEmpty())
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("واحد انتخاب شده حذف شود؟"), mbOK | mbCancel, mtWarning) != mrOk)
        return;
    QString error;
    // Each statement removes every unit the student has for the login year and that class. Units
    // of other years or classes stay, and no Ans_Score lookup is made on this path.
    const bool ok = runForEach(
        students, QStringLiteral("DELETE FROM Ans_StdVahed WHERE Student_Ref = ? AND xYear_Ref = ? AND Class_Ref = ?"),
        &error);
    if (!ok) {
        MessageDlgPersian(QString(), QStringLiteral("اشكال در حذف اطلاعات ") + u'\n' + error, mbOK, mtError);
        return;
    }
    untickAll();
    reopenUnits();
    MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("عمليات با موفقيت خاتمه يافت."), mbOK, mtInformation);
}
