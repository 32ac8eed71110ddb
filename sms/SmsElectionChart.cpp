/*
 * The window shared by the election result dialogs, with two tabs. The chart tab shows bars read
 * by ReadCounts from the descendant's counting function; it is read once when the window is first
 * shown, then every five seconds by Timer1. The participants tab fills qrList from
 * Sms_ElectionParticipants under the answer, repeat, number and name filters. The m_shown flag is
 * set on first show and keeps signals from querying before then. Rows are ticked with the mouse or
 * the select-all box; ticked rows may be coloured; the list can be exported to a SYLK file and
 * opened.
 */
#include "SmsElectionChart.h"

#include "ChartPanel.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DorvDBRecordCount.h"
#include "GridExport.h"
#include "HelpViewer.h"
#include "MarkGridMouse.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "ShellOpen.h"
#include "SysUtil.h"
#include "TimeTools.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The participants' grid: ticked rows drawn black on yellow where the window
// asks for it.
class TParticipantModel : public TDataSetModel
{
public:
    // Whether ticked rows are coloured is fixed when the model is made.
    TParticipantModel(TDataSet *ds, bool colours, QObject *parent)
        : TDataSetModel(ds, parent), m_colours(colours)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Ticked rows get a yellow background with black text only when colours were asked for;
        // every other cell and role is left to the base model.
        if (m_colours && index.isValid() && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)
            && isMarked(index.row()))
            return role == Qt::BackgroundRole ? QColor(Qt::yellow) : QColor(Qt::black);
        return TDataSetModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal) {
            // When the model has a tick column, it is section 0.
            const bool checkColumn = hasCheckColumn() && section == 0;
            // A title's first click sorts descending, the next ascending.
            if (role == Qt::InitialSortOrderRole)
                return int(Qt::DescendingOrder);
            // The tick column reports itself as not for export, so the Excel file leaves it out.
            if (role == GridExport::NoExportRole)
                return checkColumn;
            if (checkColumn && role == Qt::DisplayRole)
                return QStringLiteral("انتخاب");
        }
        return TDataSetModel::headerData(section, orientation, role);
    }

private:
    bool m_colours;
};
}

// The counting function, chart title and ORDER BY text are kept for RefreshChart, readElection and
// RefreshList.
TSmsElectionChart::TSmsElectionChart(const QString &caption, const QString &chartTitle, const QString &countFunction,
                                     const QString &rightCaption, const QString &order, bool markColours,
                                     QWidget *parent)
    : QDialog(parent), m_chartTitle(chartTitle), m_countFunction(countFunction), m_order(order)
{
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    resize(1000, 680);
    auto *outer = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    outer->addWidget(PageControl);

    Chart = new TChartPanel(PageControl);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setMarkStyle(TChartPanel::Value);
    PageControl->addTab(Chart, QStringLiteral("نمودار"));

    auto *listPage = new QWidget(PageControl);
    auto *listBox = new QVBoxLayout(listPage);
    auto *filters = new QHBoxLayout;
    auto *answers = new QButtonGroup(listPage);
    rbRight = new QRadioButton(rightCaption, listPage);
    rbRight->setObjectName(QStringLiteral("rbRight"));
    rbAllAnswers = new QRadioButton(QStringLiteral("كل جواب ها"), listPage);
    rbAllAnswers->setObjectName(QStringLiteral("rbAllAnswers"));
    answers->addButton(rbRight);
    answers->addButton(rbAllAnswers);
    // The defaults are all answers and repeats shown, so the first list read passes false for both
    // Ar_RightOnly and Ar_FirstOnly.
    rbAllAnswers->setChecked(true);
    auto *repeats = new QButtonGroup(listPage);
    rbFirstOnly = new QRadioButton(QStringLiteral("عدم نمايش تكراري"), listPage);
    rbFirstOnly->setObjectName(QStringLiteral("rbFirstOnly"));
    rbRepeated = new QRadioButton(QStringLiteral("نمايش تكراري"), listPage);
    rbRepeated->setObjectName(QStringLiteral("rbRepeated"));
    repeats->addButton(rbFirstOnly);
    repeats->addButton(rbRepeated);
    rbRepeated->setChecked(true);
    for (QRadioButton *b : {rbRight, rbAllAnswers, rbFirstOnly, rbRepeated})
        filters->addWidget(b);
    filters->addWidget(new QLabel(QStringLiteral("شماره"), listPage));
    edNumber = new QLineEdit(listPage);
    edNumber->setObjectName(QStringLiteral("edNumber"));
    filters->addWidget(edNumber);
    auto *nameLabel = new QLabel(QStringLiteral("نام"), listPage);
    filters->addWidget(nameLabel);
    edName = new QLineEdit(listPage);
    edName->setObjectName(QStringLiteral("edName"));
    filters->addWidget(edName);
    filters->addStretch(1);
    listBox->addLayout(filters);

    auto *tools = new QHBoxLayout;
    cbSelectAll = new QCheckBox(QStringLiteral("همه"), listPage);
    cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));
    cbHideName = new QCheckBox(QStringLiteral("عدم نمايش نام"), listPage);
    cbHideName->setObjectName(QStringLiteral("cbHideName"));
    tools->addWidget(cbSelectAll);
    tools->addWidget(cbHideName);
    tools->addWidget(new QLabel(QStringLiteral("رديف"), listPage));
    edRow = new QLineEdit(listPage);
    edRow->setObjectName(QStringLiteral("edRow"));
    // The row box takes whole numbers from 1 to 100000000; moveToRow does the range check against
    // the actual list.
    edRow->setValidator(new QIntValidator(1, 100000000, edRow));
    edRow->setMaximumWidth(80);
    tools->addWidget(edRow);
    tools->addStretch(1);
    auto *btnExcel = new QPushButton(QStringLiteral("خروجي اكسل"), listPage);
    btnExcel->setObjectName(QStringLiteral("BtnExcel"));
    // Without auto-default, Enter in a filter box does not press the export button.
    btnExcel->setAutoDefault(false);
    tools->addWidget(btnExcel);
    listBox->addLayout(tools);

    qrList = new TDataSet(this);
    qrList->setObjectName(QStringLiteral("qrList"));
    // RowNo is the row's position plus one, so the third row shows 3; this is the number the row
    // box jumps to.
    qrList->addCalculatedField(QStringLiteral("RowNo"), [](const TDataSet &, int row) { return QVariant(row + 1); },
                               QMetaType::fromType<int>());
    ListModel = new TParticipantModel(qrList, markColours, this);
    // RecDate and RecTime hold the same timestamp, since the statement selects RecDate AS RecTime;
    // the formatters below show one as a Jalali date and the other as HH:mm.
    ListModel->setColumns({QStringLiteral("RowNo"), QStringLiteral("CallerNo"), QStringLiteral("MemberName"), QStringLiteral("RecDate"), QStringLiteral("RecTime"), QStringLiteral("Msg")},
                          {QStringLiteral("رديف"), QStringLiteral("شماره"), QStringLiteral("نام"), QStringLiteral("تاريخ "), QStringLiteral("ساعت"), QStringLiteral("متن")});
    // The tick column becomes section 0, which shifts the listed columns one place right.
    ListModel->setCheckColumn(true);
    ListModel->setReadOnly(true);
    ListModel->setFormatter(QStringLiteral("RecDate"), [](const QVariant &v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(DateToJalaliStr(v.toDateTime()));
    });
    ListModel->setFormatter(QStringLiteral("RecTime"), [](const QVariant &v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(v.toDateTime().toString(QStringLiteral("HH:mm")));
    });
    DBGrid1 = new QTableView(listPage);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(ListModel);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    ListModel->attachView(DBGrid1);
    // The viewport filter lets mouse clicks tick rows; the grid filter catches keys.
    DBGrid1->viewport()->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    listBox->addWidget(DBGrid1, 1);
    RecordCount = new TDorvDBRecordCount(listPage);
    RecordCount->setObjectName(QStringLiteral("RecordCount"));
    // The counter shows the current row's number and the total count in place of #R and #N.
    RecordCount->setMask(QStringLiteral("ركورد #R از #N"));
    RecordCount->setDataSet(qrList);
    listBox->addWidget(RecordCount);
    PageControl->addTab(listPage, QStringLiteral("شركت كنندگان"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 is started in showEvent and stopped in done.
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &TSmsElectionChart::RefreshChart);

    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        // Page 1 is the participants tab. Signals fired while the widgets are built, before the
        // first show, query nothing because m_shown is still false.
        if (m_shown && page == 1)
            RefreshList();
    });
    for (QRadioButton *b : {rbRight, rbAllAnswers, rbFirstOnly, rbRepeated})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            // Only the button being switched on reacts, so one change within a group reads the
            // list once, not twice.
            if (on && m_shown)
                RefreshList();
        });
    connect(edNumber, &QLineEdit::textChanged, this, [this] {
        if (m_shown)
            RefreshList();
    });
    connect(edName, &QLineEdit::textChanged, this, [this] {
        if (m_shown)
            RefreshList();
    });
    // Hiding the name hides its column, label and box. The list is read again because RefreshList
    // drops the name filter while the name is hidden.
    connect(cbHideName, &QCheckBox::toggled, this, [this, nameLabel](bool hide) {
        DBGrid1->setColumnHidden(ListModel->columnOfField(QStringLiteral("MemberName")), hide);
        nameLabel->setVisible(!hide);
        edName->setVisible(!hide);
        if (m_shown)
            RefreshList();
    });
    // This listens to clicked, not toggled, so when RefreshList unticks the box in code the marks
    // are not cleared.
    connect(cbSelectAll, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            ListModel->markAll();
        else
            ListModel->clearMarks();
    });
    // The grid repaints whenever the marks change, so the colours follow the ticks.
    connect(ListModel, &TDataSetModel::marksChanged, DBGrid1->viewport(), qOverload<>(&QWidget::update));
    // textEdited fires only for the user's typing, not for text set in code.
    connect(edRow, &QLineEdit::textEdited, this, &TSmsElectionChart::moveToRow);
    connect(btnExcel, &QPushButton::clicked, this, &TSmsElectionChart::ExportExcel);
}

bool TSmsElectionChart::ReadCounts(const QString &function, int electionId, QStringList &labels,
                                   QList<qreal> &values, QString *error)
{
    // The outputs are emptied first, so on any failure they come back empty; the error text is
    // written only when a pointer is given.
    labels.clear();
    values.clear();
    QSqlQuery q;
    q.setForwardOnly(true);
    // The function's name is the descendant's own constant, never typed text.
    if (!q.prepare(QStringLiteral("SELECT Label, Cnt FROM ") + function + QStringLiteral("(?) ORDER BY BarNo"))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // The election id goes in as a bound value, and the rows come back in BarNo order.
    q.addBindValue(electionId);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        labels << q.value(0).toString();
        values << q.value(1).toDouble();
    }
    return true;
}

void TSmsElectionChart::readElection()
{
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT ElectionName FROM Sms_Election WHERE Election_Id = ?"));
    q.addBindValue(Tag);
    // If the query fails or finds no election, the name is empty and the chart title is the title
    // followed by a space.
    m_name = q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
    Chart->setTitle(m_chartTitle + QStringLiteral(" ") + m_name);
}

void TSmsElectionChart::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show, including a restore after minimising; the flag makes the setup
    // below run only once.
    if (m_shown)
        return;
    m_shown = true;
    SetProgramTimeFormat(QStringLiteral("HH:MM"));
    readElection();
    // The chart tab is shown first, and the bars are read at once rather than waiting five seconds
    // for the first tick.
    PageControl->setCurrentIndex(0);
    RefreshChart();
    Timer1->start();
}

void TSmsElectionChart::done(int result)
{
    // The timer must not read into a window that is going.
    Timer1->stop();
    QDialog::done(result);
}

void TSmsElectionChart::RefreshChart()
{
    QStringList labels;
    QList<qreal> values;
    QString error;
    // A refresh that fails (the server away for a moment) leaves the bars as
    // they were; the next tick tries again.
    if (!ReadCounts(m_countFunction, Tag, labels, values, &error)) {
        qWarning().noquote() << "election chart:" << error;
        return;
    }
    // The chart is given new data only when a label or a count changed, so an unchanged tick does
    // not redraw it.
    if (labels != Chart->labels() || values != Chart->values())
        Chart->setData(labels, values);
}

void TSmsElectionChart::RefreshList()
{
    TSearchTerms terms;
    // The number box always filters, matching numbers that contain its text.
    terms.like(edNumber->text(), QStringLiteral("CallerNo"), lmContains, false);
    // A hidden name box filters nothing.
    if (!cbHideName->isChecked())
        terms.like(edName->text(), QStringLiteral("MemberName"), lmContains, true);
    qrList->close();
    // With no terms, the WHERE clause becomes 1=1 so the statement stays valid; the ORDER BY is
    // the descendant's text.
    qrList->setSql({QStringLiteral("SELECT RecSms_Id, CallerNo, MemberName, RecDate, RecDate AS RecTime, Msg, RecKind, xRank"),
                    QStringLiteral("  FROM Sms_ElectionParticipants(CAST(:Ar_Election_Ref AS integer),"),
                    QStringLiteral("                                CAST(:Ar_RightOnly AS boolean), CAST(:Ar_FirstOnly AS boolean))"),
                    QStringLiteral(" WHERE ") + (terms.isEmpty() ? QStringLiteral("1=1") : terms.condition()),
                    QStringLiteral(" ORDER BY ") + m_order});
    qrList->setParam(QStringLiteral("Ar_Election_Ref"), Tag);
    // The radio buttons become the two boolean parameters, cast to boolean in the statement.
    qrList->setParam(QStringLiteral("Ar_RightOnly"), rbRight->isChecked());
    qrList->setParam(QStringLiteral("Ar_FirstOnly"), rbFirstOnly->isChecked());
    // A failed open shows its error, and the steps below still run.
    if (!qrList->open())
        MessageDlgPersian(QString(), qrList->lastError(), mbOK, mtError);
    // After every read, the select-all box starts unticked.
    cbSelectAll->setChecked(false);
    // Every column as wide as its contents; the text takes what is left.
    const int text = ListModel->columnOfField(QStringLiteral("Msg"));
    for (int c = 0; c < ListModel->columnCount(); ++c)
        if (c != text)
            DBGrid1->resizeColumnToContents(c);
    DBGrid1->horizontalHeader()->setSectionResizeMode(text, QHeaderView::Stretch);
}

void TSmsElectionChart::moveToRow()
{
    bool ok = false;
    // The typed text is a 1-based row number: "5" selects row index 4. Text that is not a number,
    // "0", or a number past the last row changes nothing.
    const int row = edRow->text().toInt(&ok) - 1;
    if (!ok || row < 0 || row >= ListModel->rowCount())
        return;
    // Column 1 is the first column after the tick column.
    DBGrid1->setCurrentIndex(ListModel->index(row, 1));
    DBGrid1->scrollTo(ListModel->index(row, 1));
}

QString TSmsElectionChart::ExportFileName()
{
    const QString dir = GetTempDir();
    // Without a temporary folder the name is empty, and ExportExcel reports that no file was made.
    return dir.isEmpty() ? QString() : dir + QStringLiteral("Elect.slk");
}

void TSmsElectionChart::ExportExcel()
{
    const QString path = ExportFileName();
    // The grid's content is collected under the window title and turned into SYLK bytes before any
    // file is touched.
    const QByteArray data = GridExport::toSylk(GridExport::collect(DBGrid1, windowTitle()));
    QString error;
    // On failure the message shows the path and, when there is one, the write error on its own
    // line.
    if (path.isEmpty() || !GridExport::writeFile(path, data, &error)) {
        MessageDlgPersian(QString(), QStringLiteral("فايل خروجي ايجاد نشد :") + QLatin1Char('\n') + path
                              + (error.isEmpty() ? QString() : QLatin1Char('\n') + error),
                          mbOK, mtError);
        return;
    }
    // The written file is handed to the system to open.
    ShellOpen::openFile(path);
}

void TSmsElectionChart::keyPressEvent(QKeyEvent *event)
{
    // F1 opens this window's help page; every other key goes to QDialog, where Escape closes the
    // dialog and done stops the timer.
    if (event->key() == Qt::Key_F1) {
        ShowHelpPage(this, QStringLiteral("SMS_Election.html"));
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TSmsElectionChart::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+Delete on the grid is swallowed before the view sees it.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Delete deletes nothing here.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier))
            return true;
    }
    // A click that ticks or unticks a row is consumed, so the view does not also act on it.
    if (watched == DBGrid1->viewport() && MarkGridMouse(DBGrid1, ListModel, event) == TMarkGridMouse::Marked)
        return true;
    return QDialog::eventFilter(watched, event);
}
