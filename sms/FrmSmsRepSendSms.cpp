/*
 * Lists outgoing messages with recipient, sending user, scheduled and actual send times and a
 * server-computed status. Marked rows can be deleted, have their validity flipped or be sent
 * again. RefreshSentList rebuilds the query from the base SQL in m_sql, adding text, member-kind,
 * status and date-time conditions, and every filter widget calls it on each change.
 * StatusCondition turns the status drop-down's index into SQL through StatusItemCodes, the same
 * codes that give the drop-down its icons and texts. Each action reads the grid model's marks and
 * clears them; all but resend then reload the list.
 */
#include "FrmSmsRepSendSms.h"

#include "DMSmsMain.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DorvDBRecordCount.h"
#include "FrmSmsSendReplyMany.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SmsReportGrid.h"
#include "SqlCommand.h"
#include "SysUtil.h"
#include "TimeEdit.h"
#include "WindowRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString R(const char *text) { return QString::fromUtf8(text); }

// The status choice's items after "نمايش همه", as the codes whose text and
// picture they show.
const int StatusItemCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 10, 8, 9, 11, 12};

// Joins a date box and a time box into one moment with zero seconds. An empty or zero date gives
// an invalid QDateTime, which the caller binds as NULL.
QDateTime dayAt(const TDateEdit *date, const TTimeEdit *time)
{
    const QDateTime day = date->dateValue();
    if (!day.isValid() || IsZeroDate(day))
        return QDateTime();
    return QDateTime(day.date(), QTime(time->ValueHour(), time->ValueMin()));
}
}

TFrmSmsRepSendSms::TFrmSmsRepSendSms(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(R("FrmSmsRepSendSms"));
    setWindowTitle(R("گزارش ارسال پيام كوتاه"));
    resize(1150, 640);
    HelpPage = R("SMS_SendReport.html");
    KeyFieldName = R("Sms_Id");

    qrStdSmsList = new TDataSet(this);
    qrStdSmsList->setObjectName(R("qrStdSmsList"));
    // The state is the shared routine's, on the server's day; the range of
    // send moments is read through the index on AutoSendDate.
    m_sql = {
        R("SELECT Sms.Sms_Id, Sms.GrpSmsName_Ref, Sms.SendDate, Sms.SendDate AS SendTime, Sms.Comment, Sms.IsArchive,"),
        R("       Sms.Msg, Sms.Send_RefCode, Sms.Send_FeedBack, Sms.SendPriority, Sms.DeliveryDate,"),
        R("       Sms.DeliveryDate AS DeliveryTime, Sms.TryNo, Sms.TryMax, Sms.AutoSendDate,"),
        R("       Sms.AutoSendDate AS AutoSendTime, Sms.IsNeedDelivery, Sms.IsValid, Sms.Phone, Sms.SMSNumber,"),
        R("       COALESCE(s.Name || ' ' || s.Family, '')::varchar(101) AS NameD,"),
        R("       (CASE Sms.ActiveYet WHEN 0 THEN 'مادر' WHEN 1 THEN 'پدر' WHEN 2 THEN 'خودش' WHEN 3 THEN 'فعال'"),
        R("        ELSE '' END)::varchar(10) AS ParentDesc,"),
        R("       (CASE WHEN s.PersonType = 0 THEN 'دانش آموز' ELSE 'پرسنل' END)::varchar(20) AS PersonDesc,"),
        R("       btrim(COALESCE(btrim(p.EmpName), '') || ' ' || COALESCE(btrim(p.EmpFamily), ''))::varchar(101)"),
        R("         AS EmpNameFamily,"),
        R("       (CURRENT_DATE - Sms.AutoSendDate::date) AS DiffDaySend,"),
        R("       Sms_StatusCode(Sms.Send_FeedBack, Sms.IsValid, Sms.AutoSendDate, Sms.TryNo, Sms.TryMax, CURRENT_DATE)"),
        R("         AS Send_FeedBack_Calc"),
        R("  FROM Sms_SMS Sms"),
        R("  LEFT JOIN Ans_Student s ON s.Student_Id = Sms.Student_Ref"),
        R("  LEFT JOIN Lev_User u ON u.User_id = Sms.User_Ref"),
        R("  LEFT JOIN Prs_Employment p ON p.Employment_Id = u.Employment_Ref"),
        R(" WHERE 1=1"),
        R(" ORDER BY Sms.AutoSendDate DESC")};
    // DiffDaySend counts whole days from the scheduled day to the server's today: a message
    // scheduled three days ago gives 3, one scheduled tomorrow gives -1.
    qrStdSmsList->setSql(m_sql);
    setListQuery(qrStdSmsList);
    // Fifteen fields, fifteen titles and fifteen widths, matched by position.
    setGridColumns({R("Selected"), R("Send_FeedBack_Calc"), R("NameD"), R("Phone"), R("PersonDesc"),
                    R("GrpSmsName_Ref"), R("ParentDesc"), R("AutoSendDate"), R("AutoSendTime"), R("Msg"),
                    R("SendDate"), R("SendTime"), R("Comment"), R("SMSNumber"), R("EmpNameFamily")},
                   {R("انتخاب"), R("وضعيت"), R("نام گيرنده"), R("شماره همراه"), R("عضويت"), R("برچسب"), R("ولي"),
                    R("تاريخ ارسال"), R("ساعت"), R("متن پيام"), R("تاريخ "), R("ساعت"), R("توضيحات"),
                    R("شماره خط اختصاصي"), R("كاربر")},
                   {5, 5, 18, 13, 8, 12, 5, 10, 6, 40, 10, 6, 14, 14, 14});
    // The two date and time pairs under their titles: when the message was
    // to go, and when it went.
    setColumnGroups({{R("زمان بندي ارسال"), {R("AutoSendDate"), R("AutoSendTime")}},
                     {R("زمان واقعي ارسال"), {R("SendDate"), R("SendTime")}}});
    ExportWidthInches = 8;
    SetSmsDateFormats(gridModel(), {R("AutoSendDate"), R("SendDate")}, {R("AutoSendTime"), R("SendTime")});
    SetSmsNumberFormat(gridModel(), R("Phone"));
    // The grid lets several rows be chosen at once.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *paint = new TSmsGridDelegate(DBGrid1);
    // The delegate is given the status field and, for each row, RowHint's text.
    paint->pictureField = R("Send_FeedBack_Calc");
    paint->rowHint = [this](int row) { return RowHint(row); };
    DBGrid1->setItemDelegate(paint);
    DBGrid1->setMouseTracking(true);

    // The filters above the grid; every change rebuilds the list.
    auto *filters = new QWidget(this);
    filters->setObjectName(R("pnlFilter"));
    auto *grid = new QGridLayout(filters);
    grid->setContentsMargins(4, 4, 4, 0);
    auto box = [&](const char *name) {
        auto *e = new TKvpEditBox(filters);
        e->setObjectName(QString::fromLatin1(name));
        connect(e, &QLineEdit::textChanged, this, &TFrmSmsRepSendSms::RefreshSentList);
        return e;
    };
    SrchFamily = box("SrchFamily");
    SrchMobile = box("SrchMobile");
    SrchGroup = box("SrchGroup");
    SrchType = new QComboBox(filters);
    SrchType->setObjectName(R("SrchType"));
    // Index 0 is blank and means any kind; 1 and 2 select the kinds handled in RefreshSentList.
    SrchType->addItems({QString(), R("دانش آموز"), R("پرسنل")});
    cbStatus = new QComboBox(filters);
    cbStatus->setObjectName(R("cbStatus"));
    cbStatus->addItem(R("نمايش همه"));
    // Combo item i (from 1) carries code StatusItemCodes[i - 1]; StatusCondition uses the same
    // mapping, so this loop and that array must stay in step.
    for (int code : StatusItemCodes)
        cbStatus->addItem(QIcon(SmsStatusPicture(code)), TDMSmsMain::StatusFilterText(code));
    grid->addWidget(new QLabel(R("نام گيرنده"), filters), 0, 0);
    grid->addWidget(SrchFamily, 1, 0);
    grid->addWidget(new QLabel(R("شماره همراه"), filters), 0, 1);
    grid->addWidget(SrchMobile, 1, 1);
    grid->addWidget(new QLabel(R("برچسب"), filters), 0, 2);
    grid->addWidget(SrchGroup, 1, 2);
    grid->addWidget(new QLabel(R("عضويت"), filters), 0, 3);
    grid->addWidget(SrchType, 1, 3);
    grid->addWidget(new QLabel(R("وضعيت ارسال"), filters), 0, 4);
    grid->addWidget(cbStatus, 1, 4);
    grid->addLayout(NewSmsDateRange(filters, cbDate, DEditRecAz, DEditRecTa, true, &TimeEdit1, &TimeEdit2), 2, 0, 1,
                    5);
    // By default the range runs from 00:01 on the first day to the end of 23:59 on the last.
    TimeEdit1->SetValueHour(0);
    TimeEdit1->SetValueMin(1);
    TimeEdit2->SetValueHour(23);
    TimeEdit2->SetValueMin(59);
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, filters);
    connect(SrchType, &QComboBox::currentIndexChanged, this, &TFrmSmsRepSendSms::RefreshSentList);
    connect(cbStatus, &QComboBox::currentIndexChanged, this, &TFrmSmsRepSendSms::RefreshSentList);
    connect(cbDate, &QCheckBox::toggled, this, &TFrmSmsRepSendSms::RefreshSentList);
    for (TDateEdit *d : {DEditRecAz, DEditRecTa})
        connect(d, &TDateEdit::changed, this, &TFrmSmsRepSendSms::RefreshSentList);
    for (TTimeEdit *t : {TimeEdit1, TimeEdit2})
        connect(t, &QLineEdit::textChanged, this, &TFrmSmsRepSendSms::RefreshSentList);

    cbSelectAll->setText(R("همه"));
    cbSelectAll->setToolTip(R("انتخاب همه"));
    DorvDBRecordCount1->setMask(R("ركورد #R از #N"));

    // The report's menu: no new or edit, its own two commands.
    NInsert->setVisible(false);
    NEdit->setVisible(false);
    NDelete->setText(R("حذف     Ctrl+D"));
    NRefresh->setText(R("بازخواني     F5"));
    N7->setTitle(R("تبديل ليست به ..."));
    NValid = new QAction(R("تبديل پيام ها انتخابي به معتبر / نامعتبر"), this);
    NValid->setObjectName(R("NValid"));
    NResend = new QAction(R("ارسال مجـــدد"), this);
    NResend->setObjectName(R("NResend"));
    // Both commands sit before the list-switch submenu, followed by a separator.
    PopupMenu1->insertAction(N7->menuAction(), NValid);
    PopupMenu1->insertAction(N7->menuAction(), NResend);
    PopupMenu1->insertSeparator(N7->menuAction());
    connect(NValid, &QAction::triggered, this, &TFrmSmsRepSendSms::ToggleValidClick);
    connect(NResend, &QAction::triggered, this, &TFrmSmsRepSendSms::ResendClick);
}

TFrmSmsRepSendSms::~TFrmSmsRepSendSms() = default;

void TFrmSmsRepSendSms::FormShow()
{
    // Today's messages first; any range can be chosen.
    PresetEmptyDays(DEditRecAz, DEditRecTa);
    RefreshSentList();
    TFrmList::FormShow();
}

// Turns a status drop-down index into a WHERE fragment; index 0, or any index outside 1 to 15,
// gives an empty string and so no condition.
QString TFrmSmsRepSendSms::StatusCondition(int item)
{
    switch (item) {
    case 1:
        // Waiting, sent from yesterday on, not held.
        return R("((COALESCE(Sms.Send_FeedBack, 0) = 0) AND (Sms.AutoSendDate >= CURRENT_DATE - 1)"
                 " AND (COALESCE(Sms.IsValid, 0) = 0))");
    // Index 9 filters on IsValid = 1 alone, not on a feedback code.
    case 9:
        return R("(Sms.IsValid = 1)");
    // Rows whose TryMax is NULL never match here, since a comparison with NULL is not true.
    case 10:
        // Two or more days late and never given up: a row never tried
        // (TryNo empty) is late too.
        return R("((COALESCE(Sms.Send_FeedBack, 0) = 0) AND (Sms.AutoSendDate < CURRENT_DATE - 1)"
                 " AND (COALESCE(Sms.TryNo, 0) < Sms.TryMax))");
    default:
        break;
    }
    // Every other index from 2 to 15 is an equality on the feedback code. For example, index 2
    // reads StatusItemCodes[1] and gives Send_FeedBack = 1, and index 15 reads StatusItemCodes[14]
    // and gives Send_FeedBack = 12.
    if (item >= 2 && item <= 15)
        return R("(Sms.Send_FeedBack = %1)").arg(StatusItemCodes[item - 1]);
    return QString();
}

void TFrmSmsRepSendSms::RefreshSentList()
{
    TDataSet *qr = qrStdSmsList;
    // Closing and restoring the base SQL removes the last refresh's conditions before the current
    // ones are added.
    qr->close();
    qr->setSql(m_sql);
    TSearchTerms terms;
    // The name search runs over the joined full name; rows without a member have a NULL name and
    // drop out once this box has text.
    terms.like(SrchFamily->text(), R("(s.Name || ' ' || s.Family)"), lmContains, true);
    // Phone and label match from their start, unlike the name, which may match anywhere.
    terms.like(SrchMobile->text(), R("Sms.Phone"), lmStartsWith, false);
    terms.like(SrchGroup->text(), R("Sms.GrpSmsName_Ref"), lmStartsWith, true);
    // The kind as the grid shows it: a row without member reads as staff.
    if (SrchType->currentIndex() == 1)
        terms.add(R("(s.PersonType = 0)"));
    else if (SrchType->currentIndex() == 2)
        terms.add(R("(COALESCE(s.PersonType, 1) <> 0)"));
    // Text and kind terms form one condition; status and dates follow as separate AND conditions.
    if (!terms.isEmpty())
        AddWhereCondition(qr, terms.condition(), R("AND"));
    const QString status = StatusCondition(cbStatus->currentIndex());
    if (!status.isEmpty())
        AddWhereCondition(qr, status, R("AND"));
    // An empty date binds NULL, and any comparison with NULL is not true, so an unfilled bound
    // lists no rows.
    if (cbDate->isChecked()) {
        // The end's minute counts whole: 23:59 takes 23:59:30 too.
        AddWhereCondition(qr, R("(Sms.AutoSendDate >= CAST(:Ar_DateAz AS timestamp)"
                                " AND Sms.AutoSendDate < CAST(:Ar_DateTa AS timestamp) + interval '1 minute')"),
                          R("AND"));
        // Parameters are bound after the condition that names them has been added.
        const QDateTime az = dayAt(DEditRecAz, TimeEdit1);
        const QDateTime ta = dayAt(DEditRecTa, TimeEdit2);
        qr->setParam(R("Ar_DateAz"), az.isValid() ? QVariant(az) : QVariant(QMetaType(QMetaType::QDateTime)));
        qr->setParam(R("Ar_DateTa"), ta.isValid() ? QVariant(ta) : QVariant(QMetaType(QMetaType::QDateTime)));
    }
    // The close above leaves the query inactive, so open always runs; a failure only shows a
    // message.
    if (!qr->isActive() && !qr->open())
        MessageDlgPersian(QString(), R("اشكال در باز كردن فرم"), mbOK, mtError);
    cbSelectAll->setChecked(false);
}

void TFrmSmsRepSendSms::NRefreshClick()
{
    // F5 rebuilds all conditions from the current filters rather than just reopening.
    RefreshSentList();
}

QString TFrmSmsRepSendSms::RowHint(int row) const
{
    // Rows outside the list get no hint.
    if (row < 0 || row >= qrStdSmsList->rowCount())
        return QString();
    return TDMSmsMain::StatusHint(qrStdSmsList->value(row, R("Send_FeedBack_Calc")).toInt());
}

QList<int> TFrmSmsRepSendSms::markedIds() const
{
    return MarkedIds(gridModel(), qrStdSmsList, R("Sms_Id"));
}

void TFrmSmsRepSendSms::NDeleteClick()
{
    // One statement: the punches are freed and the rows deleted together.
    if (!DeleteSmsRows(markedIds(), R("SELECT Sms_DeleteQueued(CAST(:Ar_Ids AS integer[]))")))
        return;
    gridModel()->clearMarks();
    RefreshSentList();
}

void TFrmSmsRepSendSms::ToggleValidClick()
{
    // With nothing marked it returns at once, without asking.
    const QList<int> ids = markedIds();
    if (ids.isEmpty())
        return;
    if (MessageDlgPersian(QString(), R("اعتبار پيام هاي انتخابي را تغيير مي دهيد ؟"), mbOK | mbCancel, mtConfirmation)
        != mrOk)
        return;
    // Each row turns the other way, all in one statement.
    TSqlCommand cm;
    // IsValid 1 becomes 0, and 0 or NULL becomes 1, so a row never set turns valid.
    cm.setSql({R("UPDATE Sms_SMS SET IsValid = CASE WHEN IsValid = 1 THEN 0 ELSE 1 END"),
               R(" WHERE Sms_Id = ANY (CAST(:Ar_Ids AS integer[]))")});
    cm.setParam(R("Ar_Ids"), SmsIdArray(ids));
    if (!cm.execute())
        MessageDlgPersian(QString(), R("اشكال در ذخيره اطلاعات !") + QLatin1Char('\n') + cm.lastError(), mbOK,
                          mtError);
    // Marks go and the list reloads even after a failed update, so the grid shows what the table
    // now holds.
    gridModel()->clearMarks();
    RefreshSentList();
}

void TFrmSmsRepSendSms::ResendClick()
{
    // Resend works on marked rows only; the current row alone is not enough.
    const QList<int> rows = gridModel()->markedRows();
    if (rows.isEmpty())
        return;
    QStringList numbers;
    // One trimmed phone per marked row, duplicates kept, goes to the reply window; no rows change
    // here and the list is not reloaded.
    for (int row : rows)
        numbers << qrStdSmsList->value(row, R("Phone")).toString().trimmed();
    // Marks are cleared before the window opens.
    gridModel()->clearMarks();
    TFrmSmsSendReplyMany::ReplyTo(numbers, this);
}
