/*
 * Lets the user tick students or staff members in one of two tabbed grids and then either set
 * their work group to the group picked in the list or clear it. Both tabs use the same Page
 * layout. buildPage creates a page's search boxes, its "all" box, data set, model and grid, and
 * every edit in a box re-runs Search on that page. FormShow refills the group list from
 * tbl_GroupKari and loads the students page, and switching tabs reloads the page that becomes
 * visible. ChangeGroup writes the ticked rows of the visible page with a single UPDATE, then
 * clears the ticks and reloads that page.
 */
#include "FrmAnsIoaChnageGroupKari.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "HelpViewer.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TFrmAnsIoaChnageGroupKari::TFrmAnsIoaChnageGroupKari(QWidget *parent)
    : TFormShowDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsIoaChnageGroupKari"));
    setWindowTitle(QStringLiteral("تعيين گروه هاي كاري حضور و غياب"));
    setLayoutDirection(Qt::RightToLeft);
    // Read once, when the dialog is built. Search binds it to :Ar_Center_Ref, so both lists only
    // ever show members of this login's center.
    CenterId = LoginContext().CenterId;

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("گروه هاي كاري موجود :"), this));
    lbGroups = new QListWidget(this);
    lbGroups->setObjectName(QStringLiteral("lbGroups"));
    right->addWidget(lbGroups, 1);

    pages = new QTabWidget(this);
    // The base SQL of each page. Search goes back to it before adding filters, so conditions from
    // an earlier search never pile up. Both queries select Student_Id, which ChangeGroup reads to
    // build its id array.
    students.designed = {QStringLiteral("SELECT Student_Id, Family, Name, PayeName, ClassName, GroupName"),
                         QStringLiteral("FROM vwStudentList"), QStringLiteral("WHERE Center_Id = :Ar_Center_Ref"),
                         QStringLiteral("ORDER BY Family, Name, Student_Id")};
    staff.designed = {QStringLiteral("SELECT Student_Id, Family, Name, Code, JobName_Ref, GroupName"),
                      QStringLiteral("FROM vwTeacherList"), QStringLiteral("WHERE Center_Ref = :Ar_Center_Ref"),
                      QStringLiteral("ORDER BY Family, Name, Student_Id")};
    // The four lists are, in order: model fields, column titles, box hints and search expressions.
    // The i-th box filters on the i-th expression, so expressions follow the hint order and not
    // the field order. Here the class box comes before the grade box, even though PayeName is
    // listed before ClassName in the fields.
    buildPage(students,
              {QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("PayeName"), QStringLiteral("ClassName"),
               QStringLiteral("GroupName")},
              {QStringLiteral("نام خانوادگي"), QStringLiteral("نام"), QStringLiteral("پايه تحصيلي"),
               QStringLiteral("نام كلاس"), QStringLiteral("گروه كاري")},
              {QStringLiteral("نام خانوادگي"), QStringLiteral("نام"), QStringLiteral("كلاس"), QStringLiteral("پايه"),
               QStringLiteral("گروه")},
              {QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("ClassName"), QStringLiteral("PayeName"),
               QStringLiteral("GroupName")});
    // Staff codes are searched through a bigint-then-text cast. The typed digits are therefore
    // matched against the whole number, which is also how MemberCodeText shows it.
    buildPage(staff,
              {QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("Code"), QStringLiteral("JobName_Ref"),
               QStringLiteral("GroupName")},
              {QStringLiteral("نام خانوادگي"), QStringLiteral("نام"), QStringLiteral("کد عضويت"), QStringLiteral("شغل"),
               QStringLiteral("گروه كاري")},
              {QStringLiteral("نام خانوادگي"), QStringLiteral("نام"), QStringLiteral("كد عضويت"), QStringLiteral("شغل"),
               QStringLiteral("گروه")},
              {QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("CAST(CAST(Code AS bigint) AS text)"),
               QStringLiteral("JobName_Ref"), QStringLiteral("GroupName")});
    // The tab pages are the widgets buildPage created as the grids' parents. Index 0 must stay the
    // students page, because shownPage maps index 0 to students and every other index to staff.
    pages->addTab(students.grid->parentWidget(), QStringLiteral("دانش آموزان"));
    pages->addTab(staff.grid->parentWidget(), QStringLiteral("پرسنل"));
    staff.model->setFormatter(QStringLiteral("Code"), [](const QVariant &v) { return QVariant(MemberCodeText(v)); });

    btnAssign = new QPushButton(QStringLiteral("تعيين گروه كاري اعضاء انتخاب شده"), this);
    btnClear = new QPushButton(QStringLiteral("حذف گروه كاري اعضاء انتخاب شده"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAssign);
    buttons->addWidget(btnClear);

    auto *body = new QHBoxLayout;
    body->addLayout(right);
    body->addWidget(pages, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(body, 1);
    main->addLayout(buttons);
    resize(980, 600);

    // Reloads the page being shown, so it reflects group changes made from the other tab.
    connect(pages, &QTabWidget::currentChanged, this, [this] { Search(shownPage()); });
    connect(btnAssign, &QPushButton::clicked, this, [this] { ChangeGroup(true); });
    connect(btnClear, &QPushButton::clicked, this, [this] { ChangeGroup(false); });
}

// page must be students or staff. The lambdas connected here keep a reference to it for as long as
// the dialog lives.
void TFrmAnsIoaChnageGroupKari::buildPage(Page &page, const QStringList &fields, const QStringList &titles,
                                          const QStringList &hints, const QStringList &expressions)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *search = new QHBoxLayout;
    for (const QString &h : hints) {
        auto *e = new TKvpEditBox(w);
        e->setPlaceholderText(h);
        search->addWidget(e);
        page.boxes << e;
        // Every keystroke re-runs this page's whole query with all of its boxes applied.
        connect(e, &QLineEdit::textChanged, this, [this, &page] { Search(page); });
    }
    page.all = new QCheckBox(QStringLiteral("همه"), w);
    search->addWidget(page.all);
    page.expressions = expressions;
    page.query = new TDataSet(this);
    page.query->setSql(page.designed);
    page.model = new TDataSetModel(page.query, this);
    // The check column supplies the ticks that ChangeGroup reads through markedRows.
    page.model->setCheckColumn(true);
    page.model->setColumns(fields, titles);
    page.grid = new QTableView(w);
    page.grid->setModel(page.model);
    page.model->attachView(page.grid);
    page.grid->verticalHeader()->hide();
    page.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Ticks or unticks every loaded row. The box does not follow single ticks, and ChangeGroup
    // unchecks it after each write.
    connect(page.all, &QCheckBox::clicked, this,
            [&page](bool on) { on ? page.model->markAll() : page.model->clearMarks(); });
    l->addLayout(search);
    l->addWidget(page.grid, 1);
}

void TFrmAnsIoaChnageGroupKari::FormShow()
{
    m_shown = true;
    m_closed = false;
    lbGroups->clear();
    // Rebuilt on every show. Item text is trimmed, and Group_ID is kept under Qt::UserRole for
    // ChosenGroupId to read back.
    QSqlQuery q(QStringLiteral("SELECT Group_ID, GroupName FROM tbl_GroupKari ORDER BY Group_ID"));
    while (q.next()) {
        auto *item = new QListWidgetItem(q.value(1).toString().trimmed(), lbGroups);
        item->setData(Qt::UserRole, q.value(0));
    }
    pages->setCurrentIndex(0);
    students.boxes.first()->setFocus();
    Search(students);
}

int TFrmAnsIoaChnageGroupKari::ChosenGroupId() const
{
    // The first group until one is clicked.
    const QListWidgetItem *item = lbGroups->currentItem() ? lbGroups->currentItem() : lbGroups->item(0);
    // Gives 0 when the list is empty or the item has no usable id. ChangeGroup treats 0 as "no
    // group" and does nothing when assigning.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Only non-empty boxes add a condition, each as a starts-with match joined with AND. With all
// boxes blank, every member of the center is listed. Returns false after showing the database
// error.
bool TFrmAnsIoaChnageGroupKari::Search(Page &page)
{
    page.query->close();
    page.query->setSql(page.designed);
    for (int i = 0; i < page.boxes.size(); ++i) {
        const QString typed = page.boxes[i]->text().trimmed();
        if (!typed.isEmpty())
            AddWhereCondition(page.query, FoldedLikeCondition(page.expressions[i], typed, lmStartsWith),
                              QStringLiteral("AND"));
    }
    page.query->setParam(QStringLiteral("Ar_Center_Ref"), CenterId);
    if (!page.query->open()) {
        MessageDlgPersian(QString(), page.query->lastError(), mbOK, mtError);
        return false;
    }
    return true;
}

void TFrmAnsIoaChnageGroupKari::ChangeGroup(bool assign)
{
    Page &page = shownPage();
    const QList<int> rows = page.model->markedRows();
    // Nothing is ticked, so there is nothing to write and no question is asked.
    if (rows.isEmpty())
        return;
    const int group = assign ? ChosenGroupId() : 0;
    if (assign && group == 0)
        return;
    // Clearing on the students page asks a removal question. Assigning on either page, or clearing
    // on the staff page, asks the change question.
    const QString question = !assign && &page == &students
                                 ? QStringLiteral("از حذف کروه کاري اعضاي انتخاب شده اطمينان داريد؟")
                                 : QStringLiteral("از تغيير گروه كاري اطمينان داريد ؟");
    if (MessageDlgPersian(QString(), question, mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    QStringList ids;
    // markedRows are row positions in the loaded query, so the ids must be read here, before
    // Search replaces the rows.
    for (int r : rows)
        ids << page.query->value(r, QStringLiteral("Student_Id")).toString();
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q(db);
    bool ok = db.transaction();
    // Both pages update Ans_Student by Student_Id. One statement over an int array changes all the
    // ticked members together.
    ok = ok && q.prepare(QStringLiteral("UPDATE Ans_Student SET Group_Ref = :g WHERE Student_Id = ANY(CAST(:ids AS int[]))"));
    if (ok) {
        // Clearing binds a null int, so Group_Ref becomes NULL rather than 0.
        q.bindValue(QStringLiteral(":g"), assign ? QVariant(group) : QVariant(QMetaType::fromType<int>()));
        q.bindValue(QStringLiteral(":ids"), ArrayLiteral(ids));
        ok = q.exec();
    }
    // Any failure, whether in the transaction, prepare, exec or commit, rolls back and shows one
    // error.
    if (!ok || !db.commit()) {
        db.rollback();
        MessageDlgPersian(QString(), QStringLiteral("اشكال در تغيير گروه كاري دانش آموزان !"), mbOK, mtError);
    }
    // Runs whether or not the write succeeded, so after a failure the user has to tick the members
    // again.
    page.model->clearMarks();
    page.all->setChecked(false);
    Search(page);
}
