/*
 * Lists meal tokens joined to the student list in a read-only grid with a tick column, narrows the
 * list as the four search boxes change, and deletes the ticked tokens in one statement. The
 * designed SQL is kept in m_designed. Each refresh restores it and then appends the current search
 * terms, so terms from earlier searches never pile up. The first show loads the list. FormClose
 * closes the query and clears m_shown, so the next show loads it again.
 */
#include "FrmAnsJetonReport.h"

#include "DataSet.h"
#include "KvpEditBox.h"
#include "MarkGridModel.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SqlCommand.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString reportText(const char *text) { return QString::fromUtf8(text); }
}

TFrmAnsJetonReport::TFrmAnsJetonReport(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(reportText("FrmAnsJetonReport"));
    setWindowTitle(reportText("گزارش فيش هاي غذا"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1000, 600);

    qrJeton = new TDataSet(this);
    qrJeton->setObjectName(reportText("qrJeton"));
    // WHERE 1=1 keeps a WHERE clause in place for the single AND condition that RefreshList adds.
    qrJeton->setSql({reportText("Select j.Jeton_Id, j.Student_Id, v.Code, v.Family, v.Name, v.PayeName, v.ClassName,"),
                     reportText("       Jeton_DayName(j.JetonDate) AS Rooz,"),
                     reportText("       Str_MiladiToShamsiStr(j.JetonDate) AS JetonDate_Shamsi,"),
                     reportText("       Str_MiladiToShamsiStr(j.GetJetonDate) AS GetJetonDate_Shamsi"),
                     reportText("  From Ans_Jeton j Join vwStudentList v On v.Student_Id = j.Student_Id"),
                     reportText(" WHERE 1=1"),
                     reportText(" Order By v.Family, j.JetonDate")});
    // This is the unfiltered statement that every refresh starts from.
    m_designed = qrJeton->sql();
    auto *model = new TMarkGridModel(qrJeton, this);
    model->checkTitle = reportText("عمليات");
    m_model = model;
    m_model->setReadOnly(true);
    // The tick column is column 0, which gets the fixed width of 48 below. The double-click
    // handler ignores that column.
    m_model->setCheckColumn(true);
    m_model->setColumns({reportText("Family"), reportText("Name"), reportText("PayeName"), reportText("ClassName"),
                         reportText("Rooz"), reportText("JetonDate_Shamsi"), reportText("GetJetonDate_Shamsi"),
                         reportText("Jeton_Id")},
                        {reportText("نام خانوادگي"), reportText("نام"), reportText("پايه تحصيلي"), reportText("نام كلاس"),
                         reportText("روز"), reportText("تاريخ ژتون"), reportText("تاريخ استفاده"), reportText("سريال")});

    auto *search = new QHBoxLayout;
    // Each box refreshes the list on every change of its text, so every keystroke runs the query
    // again.
    auto box = [&](TKvpEditBox *&b, const char *name, const char *hint) {
        b = new TKvpEditBox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setPlaceholderText(reportText(hint));
        search->addWidget(b, 1);
        connect(b, &QLineEdit::textChanged, this, &TFrmAnsJetonReport::RefreshList);
    };
    box(SrchFamily, "SrchFamily", "نام خانوادگي");
    box(SrchName, "SrchName", "نام");
    box(SrchClass, "SrchClass", "نام كلاس");
    box(SrchPaye, "SrchPaye", "پايه تحصيلي");
    cbAll = new QCheckBox(reportText("همه"), this);
    cbAll->setObjectName(reportText("cbAll"));
    search->addWidget(cbAll);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(reportText("DBGrid1"));
    DBGrid1->setModel(m_model);
    m_model->attachView(DBGrid1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(0, 48);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(false);

    BtnDelete = new QPushButton(reportText("حذف رکورد ها"), this);
    BtnDelete->setObjectName(reportText("BtnDelete"));
    BtnDelete->setAutoDefault(false);

    auto *v = new QVBoxLayout(this);
    v->addLayout(search);
    v->addWidget(DBGrid1, 1);
    v->addWidget(BtnDelete, 0, Qt::AlignLeft);

    // Only a user click changes the marks. RefreshList's setChecked(false) does not emit clicked,
    // so it resets the box without touching the marks.
    connect(cbAll, &QCheckBox::clicked, this, [this](bool on) { on ? m_model->markAll() : m_model->clearMarks(); });
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmAnsJetonReport::BtnDeleteClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double-click on the tick column (column 0) opens no member details.
        if (index.column() > 0)
            ShowMemberDetails(qrJeton->value(index.row(), reportText("Code")), qrJeton->value(index.row(), reportText("Student_Id")));
    });
    // A title click sorts by that column, descending first.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // A column with no field, such as the tick column, does not sort.
        const QString field = m_model->columnField(section);
        if (field.isEmpty())
            return;
        // A new column starts descending, and each further click on the same column flips the
        // order. For example, Family gives descending, Family again gives ascending, then Rooz
        // gives descending.
        m_sortDescending = field != m_sortField || !m_sortDescending;
        m_sortField = field;
        qrJeton->sort(field, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
}

void TFrmAnsJetonReport::showEvent(QShowEvent *event)
{
    TCloseQueryDialog::showEvent(event);
    // Spontaneous shows, which come from the window system, are skipped. m_shown limits the reset
    // and the load to one per opening.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    m_closed = false;
    SrchFamily->setFocus();
    RefreshList();
}

void TFrmAnsJetonReport::RefreshList()
{
    qrJeton->close();
    qrJeton->setSql(m_designed);
    QStringList terms;
    auto add = [&terms](const TKvpEditBox *box, const char *expression) {
        // Blank or all-space boxes add no term.
        const QString typed = box->text().trimmed();
        if (!typed.isEmpty())
            terms << FoldedLikeCondition(reportText(expression), typed, lmContains);
    };
    add(SrchFamily, "v.Family");
    add(SrchName, "v.Name");
    add(SrchClass, "v.ClassName");
    add(SrchPaye, "v.PayeName");
    // The terms are ANDed inside one pair of parentheses. With Family and Class both filled, the
    // query gets one condition made of the two terms, and a row must match both.
    if (!terms.isEmpty())
        AddWhereCondition(qrJeton, u'(' + terms.join(reportText(" AND ")) + u')', reportText("AND"));
    // If the open fails, only a warning is shown.
    if (!qrJeton->open())
        MessageDlgPersian(QString(), reportText("خطا در عمليات جستجو رخ داده است"), mbOK, mtWarning);
    cbAll->setChecked(false);
}

void TFrmAnsJetonReport::BtnDeleteClick()
{
    // Marked rows are row indexes into qrJeton, as loaded by the last refresh.
    const QList<int> rows = m_model->markedRows();
    if (rows.isEmpty())
        return;
    if (MessageDlgPersian(QString(), reportText("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    QStringList ids;
    // Each id goes through toInt, so the array literal holds only integers. For example, ids 5 and
    // 9 give "{5,9}".
    for (int row : rows)
        ids << QString::number(qrJeton->value(row, reportText("Jeton_Id")).toInt());
    // Marks are cleared before the delete, because the refresh that follows reloads the rows
    // anyway.
    m_model->clearMarks();
    // One statement: the ticked tokens go together or not at all; receipts stay.
    TSqlCommand del;
    del.setSql({reportText("Delete From Ans_Jeton Where Jeton_Id = ANY (CAST(:Ar_Ids AS integer[]))")});
    del.setParam(reportText("Ar_Ids"), QString(u"{" + ids.join(u",") + u"}"));
    // If the delete fails, the message appears and nothing is removed, because all ids are in one
    // statement.
    if (!del.execute())
        MessageDlgPersian(QString(), reportText("اشكال در حذف اطلاعات ") + u'\n' + reportText("ركورد جاري داراي اطلاعات در جداول ديگر مي باشد."),
                          mbOK, mtError);
    // The list is reloaded whether or not the delete succeeded.
    RefreshList();
}

void TFrmAnsJetonReport::FormClose()
{
    qrJeton->close();
    m_shown = false;
}
