/*
 * Lists incoming telephone calls in a date range, students and staff in one query, filtered by
 * three search boxes, and marks the calls that have a received message file. OpenCalls rebuilds
 * the query from the saved SQL, the search text and the two dates, then reopens it; date and
 * search changes call it only after the first show. A sort proxy sits between the dataset model
 * and the grid. Source rows are mapped back through it for the message colour, the current record,
 * playback, the detail form and the report. The school structure opened on the first show is
 * closed on close or in the destructor.
 */
#include "FrmAnsIncomeCall.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DorvDBRecordCount.h"
#include "HelpViewer.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "PromptFolder.h"
#include "QueryText.h"
#include "RecordsTools.h"
#include "Report.h"
#include "SoundDevice.h"
#include "SysUtil.h"
#include "WindowRegistry.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Light green fill for calls that have a message; the legend dot under the grid uses the same
// colour.
const QColor MessageColor = QColor(0x80, 0xFF, 0x80); // 8454016 as the grid paints it

// Paints the calls that carry a message and sorts on the stored values
// (dates as dates, numbers as numbers), not on the shown texts.
class TCallProxy : public QSortFilterProxyModel
{
public:
    TCallProxy(TFrmAnsIncomeCall *owner)
        : QSortFilterProxyModel(owner), m_owner(owner)
    {
        setSortRole(Qt::EditRole);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
            // The proxy row is mapped to the dataset row before HasMessage is asked, since the two
            // differ after a sort. Rows with a message get black text on the green fill.
            const int src = mapToSource(index).row();
            if (m_owner->HasMessage(src))
                return role == Qt::BackgroundRole ? QVariant(QBrush(MessageColor)) : QVariant(QBrush(Qt::black));
        }
        return QSortFilterProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // The sorted column's title in bold.
        if (o == Qt::Horizontal && role == Qt::FontRole && section == boldColumn) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QSortFilterProxyModel::headerData(section, o, role);
    }
    // Column whose title is drawn bold, or -1 for none. It is set through markSortedColumn.
    int boldColumn = -1;

private:
    TFrmAnsIncomeCall *m_owner;
};

QStringList callSql()
{
    // Students with their class; staff without. The range is [first day,
    // the day after the last) so the last second of the last day counts.
    // The range is taken first (OFFSET 0 keeps it apart): a search that
    // leaves few members would otherwise walk their calls of every year.
    const QString cols = QStringLiteral(
        "SELECT c.Call_Id, c.Student_Ref, c.CallNumber, c.StartTime, c.StartTime AS StartTimeTime, c.EndTime, "
        "s.Name, s.Family, s.Code, "
        "(EXTRACT(EPOCH FROM date_trunc('second', c.EndTime)) - EXTRACT(EPOCH FROM date_trunc('second', c.StartTime)))::int AS Minuted, ");
    // Both branches share the column list, so the UNION ALL lines up. Minuted is whole seconds
    // between start and end, with fractions dropped first: a call from 10:00:05.9 to 10:01:07.2
    // gives 62. The 1=1 and 2=2 markers are where OpenCalls puts the search condition, one per
    // branch, and each branch has its own pair of date parameters.
    return {cols + QStringLiteral("COALESCE(cl.ClassName, '') AS ClassName, 'دانش آموز'::varchar AS Person"),
            QStringLiteral("FROM (SELECT * FROM Ans_IncomeCall WHERE StartTime >= :Ar_DateAz1 AND StartTime < :Ar_DateTa1 OFFSET 0) c"),
            QStringLiteral("JOIN Ans_Student s ON s.Student_Id = c.Student_Ref"),
            QStringLiteral("LEFT JOIN Ans_Class cl ON cl.Class_Id = s.Class_Ref"),
            QStringLiteral("WHERE COALESCE(s.PersonType, 0) = 0 AND 1=1"),
            QStringLiteral("UNION ALL"),
            cols + QStringLiteral("''::varchar AS ClassName, 'پرسنل'::varchar AS Person"),
            QStringLiteral("FROM (SELECT * FROM Ans_IncomeCall WHERE StartTime >= :Ar_DateAz2 AND StartTime < :Ar_DateTa2 OFFSET 0) c"),
            QStringLiteral("JOIN Ans_Student s ON s.Student_Id = c.Student_Ref"),
            QStringLiteral("WHERE s.PersonType = 1 AND 2=2"),
            QStringLiteral("ORDER BY StartTime DESC")};
}
}

TFrmAnsIncomeCall::TFrmAnsIncomeCall(QWidget *parent)
    : QDialog(parent)
    , m_messages(std::make_unique<TPromptFolder>(QStringLiteral("pMessageReceive")))
{
    setWindowTitle(QStringLiteral("گزارش تماسهاي تلفن گويا"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1000, 620);

    qrCall = new TDataSet(this);
    qrCall->setSql(callSql());
    // The SQL with its markers intact. OpenCalls starts from it each time, so earlier search
    // conditions never pile up.
    m_savedSql = qrCall->sql();
    model = new TDataSetModel(qrCall, this);
    model->setColumns({QStringLiteral("Call_Id"), QStringLiteral("Code"), QStringLiteral("Family"),
                       QStringLiteral("Name"), QStringLiteral("StartTime"), QStringLiteral("StartTimeTime"),
                       QStringLiteral("CallNumber"), QStringLiteral("Minuted"), QStringLiteral("ClassName"),
                       QStringLiteral("Person")},
                      {QStringLiteral("كد تماس"), QStringLiteral("کد عضويت"), QStringLiteral("نام خانوادگي"),
                       QStringLiteral("نام"), QStringLiteral("تاريخ تماس"), QStringLiteral("ساعت"),
                       QStringLiteral("شماره تماس گيرنده"), QStringLiteral("مدت - ثانيه"), QStringLiteral("كلاس"),
                       QStringLiteral("نوع")});
    model->setReadOnly(true);
    // Formatters change only what the grid shows. The date and time columns both read StartTime,
    // one as a Jalali date and one as hours and minutes.
    model->setFormatter(QStringLiteral("Code"), [](const QVariant &v) -> QVariant { return MemberCodeText(v); });
    model->setFormatter(QStringLiteral("StartTime"), [](const QVariant &v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(DateToJalaliStr(v.toDateTime()));
    });
    model->setFormatter(QStringLiteral("StartTimeTime"), [](const QVariant &v) -> QVariant {
        return v.isNull() ? QVariant() : QVariant(v.toDateTime().toString(QStringLiteral("HH:mm")));
    });
    proxy = new TCallProxy(this);
    proxy->setSourceModel(model);

    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto dateBox = [&](TDateEdit *&edit, const QString &caption, const QString &name) {
        top->addWidget(new QLabel(caption, this));
        edit = new TDateEdit(this);
        edit->setObjectName(name);
        // Both boxes start at today. The right-to-left mark U+200F is removed from the Jalali text
        // before it is set.
        edit->SetDateText(DateToJalaliStr(QDate::currentDate()).remove(QChar(0x200F)));
        top->addWidget(edit);
        auto *pick = new QPushButton(QStringLiteral("..."), this);
        pick->setFixedWidth(28);
        top->addWidget(pick);
        connect(pick, &QPushButton::clicked, this, [edit] { PickDateForEdit(edit); });
        // Changes before the first show do not open the query; showEvent opens it once.
        connect(edit, &TDateEdit::changed, this, [this] {
            if (m_shown)
                OpenCalls();
        });
    };
    dateBox(EdtDateAz, QStringLiteral("از تاريخ"), QStringLiteral("EdtDateAz"));
    dateBox(EdtDateTa, QStringLiteral("تا تاريخ"), QStringLiteral("EdtDateTa"));
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("جستجو"), this));
    auto search = [&](TKvpEditBox *&box, const QString &name, const QString &hint) {
        box = TKvpEditBox::searchBox(this, name, hint, [this] {
            if (m_shown)
                OpenCalls();
        });
        top->addWidget(box);
    };
    search(SrchCode, QStringLiteral("SrchCode"), QStringLiteral("کد عضويت"));
    search(SrchFamily, QStringLiteral("SrchFamily"), QStringLiteral("نام خانوادگي"));
    search(SrchName, QStringLiteral("SrchName"), QStringLiteral("نام"));
    RecordCount = new TDorvDBRecordCount(this);
    RecordCount->setMask(QStringLiteral("ركورد #R از #N"));
    RecordCount->setDataSet(qrCall);
    top->addWidget(RecordCount);
    top->addStretch(1);
    outer->addLayout(top);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(proxy);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    outer->addWidget(DBGrid1, 1);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The date column is the list's own order, newest first.
        if (column == model->columnOfField(QStringLiteral("StartTime")))
            return;
        // Other columns sort ascending only, so clicking the same title again gives the same
        // order.
        proxy->sort(column, Qt::AscendingOrder);
        markSortedColumn(column);
    });
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmAnsIncomeCall::ShowDetail);
    // Keeps the dataset's current row on the grid's row, mapped through the sort, so anything
    // reading the dataset's current row sees the selected call.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const int src = CurrentSourceRow();
        if (src >= 0)
            qrCall->setCurrentRow(src);
    });

    auto *bottom = new QHBoxLayout;
    auto *legendDot = new QLabel(this);
    legendDot->setFixedSize(14, 14);
    legendDot->setStyleSheet(QStringLiteral("background:%1; border:1px solid #444; border-radius:7px;").arg(MessageColor.name()));
    bottom->addWidget(legendDot);
    bottom->addWidget(new QLabel(QStringLiteral("تماسهاي داراي پيغام"), this));
    bottom->addStretch(1);
    BtnPlay = new QPushButton(QStringLiteral("پخش صوت"), this);
    BtnPrint = new QPushButton(QStringLiteral("گزارش ليست "), this);
    BtnDesign = new QPushButton(QStringLiteral("ويرايش..."), this);
    // Report design is offered only to an administrator login.
    BtnDesign->setEnabled(LoginContext().IsAdmin != 0);
    for (QPushButton *b : {BtnPlay, BtnPrint, BtnDesign})
        bottom->addWidget(b);
    outer->addLayout(bottom);
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->showMessage(QStringLiteral("راهنمايي :  براي ديدن جزئيات تماس روي هر ركورد دوبار كليك كنيد"));
    outer->addWidget(status);

    connect(BtnPlay, &QPushButton::clicked, this, &TFrmAnsIncomeCall::PlayMessage);
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintList(false); });
    connect(BtnDesign, &QPushButton::clicked, this, [this] { PrintList(true); });
}

TFrmAnsIncomeCall::~TFrmAnsIncomeCall()
{
    // Releases the school structure only if the window was shown and its own show opened it.
    // closeEvent clears m_openedCenters, so the structure is not closed twice.
    if (m_shown && m_openedCenters)
        CloseStructure();
}

void TFrmAnsIncomeCall::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Placed at the top-left of the primary screen's usable area on the first show only; later
    // shows keep the position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());
    m_openedCenters = OpenSchoolList();
    m_shown = true;
    OpenCalls();
}

void TFrmAnsIncomeCall::closeEvent(QCloseEvent *event)
{
    qrCall->close();
    if (m_shown && m_openedCenters)
        CloseStructure();
    m_openedCenters = false;
    QDialog::closeEvent(event);
}

QString TFrmAnsIncomeCall::SearchCondition() const
{
    QStringList terms;
    const auto add = [&terms](const TKvpEditBox *box, const QString &expression) {
        const QString typed = box->text().trimmed();
        // Each non-empty box adds one FoldedLikeCondition term, and the terms are joined with AND
        // inside parentheses. With every box empty, the result is empty and the markers stay as
        // always-true tests.
        if (!typed.isEmpty())
            terms << FoldedLikeCondition(expression, typed, lmStartsWith);
    };
    // Codes as whole-number text: a float code from 1,000,000 up would
    // otherwise read in scientific form.
    add(SrchCode, QStringLiteral("trunc(s.Code)::numeric::text"));
    add(SrchFamily, QStringLiteral("s.Family"));
    add(SrchName, QStringLiteral("s.Name"));
    return terms.isEmpty() ? QString() : u'(' + terms.join(QStringLiteral(" AND ")) + u')';
}

bool TFrmAnsIncomeCall::OpenCalls()
{
    qrCall->close();
    qrCall->setSql(m_savedSql);
    // The same condition goes into both markers, so students and staff are filtered alike.
    const QString condition = SearchCondition();
    if (!condition.isEmpty()) {
        ReplaceSqlMarker(qrCall, QStringLiteral("1=1"), condition);
        ReplaceSqlMarker(qrCall, QStringLiteral("2=2"), condition);
    }
    const QDate from = EdtDateAz->dateValue().date();
    const QDate to = EdtDateTa->dateValue().date();
    const QVariant az = from.isValid() ? QVariant(from.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime));
    // The end bound is midnight of the day after the last date. For a range from the 1st to the
    // 3rd of a month, calls count from the 1st at 00:00 up to, but not including, the 4th at
    // 00:00. An invalid date is bound as a typed null, and a comparison with null matches no rows.
    const QVariant ta = to.isValid() ? QVariant(to.addDays(1).startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime));
    qrCall->setParam(QStringLiteral("Ar_DateAz1"), az);
    qrCall->setParam(QStringLiteral("Ar_DateTa1"), ta);
    qrCall->setParam(QStringLiteral("Ar_DateAz2"), az);
    qrCall->setParam(QStringLiteral("Ar_DateTa2"), ta);
    // The folder is listed again only when it changed since the last
    // listing (a new message file changes its modification time): it holds
    // tens of thousands of files, and listing them costs more than the query.
    const QDateTime stamp = QFileInfo(ProgramFolder::file(QStringLiteral("pMessageReceive"))).lastModified();
    if (!m_messagesListed || stamp != m_messagesStamp) {
        m_messages->refresh();
        m_messagesStamp = stamp;
        m_messagesListed = true;
    }
    // Sort column -1 returns the proxy to source order, which is the query's newest-first order,
    // and the date title is made bold to show it.
    proxy->sort(-1);
    markSortedColumn(model->columnOfField(QStringLiteral("StartTime")));
    const bool ok = qrCall->open();
    if (!ok)
        MessageDlgPersian(QStringLiteral("خطا"), qrCall->lastError(), TMsgDlgButtons(mbOK), mtError);
    // The first row is made current so Play, Enter and the detail form have a call to act on.
    if (ok && proxy->rowCount() > 0)
        DBGrid1->setCurrentIndex(proxy->index(0, 0));
    return ok;
}

void TFrmAnsIncomeCall::markSortedColumn(int column)
{
    static_cast<TCallProxy *>(proxy)->boldColumn = column;
    // The header is told that every title changed, so the previously bold title is repainted
    // plain. qMax keeps the range valid when there are no columns.
    Q_EMIT proxy->headerDataChanged(Qt::Horizontal, 0, qMax(0, proxy->columnCount() - 1));
}

bool TFrmAnsIncomeCall::HasMessage(int sourceRow) const
{
    // Rows outside the dataset, including -1 for no current row, have no message.
    if (sourceRow < 0 || sourceRow >= qrCall->rowCount())
        return false;
    // A call has a message when the folder listing holds a file for its trimmed Call_Id. This is
    // the listing refreshed in OpenCalls, not a fresh look at the disk.
    return m_messages->exists(qrCall->value(sourceRow, QStringLiteral("Call_Id")).toString().trimmed());
}

int TFrmAnsIncomeCall::CurrentSourceRow() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    // Returns -1 when the grid has no current index.
    return i.isValid() ? proxy->mapToSource(i).row() : -1;
}

void TFrmAnsIncomeCall::PlayMessage()
{
    const int row = CurrentSourceRow();
    // With no selected row or no message file, there is nothing to play.
    if (!HasMessage(row))
        return;
    const QString id = qrCall->value(row, QStringLiteral("Call_Id")).toString().trimmed();
    PlayWaveAndWait(m_messages->path(id));
}

void TFrmAnsIncomeCall::ShowDetail()
{
    const int row = CurrentSourceRow();
    if (row < 0)
        return;
    // The detail form is chosen by its class name and given the call id as its tag.
    ShowFormByClassWithTag(QStringLiteral("TFrmAnsIncomeCallDetail"),
                           qrCall->value(row, QStringLiteral("Call_Id")).toInt());
}

bool TFrmAnsIncomeCall::PrepareListReport(TReport &report)
{
    // Without the CallList template nothing is printed, and the report's error text is shown.
    if (!report.loadTemplate(QStringLiteral("CallList"))) {
        MessageDlgPersian(QStringLiteral("خطا"), report.lastError(), TMsgDlgButtons(mbOK), mtError);
        return false;
    }
    report.addDataset(QStringLiteral("frxDBDataset1"), qrCall);
    if (DMAnsMain)
        report.addDataset(QStringLiteral("FrxCenter"), DMAnsMain->qrCenterList);
    // The report date comes from the server when the main data module exists, otherwise from the
    // local clock. The description repeats the two date texts as typed.
    const QDateTime now = DMMain ? DMMain->GetServerDate() : QDateTime::currentDateTime();
    report.setText(QStringLiteral("mDate"), DateToJalaliStr(now));
    report.setText(QStringLiteral("mDesc"), QStringLiteral("از تاريخ ") + EdtDateAz->text() + QStringLiteral(" تا تاريخ ")
                                                + EdtDateTa->text());
    return true;
}

void TFrmAnsIncomeCall::PrintList(bool design)
{
    TReport report;
    if (!PrepareListReport(report))
        return;
    // design opens the report designer; otherwise a preview is shown.
    if (design)
        report.design(this);
    else
        report.showPreview(this);
}

void TFrmAnsIncomeCall::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        ShowHelpPage(this, QStringLiteral("TelGooya_CallDetail.html"));
        return;
    }
    // Enter on the grid opens the call's detail, the same as a double-click. Elsewhere the key
    // goes to QDialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && DBGrid1->hasFocus()) {
        ShowDetail();
        return;
    }
    QDialog::keyPressEvent(event);
}
