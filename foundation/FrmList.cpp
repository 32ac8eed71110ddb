/*
 * Builds the generic list window: a search bar on top, a grid over a dataset with a mark column,
 * and a bottom panel with a menu button and a record count. setListQuery wraps the dataset in a
 * TListGridModel and attaches it to the grid. setGridColumns maps the configured fields to columns
 * and pulls a "Selected" field out as the check column. The popup menu, the bottom button and the
 * window shortcuts all call the same virtual handlers, and grid mouse events go through
 * MarkGridMouse in the event filter. A small button follows the current cell when its memo text
 * does not fit, and exports write temp files that the shell opens.
 */
#include "FrmList.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "MarkGridMouse.h"
#include "DorvDBRecordCount.h"
#include "GridExport.h"
#include "GroupedHeaderView.h"
#include "HelpViewer.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "ShellOpen.h"
#include "SqlCommand.h"
#include "SysUtil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The grid's model: the list's colours, cell hints, the title of the check
// column, and the first click on a title sorting descending.
class TListGridModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    // Header text of the check column, taken by setGridColumns from the title paired with the
    // Selected field.
    QString checkTitle;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // There is a check column only when setGridColumns found a Selected field, and then it is
        // always column 0.
        const bool checkColumn = hasCheckColumn() && index.column() == 0;
        switch (role) {
        // The check column keeps the button colour even on marked rows. The other cells of a
        // marked row turn yellow with black text, so the mark shows over the alternating row
        // colours.
        case Qt::BackgroundRole:
            if (checkColumn)
                return QApplication::palette().button();
            if (isMarked(index.row()))
                return QColor(Qt::yellow);
            return {};
        case Qt::ForegroundRole:
            if (!checkColumn && isMarked(index.row()))
                return QColor(Qt::black);
            return {};
        case Qt::ToolTipRole: {
            // The hint is built from the displayed text, so an empty cell gets no tooltip.
            const QVariant v = TDataSetModel::data(index, Qt::DisplayRole);
            if (!v.isValid() || v.toString().isEmpty())
                return {};
            // Hints wrap their words; a memo's hint is a narrow column, as
            // high as its text needs.
            const QString text = v.toString().toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
            // A memo field gets a fixed table 100 pixels wide, so its tooltip wraps into a narrow
            // column. Other text keeps its line breaks through pre-wrap.
            const bool memo = dataSet() && dataSet()->isMemoField(columnField(index.column()));
            return memo ? QStringLiteral("<table width=\"100\"><tr><td>%1</td></tr></table>").arg(text)
                        : QStringLiteral("<p style=\"white-space: pre-wrap\">%1</p>").arg(text);
        }
        case Qt::TextAlignmentRole:
            return checkColumn ? QVariant(Qt::AlignCenter) : QVariant();
        default:
            return TDataSetModel::data(index, role);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal) {
            const bool checkColumn = hasCheckColumn() && section == 0;
            // Every column reports descending as its first sort order. This matches
            // DBGrid1TitleButtonClick, which sorts a newly clicked field DESC first.
            if (role == Qt::InitialSortOrderRole)
                return int(Qt::DescendingOrder);
            // Only the check column answers true to GridExport's no-export role.
            if (role == GridExport::NoExportRole)
                return checkColumn;
            if (checkColumn && role == Qt::DisplayRole)
                return checkTitle;
        }
        return TDataSetModel::headerData(section, orientation, role);
    }
};

// Creates an action owned by the window with a window-wide shortcut. Callers connect its triggered
// signal, or leave it unconnected so that the key is only consumed.
QAction *keyAction(QWidget *owner, const QKeySequence &key)
{
    auto *a = new QAction(owner);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(a);
    return a;
}
}

TFrmList::TFrmList(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(QStringLiteral("FrmList"));
    // A dialog frame with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window frees itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);
    // Tahoma at the point size the window inherited.
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(font().pointSize());
    setFont(f);
    resize(720, 500);

    pnlTopSrch = new QWidget(this);
    pnlTopSrch->setObjectName(QStringLiteral("pnlTopSrch"));
    cbSelectAll = new QCheckBox(QStringLiteral("همه"), pnlTopSrch);
    cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));
    auto *top = new QHBoxLayout(pnlTopSrch);
    top->setContentsMargins(4, 2, 4, 2);
    top->addWidget(cbSelectAll);
    top->addStretch();

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // showColumnGroups casts horizontalHeader() to this type, so this must stay the header the
    // grid uses.
    new TGroupedHeaderView(DBGrid1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setWordWrap(true);
    DBGrid1->verticalHeader()->hide();
    // Row height is one text line plus 8 pixels of padding.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 8);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    // The header is two text lines high, so that titles wrapped by TextWordWrap fit.
    DBGrid1->horizontalHeader()->setMinimumHeight(2 * DBGrid1->fontMetrics().height() + 8);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette pal = DBGrid1->palette();
    pal.setColor(QPalette::AlternateBase, QColor(255, 235, 236));
    DBGrid1->setPalette(pal);
    // Mouse events on the cells reach eventFilter first, where marks and double-clicks are
    // handled.
    DBGrid1->viewport()->installEventFilter(this);
    // The button is a child of the viewport, so placeMemoButton can place it with the cell
    // rectangles from visualRect. It stays hidden until a clipped memo cell is current.
    m_memoButton = new QToolButton(DBGrid1->viewport());
    m_memoButton->setObjectName(QStringLiteral("MemoButton"));
    m_memoButton->setText(QStringLiteral("..."));
    m_memoButton->setToolTip(QStringLiteral("متن كامل"));
    m_memoButton->setFocusPolicy(Qt::NoFocus);
    m_memoButton->hide();
    connect(m_memoButton, &QToolButton::clicked, this, [this] { openMemoWindow(DBGrid1->currentIndex()); });
    // Placement waits for the event loop, so the view has applied the scroll, resize or move
    // before visualRect is read.
    auto placeLater = [this] { QTimer::singleShot(0, this, &TFrmList::placeMemoButton); };
    connect(DBGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, placeLater);
    connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, placeLater);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, placeLater);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionMoved, this, placeLater);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtnMain = new QPushButton(QStringLiteral("مديريت فهرست"), Panel1);
    BitBtnMain->setObjectName(QStringLiteral("BitBtnMain"));
    BitBtnMain->setAutoDefault(false);
    auto *bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(4, 2, 4, 2);
    DorvDBRecordCount1 = new TDorvDBRecordCount(Panel1);
    DorvDBRecordCount1->setObjectName(QStringLiteral("DorvDBRecordCount1"));
    bottom->addWidget(BitBtnMain);
    bottom->addStretch();
    bottom->addWidget(DorvDBRecordCount1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTopSrch);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setLayoutDirection(Qt::RightToLeft);
    NInsert = PopupMenu1->addAction(QStringLiteral("جديد     Ins"));
    NEdit = PopupMenu1->addAction(QStringLiteral("ويرايش     F12"));
    PopupMenu1->addSeparator();
    NDelete = PopupMenu1->addAction(QStringLiteral("حذف اطلاعات     Ctrl+D"));
    PopupMenu1->addSeparator();
    NRefresh = PopupMenu1->addAction(QStringLiteral("بازنمايش اطلاعات     F5"));
    PopupMenu1->addSeparator();
    N7 = PopupMenu1->addMenu(QStringLiteral("تبديل به ..."));
    Excel1 = N7->addAction(QStringLiteral("Excel"));
    Html1 = N7->addAction(QStringLiteral("Html"));
    ext1 = N7->addAction(QStringLiteral("Text"));
    NInsert->setObjectName(QStringLiteral("NInsert"));
    NEdit->setObjectName(QStringLiteral("NEdit"));
    NDelete->setObjectName(QStringLiteral("NDelete"));
    NRefresh->setObjectName(QStringLiteral("NRefresh"));
    Excel1->setObjectName(QStringLiteral("Excel1"));
    Html1->setObjectName(QStringLiteral("Html1"));
    ext1->setObjectName(QStringLiteral("ext1"));

    // Run once for each marked row by NDeleteClick; its first parameter receives that row's key
    // value.
    cmOneDel = new TSqlCommand(this);
    cmOneDel->setObjectName(QStringLiteral("cmOneDel"));

    // The menu's items and the window's keys run the same handlers; a
    // handler is virtual, so the descendant's version runs either way.
    connect(NInsert, &QAction::triggered, this, [this] { NInsertClick(); });
    connect(NEdit, &QAction::triggered, this, [this] { NEditClick(); });
    connect(NDelete, &QAction::triggered, this, [this] { NDeleteClick(); });
    connect(NRefresh, &QAction::triggered, this, [this] { NRefreshClick(); });
    connect(Excel1, &QAction::triggered, this, &TFrmList::Excel1Click);
    connect(Html1, &QAction::triggered, this, &TFrmList::Html1Click);
    connect(ext1, &QAction::triggered, this, &TFrmList::ext1Click);
    connect(BitBtnMain, &QPushButton::clicked, this, &TFrmList::BitBtnMainClick);
    connect(cbSelectAll, &QCheckBox::clicked, this, &TFrmList::cbSelectAllClick);
    // The requested position is in viewport coordinates, so it is mapped from the viewport to the
    // screen.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    // A title click sorts by the field name behind the clicked section through the window's own
    // toggle, not through the model.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_model) DBGrid1TitleButtonClick(m_model->columnField(section));
    });

    // The window sees its keys before the focused control.
    connect(keyAction(this, QKeySequence(Qt::Key_Insert)), &QAction::triggered, this, [this] { NInsertClick(); });
    connect(keyAction(this, QKeySequence(Qt::Key_F12)), &QAction::triggered, this, [this] { NEditClick(); });
    connect(keyAction(this, QKeySequence(Qt::Key_F5)), &QAction::triggered, this, [this] { NRefreshClick(); });
    connect(keyAction(this, QKeySequence(Qt::Key_F1)), &QAction::triggered, this, &TFrmList::HelpClick);
    connect(keyAction(this, QKeySequence(Qt::CTRL | Qt::Key_D)), &QAction::triggered, this,
            [this] { NDeleteClick(); });
    // The grid never deletes a row by itself.
    keyAction(this, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Ctrl+Return and Ctrl+Enter open the full text of the current cell. openMemoWindow does
    // nothing when that cell is not a clipped memo.
    for (int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(keyAction(this, QKeySequence(Qt::CTRL | key)), &QAction::triggered, this,
                [this] { openMemoWindow(DBGrid1->currentIndex()); });
}

TFrmList::~TFrmList() = default;

// Setting the same query again does nothing. The old model is taken off the grid before it is
// deleted, and the old query's connections to this window are dropped. A null query leaves the
// grid without a model. Otherwise the stored field layout is applied to the new model.
void TFrmList::setListQuery(TDataSet *query)
{
    if (m_query == query)
        return;
    if (m_model) {
        DBGrid1->setModel(nullptr);
        delete m_model;
        m_model = nullptr;
    }
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (!query)
        return;
    auto *model = new TListGridModel(query, this);
    m_model = model;
    connect(query, &TDataSet::afterOpen, this, &TFrmList::queryOpened);
    DBGrid1->setModel(model);
    model->attachView(DBGrid1);
    auto placeLater = [this] { QTimer::singleShot(0, this, &TFrmList::placeMemoButton); };
    // setModel gives the grid a new selection model, so its currentChanged is connected here for
    // each query rather than once in the constructor.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, placeLater);
    connect(model, &QAbstractItemModel::modelReset, this, placeLater);
    connect(model, &QAbstractItemModel::layoutChanged, this, placeLater);
    connect(model, &QAbstractItemModel::dataChanged, this, placeLater);
    // Sorting follows the window's own rule (first click descending).
    disconnect(DBGrid1->horizontalHeader(), &QHeaderView::sortIndicatorChanged, model, nullptr);
    // Section -1 shows no sort indicator on any column.
    DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
    setGridColumns(m_fields, m_titles, m_widths);
}

// The layout is stored even when there is no model yet, so setListQuery can apply it later. A
// field named Selected, in any letter case, becomes the check column at position 0 and takes its
// title. Every other field takes its title and width by the same index; a missing entry gives an
// empty title and width 0. Widths count average characters: width 10 with a 7-pixel average
// character gives 10*7+8 = 78 pixels. A width of 0 or less keeps the default.
void TFrmList::setGridColumns(const QStringList &fields, const QStringList &titles, const QList<int> &widths)
{
    m_fields = fields;
    m_titles = titles;
    m_widths = widths;
    auto *model = static_cast<TListGridModel *>(m_model);
    if (!model)
        return;
    QStringList shownFields, shownTitles;
    QList<int> shownWidths;
    bool check = false;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(QLatin1String("Selected"), Qt::CaseInsensitive) == 0) {
            check = true;
            model->checkTitle = titles.value(i);
            continue;
        }
        shownFields << fields[i];
        shownTitles << titles.value(i);
        shownWidths << widths.value(i);
    }
    model->setCheckColumn(check);
    model->setColumns(shownFields, shownTitles);
    const int charWidth = DBGrid1->fontMetrics().averageCharWidth();
    int column = 0;
    if (check) {
        // The check column's configured width in characters, 6 when none is found for it, and
        // never under 40 pixels. For example, 6 characters at 6 pixels gives 36, which is raised
        // to 40.
        DBGrid1->setColumnWidth(0, std::max(40, charWidth * widths.value(fields.indexOf(QStringLiteral("Selected")), 6)));
        ++column;
    }
    for (int w : std::as_const(shownWidths)) {
        if (w > 0)
            DBGrid1->setColumnWidth(column, charWidth * w + 8);
        ++column;
    }
}

void TFrmList::setColumnGroups(const QList<QPair<QString, QStringList>> &groups)
{
    m_columnGroups = groups;
    showColumnGroups();
}

// Each group starts at the column of its first listed field and spans as many columns as it lists
// fields. A group that lists no field, or whose first field has no column, is left out.
// queryOpened calls this again after every open.
void TFrmList::showColumnGroups()
{
    // The columns are known once the query has its fields.
    QList<TGroupedHeaderView::Group> shown;
    for (const auto &g : std::as_const(m_columnGroups)) {
        const int first = m_model && !g.second.isEmpty() ? m_model->columnOfField(g.second.first()) : -1;
        if (first >= 0)
            shown.append({g.first, first, int(g.second.size())});
    }
    static_cast<TGroupedHeaderView *>(DBGrid1->horizontalHeader())->setGroups(shown);
}

// True only for a non-empty memo-field cell whose text has a line break or is wider than the cell
// less 8 pixels of padding. For example, text 180 pixels wide in a 150-pixel cell qualifies,
// because 180 > 142.
bool TFrmList::isMemoCell(const QModelIndex &index) const
{
    if (!index.isValid() || !m_query || !m_model || !m_query->isMemoField(m_model->columnField(index.column())))
        return false;
    // Only where the grid cannot show the whole text.
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    const QRect cell = DBGrid1->visualRect(index);
    return text.contains(QLatin1Char('\n')) || DBGrid1->fontMetrics().horizontalAdvance(text) > cell.width() - 8;
}

void TFrmList::placeMemoButton()
{
    const QModelIndex index = DBGrid1->currentIndex();
    if (!isMemoCell(index)) {
        m_memoButton->hide();
        return;
    }
    // At the cell's end: its left side in the right-to-left grid.
    const QRect cell = DBGrid1->visualRect(index);
    // The button is half the cell's width, capped at 20 pixels; a 30-pixel cell gives 15.
    const int w = qMin(cell.width() / 2, 20);
    // On a right-to-left grid the button sits at cell.left()+1; otherwise it sits against the
    // right edge. It is inset 1 pixel from the top and bottom.
    m_memoButton->setGeometry(DBGrid1->isRightToLeft() ? cell.left() + 1 : cell.right() - w, cell.top() + 1, w,
                              cell.height() - 2);
    m_memoButton->show();
    m_memoButton->raise();
}

QDialog *TFrmList::openMemoWindow(const QModelIndex &index)
{
    if (!isMemoCell(index))
        return nullptr;
    // A non-modal child of the list, deleted when it closes, so several can be open at once. The
    // function returns null when the cell is not a clipped memo.
    auto *memo = new QDialog(this);
    memo->setObjectName(QStringLiteral("MemoWindow"));
    memo->setAttribute(Qt::WA_DeleteOnClose);
    memo->setLayoutDirection(Qt::RightToLeft);
    memo->setWindowTitle(m_model->headerData(index.column(), Qt::Horizontal).toString());
    auto *text = new QPlainTextEdit(memo);
    text->setObjectName(QStringLiteral("MemoText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setPlainText(index.data(Qt::DisplayRole).toString());
    auto *layout = new QVBoxLayout(memo);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(text);
    memo->resize(420, 260);
    // 15 pixels from the grid's left edge, under the cell.
    const QRect cell = DBGrid1->visualRect(index);
    memo->move(DBGrid1->viewport()->mapToGlobal(QPoint(15, cell.bottom() + 2)));
    memo->show();
    return memo;
}

// Fixed file names in the temp directory, indexed by ExportKind in the order SYLK, HTML, text.
// Each export therefore overwrites the previous file of its kind. The result is empty when there
// is no temp directory.
QString TFrmList::exportFileName(ExportKind kind)
{
    static const char *const names[] = {"Tavilo.slk", "Tavilo.html", "Tavilo.txt"};
    const QString dir = GetTempDir();
    return dir.isEmpty() ? QString() : dir + QLatin1String(names[kind]);
}

void TFrmList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows raised by the window system, such as restoring from minimized, do not run FormShow
    // again; only a show called by the program does.
    if (!event->spontaneous())
        FormShow();
}

// Opens an inactive query and reports a failure without closing the window. It then moves the
// window to the top-left of its screen's available area and binds the record counter to the query.
void TFrmList::FormShow()
{
    m_closed = false;
    if (m_query && !m_query->isActive() && !m_query->open())
        MessageDlgPersian(QString(), QStringLiteral("اشكال در باز كردن فرم"), mbOK, mtError);
    if (const QScreen *s = screen())
        move(s->availableGeometry().topLeft());
    DorvDBRecordCount1->setDataSet(m_query);
}

// Runs after every open of the query, including the close and open in NRefreshClick.
void TFrmList::queryOpened()
{
    // A reopened query comes in its designed order.
    m_sortText.clear();
    showColumnGroups();
    // Blocking the header's signals keeps the cleared indicator from reaching any sort handler.
    const QSignalBlocker block(DBGrid1->horizontalHeader());
    DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
}

// Closes the query so that it holds no rows after the window closes.
void TFrmList::FormClose()
{
    if (m_query)
        m_query->close();
}

// Asks only while the query is in Edit or Insert state. Any answer other than OK keeps the window
// open.
void TFrmList::FormCloseQuery(bool &canClose)
{
    if (!m_query || (m_query->state() != TDataSet::Edit && m_query->state() != TDataSet::Insert))
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("اطلاعات ذخيره نشده، خارج ميشويد ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        canClose = false;
}

// False without an active query, and for an edit also on an empty one. When a parent-level dataset
// is given, it must be active, non-empty and on a row. For example, inserting into an empty child
// list works only while its parent has a current row.
bool TFrmList::canRunDefinition(bool insert, const TDataSet *parentLevel) const
{
    if (!m_query || !m_query->isActive() || (!insert && m_query->isEmpty()))
        return false;
    return !parentLevel || (parentLevel->isActive() && !parentLevel->isEmpty() && parentLevel->currentRow() >= 0);
}

// Sets the definition window's Tag property to 1 and puts the query into insert or edit state. It
// then runs the definition modally if it still exists and requeries afterwards whatever the
// outcome. m_query is used without a check, so callers first check canRunDefinition.
void TFrmList::runDefinition(QDialog *definition, bool insert)
{
    QPointer<QDialog> def = definition;
    def->setProperty("Tag", 1);
    if (insert)
        TFrmList::NInsertClick();
    else
        TFrmList::NEditClick();
    if (def)
        def->exec();
    m_query->requery();
}

void TFrmList::NInsertClick()
{
    if (m_query && m_query->isActive())
        m_query->append();
}

void TFrmList::NEditClick()
{
    if (m_query && m_query->isActive() && !m_query->isEmpty())
        m_query->edit();
}

// A double-click edits only when the query has rows.
void TFrmList::DBGrid1DblClick()
{
    if (m_query && m_query->isActive() && m_query->rowCount() > 0)
        NEditClick();
}

bool TFrmList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != DBGrid1->viewport() || !m_model)
        return QDialog::eventFilter(watched, event);
    // MarkGridMouse decides the outcome. Pass lets the grid handle the event; Marked means a mark
    // was toggled and the event is consumed; DoubleClick falls through to the edit path below.
    switch (MarkGridMouse(DBGrid1, m_model, event)) {
    case TMarkGridMouse::Pass:
        return QDialog::eventFilter(watched, event);
    case TMarkGridMouse::Marked:
        return true;
    case TMarkGridMouse::DoubleClick:
        break;
    }
    DBGrid1DblClick();
    return true;
}

void TFrmList::NDeleteClick()
{
    // A key field name is required, because each row is deleted by its key value. Only marked rows
    // are deleted, never the bare current row, and only after one confirmation.
    if (KeyFieldName.trimmed().isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("not Key Found!"), mbOK, mtWarning);
        return;
    }
    if (!m_query || !m_model || m_model->markedCount() == 0)
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel, mtWarning) != mrOk)
        return;

    // Each row is deleted by its own statement, in the order the rows were
    // marked; the first refusal (a row still used by other tables) stops
    // the run and the rows not yet tried stay.
    const QList<TBookmark> marks = m_model->markedBookmarks();
    // Only the command's first parameter is set. When it has none, the same command runs unchanged
    // for each row.
    const QString param = cmOneDel->paramNames().value(0);
    const QString key = KeyFieldName.trimmed();
    bool failed = false;
    m_query->disableControls();
    for (TBookmark b : marks) {
        // A bookmark whose row no longer exists is skipped.
        const int row = m_query->rowOfBookmark(b);
        if (row < 0)
            continue;
        const QVariant value = m_query->value(row, key);
        if (value.isNull())
            continue;   // a new row that never reached the database
        if (!param.isEmpty())
            cmOneDel->setParam(param, value);
        if (!cmOneDel->execute()) {
            failed = true;
            break;
        }
    }
    // Marks are cleared and controls come back whether or not a delete failed, and the list is
    // then reloaded.
    m_model->clearMarks();
    m_query->enableControls();
    if (failed)
        MessageDlgPersian(QString(), QStringLiteral("اشكال در حذف اطلاعات ") + QLatin1Char('\n') + QStringLiteral("ركورد جاري داراي اطلاعات در جداول ديگر مي باشد."),
                          mbOK, mtError);
    NRefreshClick();
}

// Close and open re-reads the rows; queryOpened then clears the sort state.
void TFrmList::NRefreshClick()
{
    if (!m_query)
        return;
    m_query->close();
    if (!m_query->open())
        MessageDlgPersian(QString(), QStringLiteral("اشكال در باز كردن فرم"), mbOK, mtError);
}

// Toggles each field between DESC and ASC. A new field, or one sorted ASC, becomes DESC; one
// sorted DESC becomes ASC. For example, clicking Name gives "Name DESC", a second click gives
// "Name ASC", and a third gives "Name DESC" again. m_sortText holds the last sort applied.
void TFrmList::DBGrid1TitleButtonClick(const QString &field)
{
    QHeaderView *header = DBGrid1->horizontalHeader();
    // Setting the indicator here does not fire header signals while the blocker lives.
    const QSignalBlocker block(header);
    if (!m_query || !m_model || field.isEmpty() || !m_query->hasField(field) || m_query->isCalculatedField(field)) {
        // Not sortable: leave the rows and the indicator as they were.
        const int shown = m_model && !m_sortText.isEmpty() ? m_model->columnOfField(m_sortText.section(QLatin1Char(' '), 0, 0)) : -1;
        header->setSortIndicator(shown, m_sortText.endsWith(QLatin1String(" ASC")) ? Qt::AscendingOrder : Qt::DescendingOrder);
        return;
    }
    // The field's name as the query has it, so that the comparison below
    // holds whoever spells it.
    const QString name = m_query->fieldNames().at(m_query->fieldIndex(field));
    // Only a field currently sorted DESC turns ASC.
    const bool ascending = m_sortText == name + QLatin1String(" DESC");
    m_sortText = name + (ascending ? QLatin1String(" ASC") : QLatin1String(" DESC"));
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_query->sort(name, order);
    header->setSortIndicator(m_model->columnOfField(name), order);
}

void TFrmList::cbSelectAllClick()
{
    if (!m_model)
        return;
    // The check box marks every row, or clears all marks.
    if (cbSelectAll->isChecked())
        m_model->markAll();
    else
        m_model->clearMarks();
}

void TFrmList::BitBtnMainClick()
{
    // Opens the same menu as a right-click, at the cursor.
    PopupMenu1->popup(QCursor::pos());
}

void TFrmList::HelpClick()
{
    ShowHelpPage(this, HelpPage);
}

// Collects the grid's shown contents under the window title and encodes them by kind. The file is
// written to its temp name and handed to the shell to open. On failure the path and any error text
// are reported, and nothing opens.
void TFrmList::exportList(ExportKind kind)
{
    GridExport::Table table = GridExport::collect(DBGrid1, windowTitle());
    table.widthInches = ExportWidthInches;
    const QByteArray data = kind == ExportSylk ? GridExport::toSylk(table)
                          : kind == ExportHtml ? GridExport::toHtml(table)
                                               : GridExport::toText(table);
    const QString path = exportFileName(kind);
    QString error;
    if (path.isEmpty() || !GridExport::writeFile(path, data, &error)) {
        MessageDlgPersian(QString(), QStringLiteral("فايل خروجي ايجاد نشد :") + QLatin1Char('\n') + path
                              + (error.isEmpty() ? QString() : QLatin1Char('\n') + error),
                          mbOK, mtError);
        return;
    }
    ShellOpen::openFile(path);
}

// Inserts the box into the search bar's layout at index "at" with stretch 1. The select-all check
// box was added first and a stretch after it. changed is passed on to the box.
TKvpEditBox *TFrmList::addSearchBox(const QString &name, const QString &hint, int at, std::function<void()> changed)
{
    auto *box = TKvpEditBox::searchBox(pnlTopSrch, name, hint, std::move(changed));
    box->setClearButtonEnabled(true);
    if (auto *bar = qobject_cast<QHBoxLayout *>(pnlTopSrch->layout()))
        bar->insertWidget(at, box, 1);
    return box;
}
