/*
 * Builds the picker dialog over one dataset: a grid through TSelectorGridModel, two search boxes
 * and OK/Cancel. Typing inserts the picker's own condition right after the first WHERE and records
 * its exact text in the TQrSelector, so the next change removes only that text. A text without
 * WHERE gets a "WHERE 1=1" line, which goes again once both conditions are gone. Title clicks and
 * F6/F7/F8 choose the search column and sort through ToggleOrderBy. Each change is written back
 * and the dataset reopened, and the selector keeps the state for the next opening.
 */
#include "SelectorFrm.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QrSelector.h"
#include "QueryText.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// The grid's model: the search column on the information background, the
// second search column highlighted, right-aligned fields shown left-aligned.
class TSelectorGridModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    int searchColumn = -1;
    int searchColumn2 = -1;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QPalette &pal = QApplication::palette();
        if (role == Qt::BackgroundRole) {
            // The second column is tested first, so it wins when both indexes are equal.
            if (index.column() == searchColumn2)
                return pal.brush(QPalette::Highlight);
            if (index.column() == searchColumn)
                return pal.brush(QPalette::ToolTipBase);
            return {};
        }
        if (role == Qt::ForegroundRole && index.column() == searchColumn2)
            return pal.brush(QPalette::HighlightedText);
        if (role == Qt::TextAlignmentRole) {
            // Only integer, long and double values get AlignLeft | AlignVCenter; others keep the
            // view's default.
            const QVariant v = TDataSetModel::data(index, Qt::EditRole);
            const bool number = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                             || v.typeId() == QMetaType::Double;
            return number ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant();
        }
        return TDataSetModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::ForegroundRole)
            return QColor(Qt::darkBlue);
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return TDataSetModel::headerData(section, orientation, role);
    }

    // Repaints every cell so changed search columns show their new backgrounds.
    void refresh() { Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); }
};

namespace {
bool selectorIsUpperWhere(const QString &text, qsizetype at)
{
    // Case-insensitive, and the character before must not be a letter or digit, so "NOWHERE " is
    // not taken.
    return text.mid(at, 6).compare(QLatin1String("WHERE "), Qt::CaseInsensitive) == 0
        && (at == 0 || !text.at(at - 1).isLetterOrNumber());
}

qsizetype selectorFirstWhere(const QString &text)
{
    for (qsizetype i = 0; i + 6 <= text.size(); ++i)
        if (selectorIsUpperWhere(text, i))
            return i;
    return -1;
}
}

TSelectorFrm::TSelectorFrm(TQrSelector *selector, TDataSet *query)
    : QDialog(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_sel(selector)
    , m_query(query)
{
    setObjectName(QStringLiteral("SelectorFrm"));
    setLayoutDirection(Qt::RightToLeft);
    setSizeGripEnabled(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    resize(450, 309);

    LBSearch = new QLabel(QStringLiteral("جستجو"), this);
    EDSearch = new TKvpEditBox(this);
    EDSearch->setObjectName(QStringLiteral("EDSearch"));
    CBContain = new QCheckBox(QStringLiteral("مشابه"), this);
    CBContain->setObjectName(QStringLiteral("CBContain"));
    CHBSrch2 = new QCheckBox(QStringLiteral("ترکيبي"), this);
    CHBSrch2->setObjectName(QStringLiteral("CHBSrch2"));
    EDSearch2 = new TKvpEditBox(this);
    EDSearch2->setObjectName(QStringLiteral("EDSearch2"));
    CBContain2 = new QCheckBox(QStringLiteral("مشابه"), this);
    CBContain2->setObjectName(QStringLiteral("CBContain2"));
    auto *top = new QHBoxLayout;
    top->addWidget(LBSearch);
    top->addWidget(EDSearch, 1);
    top->addWidget(CBContain);
    top->addWidget(CHBSrch2);
    top->addWidget(EDSearch2, 1);
    top->addWidget(CBContain2);

    DBG = new QTableView(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG->verticalHeader()->setDefaultSectionSize(DBG->fontMetrics().height() + 6);
    DBG->horizontalHeader()->setStretchLastSection(true);
    DBG->horizontalHeader()->setHighlightSections(false);
    DTS = new TSelectorGridModel(query, this);
    DTS->setColumns(selector->columnFields(), selector->columnTitles());
    DBG->setModel(DTS);
    DTS->attachView(DBG);
    // Sorting is the SQL's (a title click edits ORDER BY), never the client's.
    disconnect(DBG->horizontalHeader(), &QHeaderView::sortIndicatorChanged, DTS, nullptr);
    DBG->horizontalHeader()->setSortIndicatorShown(false);

    BBTOK = new QPushButton(QStringLiteral("تاييد"), this);
    BBTOK->setObjectName(QStringLiteral("BBTOK"));
    BBTOK->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("انصراف"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BBTOK);
    buttons->addWidget(BitBtn1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(top);
    layout->addWidget(DBG, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    // The size the caller asks for holds, however narrow.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    EDSearch->setMinimumWidth(20);
    EDSearch2->setMinimumWidth(20);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(selector->TickInterval);

    connect(EDSearch, &QLineEdit::textChanged, this, &TSelectorFrm::EDSearchChange);
    connect(EDSearch2, &QLineEdit::textChanged, this, &TSelectorFrm::EDSearch2Change);
    connect(Timer1, &QTimer::timeout, this, &TSelectorFrm::Timer1Timer);
    connect(CHBSrch2, &QCheckBox::clicked, this, &TSelectorFrm::CHBSrch2Click);
    connect(DBG->horizontalHeader(), &QHeaderView::sectionClicked, this, &TSelectorFrm::DBGTitleClick);
    connect(DBG, &QAbstractItemView::doubleClicked, this, [this] { BBTOK->click(); });
    connect(BBTOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // Each reopen of the dataset refreshes the row count in the status bar.
    connect(query, &TDataSet::afterOpen, this, &TSelectorFrm::showCount);
    // Only the grid and the first box get the function keys.
    DBG->installEventFilter(this);
    EDSearch->installEventFilter(this);
}

TSelectorFrm::~TSelectorFrm() = default;

void TSelectorFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events repeat, so the set-up runs once per dialog.
    if (m_activated)
        return;
    m_activated = true;
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormActivate();
    // The timer ticks steadily from here, so a change in the first box waits for the next tick, 0
    // up to TickInterval milliseconds.
    Timer1->start();
    Q_EMIT m_sel->shown(this);
}

QString TSelectorFrm::fieldOf(int column) const
{
    return column >= 0 ? DTS->columnField(column) : QString();
}

void TSelectorFrm::FormActivate()
{
    const int columns = DTS->columnCount();
    // An out-of-range first column becomes 0, or -1 without columns; a second that is out of range
    // or equals the first is dropped.
    if (m_sel->SearchColumn >= columns) m_sel->SearchColumn = columns > 0 ? 0 : -1;
    if (m_sel->SearchColumn2 >= columns || m_sel->SearchColumn2 == m_sel->SearchColumn) m_sel->SearchColumn2 = -1;
    // A condition is in place only while its exact text is still in the SQL
    // (the caller may have put the designed text back since).
    const QString sql = m_query->sqlText();
    if (!m_sel->Fragment.isEmpty() && !sql.contains(m_sel->Fragment)) m_sel->Fragment.clear();
    if (!m_sel->Fragment2.isEmpty() && !sql.contains(m_sel->Fragment2)) m_sel->Fragment2.clear();
    if (!m_sel->AnchorLine.isEmpty() && !sql.contains(m_sel->AnchorLine)) m_sel->AnchorLine.clear();

    // Blocked so that restoring the texts neither marks the first box pending nor reapplies the
    // second box; the conditions already in the SQL stay.
    const QSignalBlocker b1(EDSearch), b2(EDSearch2), b3(CHBSrch2);
    if (m_sel->SearchColumn < 0) {
        EDSearch->setEnabled(false);
        CHBSrch2->setChecked(false);
        CHBSrch2->hide();
        m_sel->SearchColumn2 = -1;
    } else {
        EDSearch->setEnabled(true);
        CHBSrch2->show();
        CHBSrch2->setChecked(m_sel->SearchColumn2 >= 0);
    }
    EDSearch2->setEnabled(m_sel->SearchColumn2 >= 0);
    // With a second column, the first box stays disabled, holding its condition while the second
    // narrows.
    if (m_sel->SearchColumn2 >= 0) EDSearch->setEnabled(false);
    EDSearch->setText(m_sel->SearchText);
    EDSearch2->setText(m_sel->SearchColumn2 >= 0 ? m_sel->SearchText2 : QString());
    paintColumns();
    if (EDSearch->isEnabled()) EDSearch->setFocus();
    else if (EDSearch2->isEnabled()) EDSearch2->setFocus();
    else DBG->setFocus();
    // Nothing pending, so the first tick does not apply the restored text again.
    m_pending = false;
    showCount();
}

void TSelectorFrm::paintColumns()
{
    DTS->searchColumn = m_sel->SearchColumn;
    DTS->searchColumn2 = m_sel->SearchColumn2;
    DTS->refresh();
}

void TSelectorFrm::showCount()
{
    StatusBar1->showMessage(QStringLiteral("تعداد ركورد : ") + QString::number(m_query->rowCount()));
}

void TSelectorFrm::EDSearchChange()
{
    m_sel->SearchText = EDSearch->text();
    m_pending = true;
}

void TSelectorFrm::Timer1Timer()
{
    if (!m_pending)
        return;
    m_pending = false;
    applyBox(false, EDSearch->text(), CBContain->isChecked());
}

void TSelectorFrm::EDSearch2Change()
{
    m_sel->SearchText2 = EDSearch2->text();
    // The second box applies at once, on every keystroke.
    applyBox(true, EDSearch2->text(), CBContain2->isChecked());
    if (EDSearch2->text().isEmpty()) {
        // Emptied: the second column shows as an ordinary one again.
        DTS->searchColumn2 = -1;
        DTS->refresh();
    }
}

void TSelectorFrm::applyBox(bool second, const QString &text, bool contains)
{
    const int column = second ? m_sel->SearchColumn2 : m_sel->SearchColumn;
    QString &fragment = second ? m_sel->Fragment2 : m_sel->Fragment;
    QString sql = m_query->sqlText();
    bool changed = false;
    // Only the picker's own text is taken out: a designed condition is
    // never touched, whatever the boxes remember.
    if (!fragment.isEmpty()) {
        // The recorded text is looked up exactly, first occurrence only; the record is cleared
        // even when it was not found.
        const qsizetype at = sql.indexOf(fragment);
        if (at >= 0) {
            sql.remove(at, fragment.size());
            changed = true;
        }
        fragment.clear();
    }
    if (!text.trimmed().isEmpty() && column >= 0) {
        // Cast to text so that numbers and dates are searched as shown.
        const QString expression = QStringLiteral("CAST(") + FindSelectExpression(m_query, fieldOf(column))
                                 + QStringLiteral(" AS text)");
        const QString condition = FoldedLikeCondition(expression, text, contains ? lmContains : lmStartsWith,
                                                      m_query->database());
        qsizetype w = selectorFirstWhere(sql);
        if (w < 0) {
            // No WHERE to join: the picker adds a neutral one of its own.
            QStringList lines = sql.split(QStringLiteral("\r\n"));
            // Split leaves an empty last item for the final CRLF; it is dropped, and the join adds
            // the CRLF back.
            if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
            qsizetype at = lines.size();
            for (const char *kw : {"GROUP BY", "ORDER BY"}) {
                for (qsizetype i = 0; i < lines.size() && at == lines.size(); ++i)
                    if (lines[i].trimmed().startsWith(QLatin1String(kw), Qt::CaseInsensitive)) at = i;
                if (at < lines.size()) break;
            }
            m_sel->AnchorLine = QStringLiteral("WHERE 1=1");
            lines.insert(at, m_sel->AnchorLine);
            sql = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
            w = selectorFirstWhere(sql);
        }
        // "WHERE 1=1" becomes "WHERE cond AND  1=1". The leading blank and trailing " AND " belong
        // to the record, so exactly this text is removed later.
        fragment = u' ' + condition + QStringLiteral(" AND ");
        sql.insert(w + 5, fragment);
        changed = true;
    }
    // The anchor goes, with its CRLF, only after both boxes' conditions are gone.
    if (m_sel->Fragment.isEmpty() && m_sel->Fragment2.isEmpty() && !m_sel->AnchorLine.isEmpty()) {
        const qsizetype at = sql.indexOf(m_sel->AnchorLine + QStringLiteral("\r\n"));
        if (at >= 0) {
            sql.remove(at, m_sel->AnchorLine.size() + 2);
            changed = true;
        }
        m_sel->AnchorLine.clear();
    }
    // Unchanged text skips the reopen, so an empty box with nothing recorded runs no query.
    if (changed)
        reopenOrReport(sql);
}

void TSelectorFrm::reopenOrReport(const QString &sql)
{
    m_query->close();
    m_query->setSqlText(sql);
    // A failed open leaves the edited text in place and the error is shown.
    if (!m_query->open())
        MessageDlgPersian(QString(), m_query->lastError(), mbOK, mtError);
}

void TSelectorFrm::dropCondition(bool second)
{
    // Empty text removes the box's condition and, when the other box has none, the anchor line.
    applyBox(second, QString(), false);
}

void TSelectorFrm::sortBy(const QString &columns)
{
    if (!ToggleOrderBy(m_query, columns))
        MessageDlgPersian(QString(), m_query->lastError(), mbOK, mtError);
}

void TSelectorFrm::CHBSrch2Click()
{
    // Checking only disables the first box; the second box is enabled when a title click picks the
    // second column.
    if (CHBSrch2->isChecked()) {
        // The first box's condition stays as it is while the second narrows.
        EDSearch->setEnabled(false);
        return;
    }
    EDSearch2->setEnabled(false);
    {
        const QSignalBlocker block(EDSearch2);
        EDSearch2->clear();
    }
    m_sel->SearchText2.clear();
    dropCondition(true);
    m_sel->SearchColumn2 = -1;
    paintColumns();
    // Sorting by the first column again flips its direction in ToggleOrderBy.
    if (m_sel->SearchColumn >= 0)
        sortBy(fieldOf(m_sel->SearchColumn));
    EDSearch->setEnabled(m_sel->SearchColumn >= 0);
}

void TSelectorFrm::DBGTitleClick(int column)
{
    if (column < 0 || column >= DTS->columnCount())
        return;
    // In combined mode another column becomes the second search column and both are sorted, e.g.
    // "A,B".
    if (CHBSrch2->isChecked() && column != m_sel->SearchColumn && m_sel->SearchColumn >= 0) {
        {
            const QSignalBlocker block(EDSearch2);
            EDSearch2->clear();
        }
        m_sel->SearchText2.clear();
        dropCondition(true);
        m_sel->SearchColumn2 = column;
        sortBy(fieldOf(m_sel->SearchColumn) + u',' + fieldOf(column));
        paintColumns();
        EDSearch2->setEnabled(true);
        EDSearch2->setFocus();
        return;
    }
    {
        // Any other click, the first column itself in combined mode included, restarts the first
        // box on that column: its text and condition go, the second box's condition stays.
        const QSignalBlocker block(EDSearch);
        EDSearch->clear();
    }
    m_sel->SearchText.clear();
    m_pending = false;
    m_sel->SearchColumn = column;
    CHBSrch2->show();
    dropCondition(false);
    sortBy(fieldOf(column));
    paintColumns();
    EDSearch->setEnabled(true);
    EDSearch->setFocus();
}

void TSelectorFrm::moveSearchColumn(int step)
{
    const int columns = DTS->columnCount();
    if (step == 0) {
        // Step 0 reverses the first column's sort and drops its condition but keeps the box's
        // text; it does nothing in combined mode or without a search column.
        if (CHBSrch2->isChecked() || m_sel->SearchColumn < 0)
            return;
        // The box keeps its text; the rows show unsearched, sorted the other way.
        m_pending = false;
        dropCondition(false);
        sortBy(fieldOf(m_sel->SearchColumn));
        return;
    }
    if (CHBSrch2->isChecked() && m_sel->SearchColumn >= 0) {
        int c = m_sel->SearchColumn2 >= 0 ? m_sel->SearchColumn2 : m_sel->SearchColumn;
        // Steps from the second column, else the first, skipping the first: with first 2 and no
        // second, +1 gives 3; from 3, -1 skips 2 and gives 1. Past either end nothing changes.
        do c += step;
        while (c == m_sel->SearchColumn);
        if (c < 0 || c >= columns)
            return;
        DBGTitleClick(c);
        EDSearch->setEnabled(false);
        return;
    }
    const int c = m_sel->SearchColumn + step;
    if (c >= 0 && c < columns)
        DBGTitleClick(c);
}

void TSelectorFrm::reverseSort()
{
    moveSearchColumn(0);
}

bool TSelectorFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on key release; the three keys are consumed, every other event passes on.
    if ((watched == DBG || watched == EDSearch) && event->type() == QEvent::KeyRelease) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_F6: moveSearchColumn(-1); return true;
        case Qt::Key_F7: moveSearchColumn(1); return true;
        case Qt::Key_F8: reverseSort(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
