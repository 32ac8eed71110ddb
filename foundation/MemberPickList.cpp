/*
 * A member pick dialog whose grid shows a shared list dataset with a check column, plus helpers
 * for member codes and details. setUp binds the list and sets the SQL of a second, own dataset.
 * Showing the dialog saves both designed SQL texts and runs the search, and each search-box change
 * reruns it. FormClose, also reached from the destructor, closes both datasets and restores that
 * text. Marked rows give Student_Id values, which PrintSelectionQuery puts into an IN condition on
 * the own dataset.
 */
#include "MemberPickList.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "MarkGridMouse.h"
#include "DorvDBRecordCount.h"
#include "FormLabels.h"
#include "HelpViewer.h"
#include "MarkGridModel.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

TPickListQueries &PickListQueries()
{
    // One process-wide instance, built on first use.
    static TPickListQueries queries;
    return queries;
}

QString MemberCodeText(const QVariant &code)
{
    if (code.isNull())
        return QString();
    bool ok = false;
    const double d = code.toDouble(&ok);
    // Whole numbers print without a decimal part, so 1234.0 gives "1234". The bound of 9e15 stays
    // below where doubles stop holding every integer exactly. Fractions, non-finite or larger
    // values and text fall back to trimmed text, and null gives empty.
    if (ok && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
        return QString::number(qlonglong(d));
    return code.toString().trimmed();
}

void ShowMemberDetails(const QVariant &code, const QVariant &memberId)
{
    // Opens the form of that class with the code and member id as the texts of its two labels; a
    // null id gives an empty label.
    ShowFormModalByClassWithLabels(QStringLiteral("TFrmAnsClassingExtra"),
                                   {{QStringLiteral("lbCode"), MemberCodeText(code).trimmed()},
                                    {QStringLiteral("lbStudentId"), memberId.isNull() ? QString() : memberId.toString()}},
                                   true);
}

TMemberPickList::TMemberPickList(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(font().pointSize());
    setFont(f);
    resize(860, 560);

    gbList = new QGroupBox(this);
    gbList->setObjectName(QStringLiteral("gbList"));
    PnlSrch = new QWidget(gbList);
    PnlSrch->setObjectName(QStringLiteral("PnlSrch"));
    auto *srch = new QVBoxLayout(PnlSrch);
    srch->setContentsMargins(2, 2, 2, 2);
    m_searchRow = new QHBoxLayout;
    srch->addLayout(m_searchRow);
    cbSelectAll = new QCheckBox(QStringLiteral("انتخاب همه"), PnlSrch);
    cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));
    srch->addWidget(cbSelectAll);

    DBGStd = new QTableView(gbList);
    DBGStd->setObjectName(QStringLiteral("DBGStd"));
    DBGStd->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGStd->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGStd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGStd->setAlternatingRowColors(true);
    DBGStd->setWordWrap(true);
    DBGStd->verticalHeader()->hide();
    DBGStd->verticalHeader()->setDefaultSectionSize(DBGStd->fontMetrics().height() + 8);
    DBGStd->horizontalHeader()->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    DBGStd->horizontalHeader()->setMinimumHeight(2 * DBGStd->fontMetrics().height() + 8);
    DBGStd->horizontalHeader()->setHighlightSections(false);
    DBGStd->horizontalHeader()->setStretchLastSection(true);
    // Viewport mouse events go through eventFilter and MarkGridMouse.
    DBGStd->viewport()->installEventFilter(this);

    PnlButton = new QWidget(gbList);
    PnlButton->setObjectName(QStringLiteral("PnlButton"));
    auto *bottom = new QHBoxLayout(PnlButton);
    bottom->setContentsMargins(2, 2, 2, 2);
    DorvDBRecordCount1 = new TDorvDBRecordCount(PnlButton);
    DorvDBRecordCount1->setObjectName(QStringLiteral("DorvDBRecordCount1"));
    bottom->addWidget(DorvDBRecordCount1);
    bottom->addStretch();

    CLB = new QListWidget(gbList);
    CLB->setObjectName(QStringLiteral("CLB"));
    CLB->hide();

    auto *group = new QVBoxLayout(gbList);
    group->setContentsMargins(4, 4, 4, 4);
    group->addWidget(PnlSrch);
    group->addWidget(DBGStd, 1);
    group->addWidget(CLB);
    group->addWidget(PnlButton);

    ClientPanel = new QWidget(this);
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));

    // Right to left: the list stands on the right, the descendant's part on the left.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(gbList, 3);
    layout->addWidget(ClientPanel, 2);

    m_own = new TDataSet(this);
    m_own->setObjectName(QStringLiteral("qrStudent"));
    // Before each open, any parameter named Ar_Center_Ref, in any case, takes the id from
    // PickListQueries().centerId, or 0 when that callback is unset.
    connect(m_own, &TDataSet::beforeOpen, this, [this] {
        const TPickListQueries &q = PickListQueries();
        for (const QString &name : m_own->paramNames())
            if (name.compare(QLatin1String("Ar_Center_Ref"), Qt::CaseInsensitive) == 0)
                m_own->setParam(name, q.centerId ? q.centerId() : 0);
    });

    connect(cbSelectAll, &QCheckBox::clicked, this, &TMemberPickList::cbSelectAllClick);
    // A header click sorts by the section's field; see DBGStdTitleButtonClick.
    connect(DBGStd->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_model)
            DBGStdTitleButtonClick(m_model->columnField(section));
    });
    auto *help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
    connect(help, &QAction::triggered, this, [this] { ShowHelpPage(this, HelpPage); });
    // The grid never deletes a row by itself.
    auto *noDelete = new QAction(this);
    // This action is connected to nothing; it only claims the shortcut.
    noDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    addAction(noDelete);
}

TMemberPickList::~TMemberPickList()
{
    // Freed without closing (the station ending): the shared query still
    // gets its designed text back.
    if (m_shown)
        FormClose();
}

void TMemberPickList::setUp(TDataSet *list, const QStringList &fields, const QStringList &titles,
                            const QColor &alternate, const QStringList &ownSql)
{
    m_list = list;
    m_own->setSql(ownSql);
    QPalette pal = DBGStd->palette();
    pal.setColor(QPalette::AlternateBase, alternate);
    DBGStd->setPalette(pal);
    // Without a list, only the own SQL and the colour are set and no model is built.
    if (!list)
        return;
    auto *model = new TMarkGridModel(list, this);
    m_model = model;
    QStringList shownFields = fields, shownTitles = titles;
    // When "Selected" is among the fields, its title goes to checkTitle and it becomes the model's
    // column 0. For example, {Selected, Code, Name} gives a check column, then Code and Name.
    const int check = fields.indexOf(QStringLiteral("Selected"));
    if (check >= 0) {
        model->checkTitle = titles.value(check);
        shownFields.removeAt(check);
        shownTitles.removeAt(check);
    }
    model->setCheckColumn(check >= 0);
    model->setColumns(shownFields, shownTitles);
    DBGStd->setModel(model);
    model->attachView(DBGStd);
    // Any link from the header's sort indicator to the model is cut, so sorting goes only through
    // title clicks.
    disconnect(DBGStd->horizontalHeader(), &QHeaderView::sortIndicatorChanged, model, nullptr);
    DBGStd->setColumnWidth(0, 48);
    DorvDBRecordCount1->setDataSet(list);
    // Each reopen of the list forgets the sort, so the next title click starts descending.
    connect(list, &TDataSet::afterOpen, this, [this] { m_sortText.clear(); });
}

TKvpEditBox *TMemberPickList::addSearchBox(const char *name, const QString &hint)
{
    auto *box = new TKvpEditBox(PnlSrch);
    box->setObjectName(QString::fromLatin1(name));
    box->setPlaceholderText(hint);
    box->setToolTip(hint);
    box->setLayoutDirection(Qt::RightToLeft);
    m_searchRow->addWidget(box, 1);
    connect(box, &QLineEdit::textChanged, this, &TMemberPickList::SrchFamilyChange);
    return box;
}

void TMemberPickList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a programmatic show starts the dialog, and only once. A spontaneous show from the
    // window system, such as a restore, does not rerun the search.
    if (!event->spontaneous() && !m_shown)
        FormShow();
}

void TMemberPickList::FormShow()
{
    // The designed SQL of both datasets is saved before any search changes it; runSearch and
    // FormClose restore from it.
    m_closed = false;
    CLB->clear();
    if (m_list)
        m_savedListSql = m_list->sql();
    m_savedOwnSql = m_own->sql();
    m_shown = true;
    runSearch();
}

void TMemberPickList::FormClose()
{
    // The m_shown check lets both close and the destructor call this without restoring twice.
    if (!m_shown)
        return;
    m_shown = false;
    if (m_list) {
        m_list->close();
        m_list->setSql(m_savedListSql);
    }
    m_own->close();
    m_own->setSql(m_savedOwnSql);
}

void TMemberPickList::SrchFamilyChange()
{
    if (m_shown)
        runSearch();
}

bool TMemberPickList::runSearch()
{
    // Rebuilds the list SQL from the saved designed text every time, so conditions never pile up.
    // It then adds searchCondition with AND, puts m_listOrder in place of the ORDER BY and opens.
    // A failed open shows the error and returns false.
    if (!m_list)
        return false;
    m_list->close();
    m_list->setSql(m_savedListSql);
    const QString condition = searchCondition();
    if (!condition.isEmpty())
        AddWhereCondition(m_list, condition, QStringLiteral("AND"));
    if (!m_listOrder.isEmpty()) {
        QStringList lines = m_list->sql();
        // Drops each line that starts with ORDER BY, leading blanks ignored, before the new order
        // is appended.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QString &line) {
                                       return line.trimmed().startsWith(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
                                   }),
                    lines.end());
        lines << QStringLiteral(" ORDER BY ") + m_listOrder;
        m_list->setSql(lines);
    }
    if (m_list->open())
        return true;
    searchFailed(m_list->lastError());
    return false;
}

void TMemberPickList::searchFailed(const QString &error)
{
    MessageDlgPersian(QString(), QStringLiteral("اشكال در باز كردن فرم") + u'\n' + error, mbOK, mtError);
}

QStringList TMemberPickList::designedOwnSql() const
{
    // While the dialog is shown, the live SQL may carry an IN condition, so the saved designed
    // text is returned instead.
    return m_shown ? m_savedOwnSql : m_own->sql();
}

void TMemberPickList::setListOrder(const QString &orderBy)
{
    m_listOrder = orderBy;
    // A new order applies at once while shown, otherwise at the next show.
    if (m_shown)
        runSearch();
}

QList<int> TMemberPickList::MarkedRows() const
{
    return m_model ? m_model->markedRows() : QList<int>();
}

QList<int> TMemberPickList::MarkedIds() const
{
    QList<int> ids;
    if (!m_list)
        return ids;
    for (int row : MarkedRows()) {
        const QVariant id = m_list->value(row, QStringLiteral("Student_Id"));
        // Rows with a null Student_Id are skipped, so the list can be shorter than MarkedRows.
        if (!id.isNull())
            ids << id.toInt();
    }
    return ids;
}

bool TMemberPickList::PrintSelectionQuery()
{
    const QList<int> ids = MarkedIds();
    // Returns false without touching the own dataset when nothing is marked.
    if (ids.isEmpty())
        return false;
    // The ids are the dataset's integers, written by the program itself.
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    const QStringList designed = designedOwnSql();
    m_own->close();
    m_own->setSql(designed);
    // Example: ids 7 and 12 give (Student_Id IN ( 7,12 ) ) under AND on the designed text.
    AddWhereCondition(m_own, QStringLiteral("(Student_Id IN ( ") + list.join(u',') + QStringLiteral(" ) )"),
                      QStringLiteral("AND"));
    const bool ok = m_own->open();
    // Marks and the select-all box are cleared whatever the open's result.
    if (m_model)
        m_model->clearMarks();
    cbSelectAll->setChecked(false);
    return ok;
}

void TMemberPickList::cbSelectAllClick()
{
    if (!m_model)
        return;
    // The box's new state decides: checked marks every row, unchecked clears all marks.
    if (cbSelectAll->isChecked())
        m_model->markAll();
    else
        m_model->clearMarks();
}

void TMemberPickList::DBGStdTitleButtonClick(const QString &field)
{
    if (!m_list || !m_model || field.isEmpty() || !m_list->hasField(field) || !m_list->isActive())
        return;
    // The name is taken as the dataset spells it, so the sort text compares equal however the
    // title's field was written.
    const QString name = m_list->fieldNames().at(m_list->fieldIndex(field));
    // The same column toggles: DESC first, then ASC only right after that column's DESC. Another
    // column starts again at DESC.
    const bool ascending = m_sortText == name + QLatin1String(" DESC");
    m_sortText = name + (ascending ? QLatin1String(" ASC") : QLatin1String(" DESC"));
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_list->sort(name, order);
    // The header's signals stay blocked while the indicator is set, so setting it starts no
    // further sort.
    const QSignalBlocker block(DBGStd->horizontalHeader());
    DBGStd->horizontalHeader()->setSortIndicator(m_model->columnOfField(name), order);
}

void TMemberPickList::DBGStdDblClick()
{
    // Needs an open list with a current row; the details shown are that row's.
    if (m_list && m_list->isActive() && m_list->currentRow() >= 0)
        ShowMemberDetails(m_list->value(QStringLiteral("Code")), m_list->value(QStringLiteral("Student_Id")));
}

bool TMemberPickList::eventFilter(QObject *watched, QEvent *event)
{
    // Only the grid's viewport is handled, and only once a model exists.
    if (watched != DBGStd->viewport() || !m_model)
        return QDialog::eventFilter(watched, event);
    QModelIndex at;
    switch (MarkGridMouse(DBGStd, m_model, event, &at)) {
    case TMarkGridMouse::Pass:
        return QDialog::eventFilter(watched, event);
    case TMarkGridMouse::Marked:
        return true;
    case TMarkGridMouse::DoubleClick:
        break;
    }
    // A double click outside the check column is eaten either way, and it opens the details only
    // when it landed on a cell.
    if (at.isValid())
        DBGStdDblClick();
    return true;
}
