/*
 * Shows received messages joined to their member and class, filtered by text, number, class, code
 * and an optional date range. Marked rows can be flagged, deleted or answered. Every filter change
 * calls RebuildList, which first runs the server's Sms_TieSenders in exact mode and then reopens
 * qrRecSms from the base SQL with fresh conditions. Marks live in the grid model: each action
 * reads them as ids or rows, writes in one statement, clears them and rebuilds. Double clicks
 * reach ReplyClick through the viewport event filter, which also shows a hand cursor over the
 * reply column.
 */
#include "FrmSmsRepReciveSms.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DorvDBRecordCount.h"
#include "FrmSmsSendReplyMany.h"
#include "KvpEditBox.h"
#include "MarkGridMouse.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SmsReportGrid.h"
#include "SqlCommand.h"
#include "SysUtil.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Wraps UTF-8 literals so non-ASCII titles and SQL text keep their characters.
QString V(const char *text) { return QString::fromUtf8(text); }

// Turns a date box into a midnight timestamp. When the box is empty or holds a zero date it
// returns a typed null QDateTime, so the SQL casts receive NULL.
QVariant dayOf(const TDateEdit *edit)
{
    const QDateTime d = edit->dateValue();
    if (!d.isValid() || IsZeroDate(d))
        return QVariant(QMetaType(QMetaType::QDateTime));
    return QDateTime(d.date(), QTime(0, 0));
}
}

TFrmSmsRepReciveSms::TFrmSmsRepReciveSms(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(V("FrmSmsRepReciveSms"));
    setWindowTitle(V("گزارش پيامهاي دريافتي"));
    resize(1150, 640);
    HelpPage = V("SMS_ReciveReport.html");
    KeyFieldName = V("RecSms_Id");

    qrRecSms = new TDataSet(this);
    qrRecSms->setObjectName(V("qrRecSms"));
    // The base query is kept in m_sql so each rebuild starts again from WHERE 1=1 and adds only
    // the current conditions. The constant Reply column exists only to give the grid a cell for
    // the reply arrow.
    m_sql = {
        V("SELECT r.RecSms_Id, r.Student_Ref, COALESCE(s.Name || ' ' || s.Family, '')::varchar(101) AS xName,"),
        V("       r.CallerNo, r.RecDate, r.RecDate AS RecTime, r.RealDate, r.RealDate AS RealTime, r.Msg, r.Answer,"),
        V("       (CASE r.RecKind WHEN 0 THEN 'عادي' WHEN 1 THEN 'اطلاع رساني' WHEN 2 THEN 'نظر سنجي' WHEN 3 THEN 'فال'"),
        V("        ELSE '' END)::varchar(20) AS KindDesc,"),
        V("       (CASE s.PersonType WHEN 1 THEN 'پرسنل' WHEN 0 THEN 'دانش آموز' ELSE '' END)::varchar(20) AS PersonDesc,"),
        V("       (CASE WHEN r.Flag = 1 THEN 'خوانده شده' ELSE 'خوانده نشده' END)::varchar(20) AS FlagDesc,"),
        V("       r.Flag, c.ClassName, s.Code, 1 AS Reply"),
        V("  FROM Sms_RecSMS r"),
        V("  LEFT JOIN Ans_Student s ON s.Student_Id = r.Student_Ref"),
        V("  LEFT JOIN Ans_Class c ON c.Class_Id = s.Class_Ref"),
        V(" WHERE 1=1"),
        V(" ORDER BY r.RecDate DESC")};
    qrRecSms->setSql(m_sql);
    qrRecSms->setKeyField(V("RecSms_Id"));
    setListQuery(qrRecSms);
    // Fields, titles and widths line up by position, twelve of each.
    setGridColumns({V("Selected"), V("Reply"), V("xName"), V("CallerNo"), V("RealDate"), V("RealTime"), V("Msg"),
                    V("Answer"), V("RecDate"), V("RecTime"), V("ClassName"), V("Code")},
                   {V("عمليات"), V("جواب"), V("نام فرستنده"), V("شماره همراه"), V("تاريخ فرستنده"), V("ساعت"),
                    V("متن دريافتي"), V("جواب"), V("تاريخ دريافت"), V("ساعت"), V("کلاس"), V("کد عضويت")},
                   {5, 4, 18, 13, 10, 6, 40, 30, 10, 6, 10, 8});
    SetSmsDateFormats(gridModel(), {V("RealDate"), V("RecDate")}, {V("RealTime"), V("RecTime")});
    SetSmsNumberFormat(gridModel(), V("CallerNo"));
    gridModel()->setFormatter(V("Code"), [](const QVariant &v) -> QVariant { return MemberCodeText(v); });
    // Every Reply cell shows the same arrow, whatever its value.
    gridModel()->setFormatter(V("Reply"), [](const QVariant &) -> QVariant { return V("↩"); });
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows are half as tall again as the font height plus padding: a 16-pixel font gives (16 + 8)
    // * 3 / 2 = 36 pixels.
    DBGrid1->verticalHeader()->setDefaultSectionSize((DBGrid1->fontMetrics().height() + 8) * 3 / 2);
    // Mouse tracking sends plain moves to the viewport filter, which needs them to change the
    // cursor.
    DBGrid1->setMouseTracking(true);
    auto *paint = new TSmsGridDelegate(DBGrid1);
    // Read messages in a light grey-blue.
    paint->rowColor = [this](int row) {
        return qrRecSms->value(row, V("Flag")).toInt() == 1 ? QColor(0xE9, 0xE9, 0xF3) : QColor();
    };
    DBGrid1->setItemDelegate(paint);

    auto *filters = new QWidget(this);
    filters->setObjectName(V("pnlFilter"));
    auto *grid = new QGridLayout(filters);
    grid->setContentsMargins(4, 4, 4, 0);
    // Every filter box reopens the list on each text change, so typing a word rebuilds once per
    // keystroke.
    auto box = [&](const char *name) {
        auto *e = new TKvpEditBox(filters);
        e->setObjectName(QString::fromLatin1(name));
        connect(e, &QLineEdit::textChanged, this, &TFrmSmsRepReciveSms::RebuildList);
        return e;
    };
    SrchBody = box("SrchBody");
    SrchMobile = box("SrchMobile");
    srch_Class = box("srch_Class");
    srch_Code = box("srch_Code");
    grid->addWidget(new QLabel(V("متن دريافتي"), filters), 0, 0);
    grid->addWidget(SrchBody, 1, 0);
    grid->addWidget(new QLabel(V("شماره همراه"), filters), 0, 1);
    grid->addWidget(SrchMobile, 1, 1);
    grid->addWidget(new QLabel(V("کلاس"), filters), 0, 2);
    grid->addWidget(srch_Class, 1, 2);
    grid->addWidget(new QLabel(V("کد عضويت"), filters), 0, 3);
    grid->addWidget(srch_Code, 1, 3);
    grid->addLayout(NewSmsDateRange(filters, cbDate, DEditRecAz, DEditRecTa, true), 2, 0, 1, 4);
    // The filter panel goes above everything else in the form's vertical layout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, filters);
    connect(cbDate, &QCheckBox::toggled, this, &TFrmSmsRepReciveSms::RebuildList);
    for (TDateEdit *d : {DEditRecAz, DEditRecTa})
        connect(d, &TDateEdit::changed, this, &TFrmSmsRepReciveSms::RebuildList);

    cbSelectAll->setText(V("انتخاب"));
    DorvDBRecordCount1->setMask(V("ركورد #R از #N"));

    // "مارك" beside the menu button.
    BtnMark = new QPushButton(V("مارك"), Panel1);
    BtnMark->setObjectName(V("BtnMark"));
    BtnMark->setAutoDefault(false);
    static_cast<QHBoxLayout *>(Panel1->layout())->insertWidget(1, BtnMark);
    MarkMenu = new QMenu(this);
    MarkMenu->setLayoutDirection(Qt::RightToLeft);
    NRead = MarkMenu->addAction(V("خوانده شده"));
    NUnread = MarkMenu->addAction(V("خوانده نشده"));
    NNoRepeat = MarkMenu->addAction(V("عدم نمايش شماره هاي تكراري"));
    // The menu opens where the mouse is, not under the button.
    connect(BtnMark, &QPushButton::clicked, this, [this] { MarkMenu->popup(QCursor::pos()); });
    connect(NRead, &QAction::triggered, this, [this] { SetFlag(1); });
    connect(NUnread, &QAction::triggered, this, [this] { SetFlag(0); });

    NInsert->setVisible(false);
    NEdit->setVisible(false);
    NDelete->setText(V("حذف     Ctrl+D"));
    NRefresh->setText(V("بازخواني     F5"));
    N7->setTitle(V("تبديل ليست به ..."));
    NReply = new QAction(V("پاسخ"), this);
    NReply->setObjectName(V("NReply"));
    NSetStudent = new QAction(V("تنظيم اطاعات دانش آموز"), this);
    NSetStudent->setObjectName(V("NSetStudent"));
    // Both commands go before the list-switch submenu, with a separator between them and it.
    PopupMenu1->insertAction(N7->menuAction(), NReply);
    PopupMenu1->insertAction(N7->menuAction(), NSetStudent);
    PopupMenu1->insertSeparator(N7->menuAction());
    connect(NReply, &QAction::triggered, this, [this] {
        // The menu passes the current cell's column, so it replies to marked senders only when
        // that cell lies in the reply column; with no current cell it passes -1.
        ReplyClick(DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : -1);
    });
    connect(NSetStudent, &QAction::triggered, this, [this] {
        SetStudentClick();
        RebuildList();
    });
}

TFrmSmsRepReciveSms::~TFrmSmsRepReciveSms() = default;

void TFrmSmsRepReciveSms::FormShow()
{
    // Order matters: empty-day presets, the suffix tie over all unmatched messages, the rebuild
    // (which runs the exact tie and opens the list), then the base class's own show.
    PresetEmptyDays(DEditRecAz, DEditRecTa);
    UpdateSMS();
    RebuildList();
    TFrmList::FormShow();
}

bool TFrmSmsRepReciveSms::tieSenders(bool exact)
{
    // Sms_TieSenders runs on the server; the casts give the parameters a type even when they are
    // bound as NULL.
    TSqlCommand cm;
    cm.setSql({V("SELECT Sms_TieSenders(CAST(:Ar_Exact AS boolean), CAST(:Ar_DateAz AS timestamp),"),
               V("                      CAST(:Ar_DateTa AS timestamp))")});
    cm.setParam(V("Ar_Exact"), exact);
    // Dates count only for the exact tie with the range box ticked; otherwise both bounds stay
    // NULL, and the suffix tie always takes that path.
    const bool range = exact && cbDate->isChecked();
    const QVariant none(QMetaType(QMetaType::QDateTime));
    QVariant az = range ? dayOf(DEditRecAz) : none;
    QVariant ta = range ? dayOf(DEditRecTa) : none;
    if (range && (az.isNull() || ta.isNull()))
        return true;   // an open range lists nothing, so nothing is tied either
    cm.setParam(V("Ar_DateAz"), az);
    cm.setParam(V("Ar_DateTa"), ta);
    return cm.execute();
}

bool TFrmSmsRepReciveSms::UpdateSMS()
{
    return tieSenders(false);
}

bool TFrmSmsRepReciveSms::SetStudentClick()
{
    return tieSenders(true);
}

void TFrmSmsRepReciveSms::RebuildList()
{
    // The exact tie runs first so rows just tied show their member's name, class and code in the
    // list opened below.
    SetStudentClick();
    TDataSet *qr = qrRecSms;
    // Closing and restoring the base SQL drops the previous rebuild's conditions before the new
    // ones are added.
    qr->close();
    qr->setSql(m_sql);
    TSearchTerms terms;
    // The range includes its start and excludes its end; both edges are computed by server
    // functions from the two day values.
    if (cbDate->isChecked())
        terms.add(V("(r.RealDate >= f_RangeStart(CAST(:Ar_DateAz AS timestamp))"
                    " AND r.RealDate < f_RangeEnd(CAST(:Ar_DateTa AS timestamp)))"));
    terms.like(SrchBody->text(), V("r.Msg"), lmContains, true);
    terms.like(SrchMobile->text(), V("r.CallerNo"), lmContains, false);
    terms.like(srch_Class->text(), V("c.ClassName"), lmContains, true);
    // A member code is a whole number; it is searched as its digits.
    terms.like(srch_Code->text(), V("trunc(s.Code::numeric)::text"), lmContains, false);
    // All text terms go in as one condition joined by AND to the base WHERE 1=1.
    if (!terms.isEmpty())
        AddWhereCondition(qr, terms.condition(), V("AND"));
    // Parameters are bound after the condition text that names them. An empty day binds NULL, and
    // a comparison with NULL is never true, so the list comes back empty.
    if (cbDate->isChecked()) {
        qr->setParam(V("Ar_DateAz"), dayOf(DEditRecAz));
        qr->setParam(V("Ar_DateTa"), dayOf(DEditRecTa));
    }
    // After the close above the query is inactive, so open always runs here; a failure only shows
    // a message.
    if (!qr->isActive() && !qr->open())
        MessageDlgPersian(QString(), V("اشكال در باز كردن فرم"), mbOK, mtError);
    // The select-all tick is undone because reading again clears the marks.
    cbSelectAll->setChecked(false);
}

void TFrmSmsRepReciveSms::NRefreshClick()
{
    TFrmList::NRefreshClick();
}

QList<int> TFrmSmsRepReciveSms::markedIds() const
{
    // Ids of the rows marked in the grid, read from qrRecSms by RecSms_Id.
    return MarkedIds(gridModel(), qrRecSms, V("RecSms_Id"));
}

void TFrmSmsRepReciveSms::SetFlag(int flag)
{
    const QList<int> ids = markedIds();
    // The question comes before the empty check, so confirming with nothing marked still clears
    // marks and rebuilds.
    if (MessageDlgPersian(QString(), V("آيا عمل خود را تاييد مي كنيد ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    if (!ids.isEmpty()) {
        TSqlCommand cm;
        // One UPDATE covers all marked ids, passed as an integer array; 1 flags read, 0 unread.
        cm.setSql({V("UPDATE Sms_RecSMS SET Flag = CAST(:Ar_Flag AS smallint)"),
                   V(" WHERE RecSms_Id = ANY (CAST(:Ar_Ids AS integer[]))")});
        cm.setParam(V("Ar_Flag"), flag);
        cm.setParam(V("Ar_Ids"), SmsIdArray(ids));
        if (!cm.execute())
            MessageDlgPersian(QString(), V("اشكال در ذخيره اطلاعات !") + QLatin1Char('\n') + cm.lastError(), mbOK,
                              mtError);
    }
    // Marks are cleared and the list rebuilt even when the update failed.
    gridModel()->clearMarks();
    RebuildList();
    cbSelectAll->setChecked(false);
}

void TFrmSmsRepReciveSms::NDeleteClick()
{
    // The rows go in one DELETE over the id array; when the helper returns false, marks and list
    // stay as they were.
    if (!DeleteSmsRows(markedIds(), V("DELETE FROM Sms_RecSMS WHERE RecSms_Id = ANY (CAST(:Ar_Ids AS integer[]))")))
        return;
    gridModel()->clearMarks();
    RebuildList();
}

void TFrmSmsRepReciveSms::ReplyClick(int column)
{
    TDataSet *qr = qrRecSms;
    const int row = qr->currentRow();
    // With no open list or no current row, nothing is flagged or sent.
    if (!qr->isActive() || row < 0)
        return;
    // The row is read from now on, written at once.
    const int id = qr->value(row, V("RecSms_Id")).toInt();
    TSqlCommand cm;
    cm.setSql({V("UPDATE Sms_RecSMS SET Flag = 1 WHERE RecSms_Id = CAST(:Ar_Id AS integer)")});
    cm.setParam(V("Ar_Id"), id);
    cm.execute();
    // The senders' numbers are taken before the list is read again (which
    // clears the marks) to show the row as read.
    const bool replying = gridModel()->markedCount() > 0 && column == gridModel()->columnOfField(V("Reply"));
    QStringList numbers;
    if (replying)
        for (int r : gridModel()->markedRows())
            numbers << qr->value(r, V("CallerNo")).toString().trimmed();
    // The requery moves the cursor, so locate puts it back on the replied row by its id.
    qr->requery();
    qr->locate(V("RecSms_Id"), id);
    if (!replying)
        return;
    gridModel()->clearMarks();
    // The reply window gets one trimmed number per marked row, with duplicates kept.
    TFrmSmsSendReplyMany::ReplyTo(numbers, this);
}

bool TFrmSmsRepReciveSms::eventFilter(QObject *watched, QEvent *event)
{
    // Only the grid's viewport is handled here, and only once the grid has a model; all else goes
    // to the base filter.
    if (watched != DBGrid1->viewport() || !gridModel())
        return TFrmList::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
        // A hand over the reply column.
        const auto *me = static_cast<QMouseEvent *>(event);
        const QModelIndex at = DBGrid1->indexAt(me->position().toPoint());
        if (at.isValid() && at.column() == gridModel()->columnOfField(V("Reply")))
            DBGrid1->viewport()->setCursor(Qt::PointingHandCursor);
        else
            DBGrid1->viewport()->unsetCursor();
        // Returning false lets the move reach the grid too, so hover and selection keep working.
        return false;
    }
    QModelIndex at;
    // The shared helper decides whether the event marks a row, is a double click (filling at with
    // the cell), or passes on.
    switch (MarkGridMouse(DBGrid1, gridModel(), event, &at)) {
    case TMarkGridMouse::Pass:
        return QDialog::eventFilter(watched, event);
    case TMarkGridMouse::Marked:
        return true;
    case TMarkGridMouse::DoubleClick:
        break;
    }
    // A double click first makes the clicked row current, because ReplyClick works on the current
    // row. Outside any cell the current row stays and the column is -1.
    if (at.isValid())
        qrRecSms->setCurrentRow(at.row());
    ReplyClick(at.isValid() ? at.column() : -1);
    return true;
}
