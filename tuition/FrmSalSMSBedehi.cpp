/*
 * Composes a debt reminder and queues one SMS for each student in Students. The constructor fills
 * the default-text box from DMSmsMain's qrDefaultSms and sets the date and time fields from the
 * server clock. BtnSendClick takes the moment from SendMoment and calls the static SendDebtSms,
 * which works inside one database transaction. It inserts a Sms_SMSGroup row, reads each student's
 * numbers and debt through Sal_Bedehi, fills the body with FillBody and hands the rows to
 * DMSmsMain->QueueSmsRows. Any failure rolls back and returns a Result holding only the error
 * text.
 */
#include "FrmSalSMSBedehi.h"

#include "DMSmsMain.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QString smsBedehiText(const char *text) { return QString::fromUtf8(text); }
// Used both as the group's name and as each queued row's Label.
const char *const kLabel = "بدهي شهريه";
}

TFrmSalSMSBedehi::TFrmSalSMSBedehi(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(smsBedehiText("FrmSalSMSBedehi"));
    setWindowTitle(smsBedehiText("ارسال پيامک بدهي شهريه"));
    setLayoutDirection(Qt::RightToLeft);
    resize(520, 420);
    auto *g = new QGridLayout(this);
    MemoBody = new QPlainTextEdit(this);
    MemoBody->setObjectName(smsBedehiText("MemoBody"));
    // The default body uses the name, family and debt placeholders that FillBody replaces per
    // student.
    MemoBody->setPlainText(smsBedehiText("ولي دانش آموز *ن* *ف* مبلغ بدهي شما بابت شهريه  مبلغ *ر* مي باشد") + u'\n'
                           + smsBedehiText("امور مالي مدرسه"));
    g->addWidget(MemoBody, 0, 0, 1, 4);
    g->addWidget(new QLabel(smsBedehiText("*ر* = مبلغ بدهي "), this), 1, 0, 1, 2);
    tlSMSCoding = new QLabel(this);
    tlSMSCoding->setObjectName(smsBedehiText("tlSMSCoding"));
    g->addWidget(tlSMSCoding, 1, 2, 1, 2);
    CheckBox2 = new QCheckBox(smsBedehiText("پيام پيش فرض"), this);
    CheckBox2->setObjectName(smsBedehiText("CheckBox2"));
    cbDefault = new QComboBox(this);
    cbDefault->setObjectName(smsBedehiText("cbDefault"));
    g->addWidget(CheckBox2, 2, 0);
    g->addWidget(cbDefault, 2, 1, 1, 3);
    g->addWidget(new QLabel(smsBedehiText("تاريخ"), this), 3, 0);
    DateEdit1 = new TDateEdit(this);
    DateEdit1->setObjectName(smsBedehiText("DateEdit1"));
    g->addWidget(DateEdit1, 3, 1);
    auto *pick = new QPushButton(smsBedehiText("..."), this);
    pick->setAutoDefault(false);
    connect(pick, &QPushButton::clicked, this, [this] { PickDateForEdit(DateEdit1); });
    g->addWidget(pick, 3, 2);
    g->addWidget(new QLabel(smsBedehiText("ساعت :"), this), 4, 0);
    TimeEdit1 = new TTimeEdit(this);
    TimeEdit1->setObjectName(smsBedehiText("TimeEdit1"));
    g->addWidget(TimeEdit1, 4, 1);
    g->addWidget(new QLabel(smsBedehiText("انتخاب همراه"), this), 5, 0);
    cbChoice = new QComboBox(this);
    cbChoice->setObjectName(smsBedehiText("cbChoice"));
    cbChoice->addItems({smsBedehiText("ولي فعال"), smsBedehiText("خودش "), smsBedehiText("پدر"), smsBedehiText("مادر")});
    cbChoice->setCurrentIndex(0);
    g->addWidget(cbChoice, 5, 1);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(smsBedehiText("Gauge1"));
    g->addWidget(Gauge1, 6, 0, 1, 4);
    BtnSend = new QPushButton(smsBedehiText("ارسال پيام"), this);
    BtnSend->setObjectName(smsBedehiText("BtnSend"));
    BtnSend->setAutoDefault(false);
    g->addWidget(BtnSend, 7, 0);

    // Run once right away so the length and coding label is filled before the first edit, then
    // again on every change.
    auto coding = [this] { tlSMSCoding->setText(SmsLengthInfo(MemoBody->toPlainText())); };
    connect(MemoBody, &QPlainTextEdit::textChanged, this, coding);
    coding();
    connect(CheckBox2, &QCheckBox::clicked, this, &TFrmSalSMSBedehi::CheckBox2Click);
    connect(BtnSend, &QPushButton::clicked, this, &TFrmSalSMSBedehi::BtnSendClick);

    // Without DMSmsMain the default box stays empty. The shared query is closed and reopened so
    // the list reflects its current rows; the destructor closes it again.
    if (DMSmsMain) {
        TDataSet *ds = DMSmsMain->qrDefaultSms;
        ds->close();
        if (ds->open())
            for (int r = 0; r < ds->rowCount(); ++r)
                cbDefault->addItem(ds->value(r, smsBedehiText("SmsName")).toString(), ds->value(r, smsBedehiText("SmsText")));
        cbDefault->setCurrentIndex(cbDefault->count() > 0 ? 0 : -1);
    }
    // Uses the server's clock, not the station's. If the server date comes back invalid, the date
    // and time fields keep their own initial values.
    const QDateTime now = GetServerDate(QSqlDatabase::database());
    if (now.isValid()) {
        DateEdit1->setDateValue(now);
        TimeEdit1->SetValueHour(now.time().hour());
        TimeEdit1->SetValueMin(now.time().minute());
    }
}

TFrmSalSMSBedehi::~TFrmSalSMSBedehi()
{
    if (DMSmsMain)
        DMSmsMain->qrDefaultSms->close();
}

// Replaces the body with the chosen default only when the box is ticked and a default exists;
// unticking leaves the body as it is.
void TFrmSalSMSBedehi::CheckBox2Click()
{
    m_remembered = MemoBody->toPlainText();
    if (CheckBox2->isChecked() && cbDefault->currentIndex() >= 0)
        MemoBody->setPlainText(cbDefault->currentData().toString());
}

QDateTime TFrmSalSMSBedehi::SendMoment() const
{
    bool ok = false;
    const QDateTime day = JalaliStrToDate(DateEdit1->text(), &ok);
    // A date that does not parse, or parses to the zero date, gives an invalid moment, which
    // BtnSendClick reports as an error.
    if (!ok || IsZeroDate(day))
        return QDateTime();
    const QString t = TimeEdit1->text().trimmed();
    // Only the first five characters are read as hours and minutes, so "08:30:15" gives 08:30.
    const QTime time = QTime::fromString(t.left(5), smsBedehiText("HH:mm"));
    if (!time.isValid())
        return QDateTime();
    // Takes only the date part of the parsed day and sets the time from the typed time.
    return QDateTime(day.date(), time);
}

QString TFrmSalSMSBedehi::FillBody(const QString &body, const QString &name, const QString &family,
                                   const QString &debt)
{
    // Every occurrence of a placeholder is replaced, with the values trimmed. For example, "*ن*
    // *ف*: *ر*" with name " Sara ", family "Amini" and debt "1500" gives "Sara Amini: 1500".
    QString text = body.trimmed();
    text.replace(smsBedehiText("*ن*"), name.trimmed());
    text.replace(smsBedehiText("*ف*"), family.trimmed());
    text.replace(smsBedehiText("*ر*"), debt.trimmed());
    return text;
}

TFrmSalSMSBedehi::Result TFrmSalSMSBedehi::SendDebtSms(const QList<int> &students, const QString &body, int choice,
                                                      const QDateTime &when)
{
    Result result;
    // The moment first: a sending that cannot be dated writes nothing at all.
    if (!when.isValid() || IsZeroDate(when)) {
        result.error = smsBedehiText("invalid send moment");
        return result;
    }
    // All reads and writes use the default connection, so the one transaction covers the group row
    // and the queued rows.
    QSqlDatabase db = QSqlDatabase::database();
    QString line;
    {
        // The sending line is the lowest SMSNumber, trimmed; with no rows the line stays empty and
        // is queued as such.
        QSqlQuery q(smsBedehiText("SELECT btrim(SMSNumber) FROM Sms_SmsNumber ORDER BY SMSNumber LIMIT 1"), db);
        if (q.next())
            line = q.value(0).toString();
    }
    const QString text = body.trimmed();
    // With a placeholder in the body every text differs per student, so the rows are not tied to
    // the group row (SMSGroupRef stays unset).
    const bool perStudent = text.contains(smsBedehiText("*ن*")) || text.contains(smsBedehiText("*ف*")) || text.contains(smsBedehiText("*ع*"))
                            || text.contains(smsBedehiText("*ر*"));
    static const TSmsNumberKind kinds[] = {nkActiveParent, nkOwn, nkFather, nkMother};
    // The box index is clamped: -1 (no selection) picks the active parent, and anything above 3
    // picks the mother.
    const TSmsNumberKind kind = kinds[qBound(0, choice, 3)];

    if (!db.transaction()) {
        result.error = db.lastError().text();
        return result;
    }
    // Resetting the result drops counts and the group id from work that the rollback undid.
    auto fail = [&](const QString &error) {
        db.rollback();
        result = Result();
        result.error = error;
        return result;
    };
    QSqlQuery grp(db);
    // RETURNING hands back the new group's id in the same round trip; the group carries the send
    // moment and the queue user.
    grp.prepare(smsBedehiText("INSERT INTO Sms_SMSGroup (GrpSmsName, SendDate, User_Ref) VALUES (?, ?, ?) RETURNING GrpSms_Id"));
    grp.addBindValue(smsBedehiText(kLabel));
    grp.addBindValue(when);
    grp.addBindValue(TDMSmsMain::QueueUserId());
    if (!grp.exec() || !grp.next())
        return fail(grp.lastError().text());
    result.group = grp.value(0).toInt();

    QStringList list;
    for (int id : students)
        list << QString::number(id);
    QSqlQuery q(db);
    // The inner join to Sal_Bedehi keeps only students on the debtors list, and PersonType = 0
    // narrows further. array_position returns rows in the order of the given list. trim_scale
    // drops trailing zeros, so a debt of 1500.00 reads as 1500. Both placeholders take the same
    // array text.
    q.prepare(smsBedehiText("SELECT s.Student_Id, s.Name, s.Family, s.Mobile, s.FatherMobile, s.ModerMobile, s.ActiveYet,"
                "       trim_scale(b.BedehiCol)::text"
                "  FROM Ans_Student s JOIN Sal_Bedehi b ON b.Student_ID = s.Student_Id"
                " WHERE s.PersonType = 0 AND s.Student_Id = ANY (CAST(? AS integer[]))"
                " ORDER BY array_position(CAST(? AS integer[]), s.Student_Id)"));
    const QString array = u'{' + list.join(u',') + u'}';
    q.addBindValue(array);
    q.addBindValue(array);
    if (!q.exec())
        return fail(q.lastError().text());
    // Counts students returned, whether or not they get a text, for the skipped total.
    int found = 0;
    QList<TSmsQueueRow> rows;
    while (q.next()) {
        ++found;
        const TSmsNumberChoice number =
            TDMSmsMain::ChooseNumber(kind, q.value(3), q.value(4), q.value(5), q.value(6));
        // A student without a number of the chosen kind is counted as skipped and gets no row.
        if (number.isEmpty()) {
            ++result.skipped;
            continue;
        }
        TSmsQueueRow row;
        row.StudentRef = q.value(0);
        row.Label = smsBedehiText(kLabel);
        row.Msg = FillBody(text, q.value(1).toString(), q.value(2).toString(), q.value(7).toString());
        row.Phone = number.Number;
        row.ActiveYet = number.ActiveYet;
        row.AutoSendDate = when;
        row.SendPriority = 0;
        row.TryMax = 2;
        row.Flash = 1;
        row.IsNeedDelivery = 1;
        row.SMSNumber = line;
        if (!perStudent)
            row.SMSGroupRef = result.group;
        rows << row;
    }
    QString error;
    // A negative count means the queue call failed; its error text rolls the whole sending back.
    result.queued = DMSmsMain->QueueSmsRows(rows, drNone, &error);
    if (result.queued < 0)
        return fail(error);
    // For example, 10 students handed over, 8 found and 1 without a number gives 1 + (10 − 8) = 3
    // skipped.
    result.skipped += students.size() - found;   // not (or no longer) in this station's list
    if (!db.commit())
        return fail(db.lastError().text());
    result.ok = true;
    return result;
}

void TFrmSalSMSBedehi::BtnSendClick()
{
    const QDateTime when = SendMoment();
    // Nothing is queued when the date or time is not valid.
    if (!when.isValid()) {
        MessageDlgPersian(QString(), smsBedehiText("خطا در انجام عمليات"), mbOK, mtError);
        return;
    }
    TKvpBusy busy(this);
    busy.setAnimationFile(smsBedehiText("DataLR.avi"));
    busy.setMessage1(smsBedehiText("لطفا صبر كنيد ..."));
    busy.setMinDuration(100);
    busy.show();
    // A 0-to-0 range shows a busy bar. Processing events without user input paints it and the busy
    // window before the blocking call.
    Gauge1->setRange(0, 0);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const Result r = SendDebtSms(Students, MemoBody->toPlainText(), cbChoice->currentIndex(), when);
    Gauge1->setRange(0, 1);
    // Ends with a full bar on success and an empty one on failure.
    Gauge1->setValue(r.ok ? 1 : 0);
    busy.close();
    if (!r.ok) {
        // The detailed database error goes to the log; the user sees only the general message.
        qWarning().noquote() << "debt SMS:" << r.error;
        MessageDlgPersian(QString(), smsBedehiText("خطا در انجام عمليات"), mbOK, mtError);
        return;
    }
    QString message = smsBedehiText("پيامک به سرور منتقل گرديد");
    // The skipped count is added only when some students received no text.
    if (r.skipped > 0)
        message += u'\n' + smsBedehiText("تعداد دانش آموزان بدون شماره همراه : ") + QString::number(r.skipped);
    MessageDlgPersian(QString(), message, mbOK, mtInformation);
}
