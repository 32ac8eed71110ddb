/*
 * Assigns catalogue lessons to the grade that is current in DMAnsMain->qrPayeList, using two
 * side-by-side grids: qrLessonColList holds the catalogue lessons the grade lacks, and qrLesson
 * holds the lessons it has. Both queries read the grade id as a parameter before every open.
 * FormShow saves their design SQL once per showing and narrows the catalogue to the school's
 * levels. The search boxes rebuild each query from that saved SQL, and FormClose puts the design
 * SQL back. Adding and removing each write in one transaction and then reopen both grids, and an
 * edited report-card row is saved on its own.
 */
#include "FrmAnsLessonDef.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DorvDBRecordCount.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MarkGridModel.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsTools.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// One side of the window: header, counter, select-all box, two search boxes
// and the grid.
QGroupBox *lessonSide(QWidget *parent, const QString &title, QCheckBox *&all, TKvpEditBox *&code, TKvpEditBox *&name,
                      QTableView *&grid, TDorvDBRecordCount *&count, const char *suffix)
{
    // Both sides get the same group title; the bold caption passed as title tells them apart.
    auto *group = new QGroupBox(QStringLiteral("انتخاب اعضاء"), parent);
    auto *box = new QVBoxLayout(group);
    auto *head = new QHBoxLayout;
    auto *caption = new QLabel(title, group);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    count = new TDorvDBRecordCount(group);
    count->setMask(QStringLiteral("ركورد #R از #N"));
    count->setDisabledCaption(QStringLiteral("غير فعال"));
    head->addWidget(caption);
    head->addStretch();
    head->addWidget(count);
    box->addLayout(head);
    auto *search = new QHBoxLayout;
    all = new QCheckBox(QStringLiteral("انتخاب"), group);
    all->setObjectName(QStringLiteral("cbSelectAll") + QLatin1String(suffix));
    code = new TKvpEditBox(group);
    // A suffix starting with L (the Lesson side) names the boxes SrchCodeL and SrchNameL; any
    // other suffix gives SrchCode and SrchName.
    code->setObjectName(QStringLiteral("SrchCode") + QLatin1String(suffix[0] == 'L' ? "L" : ""));
    code->setPlaceholderText(QStringLiteral("كد درس"));
    name = new TKvpEditBox(group);
    name->setObjectName(QStringLiteral("SrchName") + QLatin1String(suffix[0] == 'L' ? "L" : ""));
    name->setPlaceholderText(QStringLiteral("نام درس"));
    search->addWidget(all);
    // Stretch factors 1 and 2 give the name box twice the spare width of the code box.
    search->addWidget(code, 1);
    search->addWidget(name, 2);
    box->addLayout(search);
    grid = new QTableView(group);
    grid->setObjectName(QStringLiteral("DBGrid") + QLatin1String(suffix));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionsClickable(true);
    box->addWidget(grid, 1);
    return group;
}

void sortByTitle(QTableView *grid, TMarkGridModel *model, TDataSet *ds, QString &sortText, int section)
{
    const QString field = model->columnField(section);
    if (field.isEmpty() || !ds->isActive())
        return;
    // The next order is ascending only when the last sort was this field descending. Clicks on one
    // column therefore go DESC, ASC, DESC. Example: sortText is empty, a click on LessonName gives
    // LessonName DESC, and a second click gives LessonName ASC.
    const bool ascending = sortText == field + QLatin1String(" DESC");
    sortText = field + (ascending ? QLatin1String(" ASC") : QLatin1String(" DESC"));
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    ds->sort(field, order);
    // Header signals are blocked while the indicator moves, so setting it starts no second sort.
    const QSignalBlocker block(grid->horizontalHeader());
    grid->horizontalHeader()->setSortIndicator(section, order);
}
}

TFrmAnsLessonDef::TFrmAnsLessonDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsLessonDef"));
    setWindowTitle(QStringLiteral("تخصيص دروس به تفكيك پايه"));
    HelpPage = QStringLiteral("Paye_LessonTakhsis.html");
    resize(900, 560);
    // Adding and removing take effect at once: nothing here waits for a save.
    Panel2->hide();
    BtnSave->setEnabled(false);
    BtnNew->setEnabled(false);

    qrLessonColList = new TDataSet(this);
    qrLessonColList->setObjectName(QStringLiteral("qrLessonColList"));
    // Lessons the grade already has are left out, so each lesson shows on only one side. The IS
    // NOT NULL guard is needed because NOT IN against a list holding NULL matches no row.
    qrLessonColList->setSql({QStringLiteral("SELECT * FROM vwLessonColList"),
                             QStringLiteral(" WHERE LessonCodeAmoozesh NOT IN (SELECT LessonCodeAmoozesh_Ref FROM Ans_Lesson"),
                             QStringLiteral("        WHERE Paye_Ref = :Ar_Paye_Ref AND LessonCodeAmoozesh_Ref IS NOT NULL)"),
                             QStringLiteral(" ORDER BY LessonCodeAmoozesh")});
    qrLesson = new TDataSet(this);
    qrLesson->setObjectName(QStringLiteral("qrLesson"));
    qrLesson->setSql({QStringLiteral("SELECT l.*, ll.LessonName"), QStringLiteral("  FROM Ans_Lesson l"),
                      QStringLiteral("  LEFT JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref"),
                      QStringLiteral(" WHERE l.Paye_Ref = :Ar_Paye_Ref"),
                      QStringLiteral(" ORDER BY l.LessonCodeAmoozesh_Ref")});
    // The update table and key field let an edited row be written back to Ans_Lesson by Lesson_Id;
    // karnameRowChanged depends on this.
    qrLesson->setUpdateTable(QStringLiteral("Ans_Lesson"));
    qrLesson->setKeyField(QStringLiteral("Lesson_Id"));
    // The grade id is read again before every open, so once the current grade changes, the next
    // search shows that grade's lessons.
    for (TDataSet *ds : {qrLessonColList, qrLesson})
        connect(ds, &TDataSet::beforeOpen, this, [this, ds] { ds->setParam(QStringLiteral("Ar_Paye_Ref"), gradeId()); });

    auto *pages = new QTabWidget(ClientPanel);
    auto *page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("تخصيص گروهي"));
    auto *outer = new QVBoxLayout(ClientPanel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pages);
    auto *row = new QHBoxLayout(page);
    QGroupBox *colSide = lessonSide(page, QStringLiteral("ليست كليه دروس"), cbSelectAllCol, SrchCode, SrchName,
                                    DBGridCol, CountCol, "Col");
    QGroupBox *lessonSideBox = lessonSide(page, QStringLiteral("ليست دروس انتخابي"), cbSelectAllLesson, SrchCodeL,
                                          SrchNameL, DBGridLesson, CountLesson, "Lesson");
    auto *buttons = new QVBoxLayout;
    BtnAdd = new QPushButton(page);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    BtnAdd->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    BtnAdd->setToolTip(QStringLiteral("اضافه كردن به ليست انتخاب ها"));
    BtnAdd->setAutoDefault(false);
    BtnRemove = new QPushButton(page);
    BtnRemove->setObjectName(QStringLiteral("BtnRemove"));
    BtnRemove->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    BtnRemove->setToolTip(QStringLiteral("حذف انتخاب شده ها"));
    BtnRemove->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BtnAdd);
    buttons->addWidget(BtnRemove);
    buttons->addStretch();
    // Right to left: the catalogue on the right, the grade's lessons on the left.
    row->addWidget(colSide, 1);
    row->addLayout(buttons);
    row->addWidget(lessonSideBox, 1);

    m_colModel = new TMarkGridModel(qrLessonColList, this);
    // Column 0 is the tick column, and markedRows later reads which rows are ticked there.
    m_colModel->setCheckColumn(true);
    m_colModel->checkTitle = QStringLiteral("عمليات");
    m_colModel->setColumns({QStringLiteral("LessonCodeAmoozesh"), QStringLiteral("LessonName")},
                           {QStringLiteral("كد درس"), QStringLiteral("نام درس")});
    DBGridCol->setModel(m_colModel);
    m_colModel->attachView(DBGridCol);
    // The catalogue grid takes no edits.
    DBGridCol->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lessonModel = new TMarkGridModel(qrLesson, this);
    m_lessonModel->setCheckColumn(true);
    m_lessonModel->checkTitle = QStringLiteral("عمليات");
    m_lessonModel->setColumns({QStringLiteral("LessonCodeAmoozesh_Ref"), QStringLiteral("LessonName"),
                               QStringLiteral("KarnameRow")},
                              {QStringLiteral("كد درس"), QStringLiteral("نام درس"), QStringLiteral("رديف كارنامه")});
    m_lessonModel->setReadOnly(false);
    // In the grade's grid only KarnameRow can be edited.
    m_lessonModel->editableFields = {QStringLiteral("KarnameRow")};
    DBGridLesson->setModel(m_lessonModel);
    m_lessonModel->attachView(DBGridLesson);
    DBGridLesson->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                  | QAbstractItemView::AnyKeyPressed);
    for (QTableView *grid : {DBGridCol, DBGridLesson}) {
        // Column 0 is the tick column.
        grid->setColumnWidth(0, 48);
        // Every handler of sortIndicatorChanged is removed, so sorting runs only through the
        // sectionClicked handler set up below.
        disconnect(grid->horizontalHeader(), &QHeaderView::sortIndicatorChanged, nullptr, nullptr);
    }
    CountCol->setDataSet(qrLessonColList);
    CountLesson->setDataSet(qrLesson);

    auto sorter = [](QTableView *grid, TMarkGridModel *model, TDataSet *ds) {
        // The last sort text sits in a shared pointer held by both lambdas. It is cleared after
        // every open, so a reopened list starts the click cycle again from descending.
        auto sortText = std::make_shared<QString>();
        QObject::connect(ds, &TDataSet::afterOpen, grid, [sortText] { sortText->clear(); });
        QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid,
                         [grid, model, ds, sortText](int section) { sortByTitle(grid, model, ds, *sortText, section); });
    };
    sorter(DBGridCol, m_colModel, qrLessonColList);
    sorter(DBGridLesson, m_lessonModel, qrLesson);

    // Ticking marks every row and unticking clears every mark. The box is also unticked after each
    // add or remove.
    connect(cbSelectAllCol, &QCheckBox::clicked, this,
            [this](bool on) { on ? m_colModel->markAll() : m_colModel->clearMarks(); });
    connect(cbSelectAllLesson, &QCheckBox::clicked, this,
            [this](bool on) { on ? m_lessonModel->markAll() : m_lessonModel->clearMarks(); });
    // Either search box of a side rebuilds that side's query on every keystroke.
    for (TKvpEditBox *box : {SrchCode, SrchName})
        connect(box, &QLineEdit::textChanged, this, &TFrmAnsLessonDef::SrchCodeChange);
    for (TKvpEditBox *box : {SrchCodeL, SrchNameL})
        connect(box, &QLineEdit::textChanged, this, &TFrmAnsLessonDef::SrchCodeLChange);
    connect(BtnAdd, &QPushButton::clicked, this, &TFrmAnsLessonDef::BtnAddClick);
    connect(BtnRemove, &QPushButton::clicked, this, &TFrmAnsLessonDef::BtnRemoveClick);
    // A report-card row is saved as soon as it is typed.
    connect(qrLesson, &TDataSet::rowChanged, this, [this](int row) {
        // Only changes made in Edit state are saved. The save is deferred to the event loop, so it
        // runs after the dataset has finished emitting rowChanged.
        if (qrLesson->state() == TDataSet::Edit)
            QTimer::singleShot(0, this, [this, row] { karnameRowChanged(row); });
    });
}

QString TFrmAnsLessonDef::InUseMessage(const QStringList &lessons)
{
    // The lesson names are joined with the Persian comma.
    return QStringLiteral("به علت ثبت استاد، واحد انتخابي يا نمره در كلاس هاي اين پايه قادر به حذف درس هاي زير نمي باشيد :")
        + u'\n' + lessons.join(QStringLiteral("، "));
}

QVariant TFrmAnsLessonDef::gradeId() const
{
    TDataSet *grades = DMAnsMain->qrPayeList;
    // With no open grade list or no current grade, the id is 0.
    return grades->isActive() && grades->currentRow() >= 0 ? grades->value(QStringLiteral("Paye_Id")) : QVariant(0);
}

void TFrmAnsLessonDef::FormShow()
{
    // The base FormShow runs first. m_shown makes the rest run once per showing, so the design SQL
    // saved below never already holds conditions.
    TFrmListMain::FormShow();
    if (m_shown)
        return;
    m_shown = true;
    m_colDesignSql = qrLessonColList->sql();
    m_lessonDesignSql = qrLesson->sql();
    // The catalogue offers the levels the login's school teaches (all
    // lessons when it names none).
    qrLessonColList->close();
    if (const QString levels = LevelCondition(LoginSchoolLevels()); !levels.isEmpty())
        AddWhereCondition(qrLessonColList, levels, QStringLiteral("AND"));
    // m_colBaseSql is the design SQL plus any level condition, and every catalogue search starts
    // from it.
    m_colBaseSql = qrLessonColList->sql();
    // These two calls open both grids for the first time.
    SrchCodeChange();
    SrchCodeLChange();
    SrchCode->setFocus();
}

void TFrmAnsLessonDef::FormClose()
{
    // Both queries get their design SQL back, so the next showing starts without level or search
    // conditions. Clearing m_shown also makes later textChanged calls do nothing.
    if (m_shown) {
        m_shown = false;
        qrLessonColList->close();
        qrLessonColList->setSql(m_colDesignSql);
        qrLesson->close();
        qrLesson->setSql(m_lessonDesignSql);
    }
    TFrmListMain::FormClose();
}

void TFrmAnsLessonDef::SrchCodeChange()
{
    // Before the first FormShow m_colBaseSql is empty. The guard stops a textChanged from opening
    // the query then, or after close.
    if (!m_shown)
        return;
    qrLessonColList->close();
    // Starting again from the base SQL keeps conditions from piling up: typing 1 and then 12 gives
    // one condition on 12, not two.
    qrLessonColList->setSql(m_colBaseSql);
    TSearchTerms terms;
    terms.like(SrchCode->text(), QStringLiteral("LessonCodeAmoozesh"), lmStartsWith, false);
    terms.like(SrchName->text(), QStringLiteral("LessonName"), lmStartsWith, true);
    // With both boxes empty no condition is added, and the full base list opens.
    if (!terms.isEmpty())
        AddWhereCondition(qrLessonColList, terms.condition(), QStringLiteral("AND"));
    if (!qrLessonColList->open())
        MessageDlgPersian(QString(), QStringLiteral("خطا در عمليات جستجو رخ داده است"), mbOK, mtWarning);
}

void TFrmAnsLessonDef::SrchCodeLChange()
{
    if (!m_shown)
        return;
    qrLesson->close();
    // The grade's list starts from its design SQL, which has no level condition, so every lesson
    // of the grade shows whatever its level.
    qrLesson->setSql(m_lessonDesignSql);
    TSearchTerms terms;
    // The field names carry table aliases because the query joins Ans_Lesson with Ans_LessonList.
    terms.like(SrchCodeL->text(), QStringLiteral("l.LessonCodeAmoozesh_Ref"), lmStartsWith, false);
    terms.like(SrchNameL->text(), QStringLiteral("ll.LessonName"), lmStartsWith, true);
    if (!terms.isEmpty())
        AddWhereCondition(qrLesson, terms.condition(), QStringLiteral("AND"));
    if (!qrLesson->open())
        MessageDlgPersian(QString(), QStringLiteral("خطا در عمليات جستجو رخ داده است"), mbOK, mtWarning);
}

void TFrmAnsLessonDef::BtnAddClick()
{
    // Only ticked rows are added; if nothing is ticked, nothing happens.
    const QList<int> rows = m_colModel->markedRows();
    if (rows.isEmpty())
        return;
    const QVariant grade = gradeId();
    QStringList codes;
    for (int row : rows)
        codes << qrLessonColList->value(row, QStringLiteral("LessonCodeAmoozesh")).toString().trimmed();
    // All the ticked lessons or none.
    const bool ok = RunInTransaction([&](QSqlQuery &q) {
        for (const QString &code : std::as_const(codes)) {
            // INSERT ... SELECT adds the row only when the grade lacks the lesson. A code already
            // linked is passed over instead of failing the transaction.
            q.prepare(QStringLiteral("INSERT INTO Ans_Lesson (LessonCodeAmoozesh_Ref, Paye_Ref) SELECT ?, ?"
                                     " WHERE NOT EXISTS (SELECT 1 FROM Ans_Lesson WHERE Paye_Ref = ?"
                                     " AND rtrim(LessonCodeAmoozesh_Ref) = ?)"));
            q.addBindValue(code);
            q.addBindValue(grade);
            q.addBindValue(grade);
            q.addBindValue(code);
            if (!q.exec())
                return false;
        }
        return true;
    });
    // The select-all box is unticked whether or not the add worked.
    cbSelectAllCol->setChecked(false);
    if (!ok) {
        MessageDlgPersian(QString(), QStringLiteral("خطا در اختصاص دروس ..."), mbOK, mtWarning);
        return;
    }
    // Both grids reopen, so the added lessons drop out of the catalogue (its query excludes the
    // grade's lessons) and show in the grade's list.
    SrchCodeChange();
    SrchCodeLChange();
    MessageDlgPersian(QString(), QStringLiteral("عمليات با موفقيت انجام شد"), mbOK, mtInformation);
}

void TFrmAnsLessonDef::BtnRemoveClick()
{
    if (!qrLesson->isActive() || qrLesson->isEmpty())
        return;
    // The confirmation is asked before the marks are checked, so with nothing ticked the user is
    // asked and then nothing happens.
    if (MessageDlgPersian(QString(), QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel, mtWarning) != mrOk)
        return;
    const QList<int> rows = m_lessonModel->markedRows();
    if (rows.isEmpty())
        return;
    QList<QVariant> ids;
    QStringList used;
    // Each ticked lesson is checked with Ans_GradeLessonInUse for its grade, its lesson code and
    // the login year. A failed call, an empty result or true all count as in use.
    for (int row : rows) {
        ids << qrLesson->value(row, QStringLiteral("Lesson_Id"));
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT Ans_GradeLessonInUse(?::integer, ?::text, ?::integer)"));
        q.addBindValue(qrLesson->value(row, QStringLiteral("Paye_Ref")));
        q.addBindValue(qrLesson->value(row, QStringLiteral("LessonCodeAmoozesh_Ref")).toString());
        q.addBindValue(LoginContext().YearId);
        if (!q.exec() || !q.next() || q.value(0).toBool())
            used << qrLesson->value(row, QStringLiteral("LessonName")).toString().trimmed();
    }
    // A single lesson in use stops the whole removal: nothing is deleted, and the names of the
    // lessons in use are listed.
    if (!used.isEmpty()) {
        MessageDlgPersian(QString(), InUseMessage(used), mbOK, mtWarning);
        return;
    }
    // The Lesson_Id values collected above are deleted in one transaction, so either every row
    // goes or none does.
    const bool ok = RunInTransaction([&](QSqlQuery &q) {
        for (const QVariant &id : std::as_const(ids)) {
            q.prepare(QStringLiteral("DELETE FROM Ans_Lesson WHERE Lesson_Id = ?"));
            q.addBindValue(id);
            if (!q.exec())
                return false;
        }
        return true;
    });
    cbSelectAllLesson->setChecked(false);
    if (!ok) {
        MessageDlgPersian(QString(), QStringLiteral("اشكال در حذف اطلاعات "), mbOK, mtError);
        return;
    }
    // Both grids reopen, so removed lessons move back to the catalogue.
    SrchCodeChange();
    SrchCodeLChange();
}

void TFrmAnsLessonDef::karnameRowChanged(int row)
{
    // By the time the deferred call runs, the edit may have been cancelled or another row made
    // current; in that case nothing is saved here.
    if (qrLesson->state() != TDataSet::Edit || qrLesson->currentRow() != row)
        return;
    // post ends the edit in the dataset, and applyUpdates with AffectCurrent writes only the
    // current row. If either fails, an error is shown.
    if (!qrLesson->post() || !qrLesson->applyUpdates(TDataSet::AffectCurrent))
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
}
