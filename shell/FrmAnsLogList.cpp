/*
 * Lists the audit log through the shared qrLog data set, filtered by a date and time range and,
 * optionally, by one login. FormShow saves qrLog's SQL text, fills the person list and sets the
 * range to today from 00:01 to 23:59. ApplyLogFilter rebuilds the query from that saved text on
 * every change of the search controls. FormClose puts the saved text back. m_shown keeps the
 * filter from running before FormShow has filled the controls.
 */
#include "FrmAnsLogList.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SqlCommand.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

TFrmAnsLogList::TFrmAnsLogList(QWidget *parent)
    : TFrmList(parent)
{
    setObjectName(QStringLiteral("FrmAnsLogList"));
    setWindowTitle(QStringLiteral("گزارش عملكرد سيستم"));
    HelpPage = QStringLiteral("Access_Log.html");
    resize(900, 560);
    setListQuery(DMAnsMain->qrLog);
    setGridColumns({QStringLiteral("Selected"), QStringLiteral("EmpNameFamily"), QStringLiteral("StationName"),
                    QStringLiteral("IP"), QStringLiteral("XDescLog"), QStringLiteral("LogDate"), QStringLiteral("LogTime")},
                   {QStringLiteral("عمليات"), QStringLiteral("نام و نام خانوادگي"), QStringLiteral("نام دستگاه"),
                    QStringLiteral("كد دستگاه"), QStringLiteral("شرح عملكرد"), QStringLiteral("تاريخ"),
                    QStringLiteral("ساعت")},
                   {7, 16, 11, 13, 56, 13, 6});
    DMAnsMain->InstallFieldTexts(gridModel());
    cmOneDel->setSql({QStringLiteral("DELETE FROM Ans_Log WHERE Log_Id = :Ar_Log_Id")});
    KeyFieldName = QStringLiteral("Log_ID");
    // Rows are read-only here: insert and edit are switched off, and their overrides do nothing.
    NInsert->setEnabled(false);
    NEdit->setEnabled(false);

    auto *top = static_cast<QHBoxLayout *>(pnlTopSrch->layout());
    // Creates a date edit and its "..." picker button; the button's object name is the date's name
    // with a "btn" prefix, for example btnDateAz.
    auto dateBox = [this](const char *name, TDateEdit **edit, QPushButton **button) {
        *edit = new TDateEdit(pnlTopSrch);
        (*edit)->setObjectName(QString::fromLatin1(name));
        *button = new QPushButton(QStringLiteral("..."), pnlTopSrch);
        (*button)->setObjectName(QStringLiteral("btn") + QString::fromLatin1(name));
        (*button)->setFixedWidth(28);
        (*button)->setAutoDefault(false);
    };
    dateBox("DateAz", &DateAz, &btnDateAz);
    dateBox("DateTa", &DateTa, &btnDateTa);
    TimeAz = new TTimeEdit(pnlTopSrch);
    TimeAz->setObjectName(QStringLiteral("TimeAz"));
    TimeTa = new TTimeEdit(pnlTopSrch);
    TimeTa->setObjectName(QStringLiteral("TimeTa"));
    auto *users = new QGroupBox(QStringLiteral("انتخاب كاربر"), pnlTopSrch);
    cbAllUsers = new QCheckBox(QStringLiteral("تمامي كاربران"), users);
    cbAllUsers->setObjectName(QStringLiteral("cbAllUsers"));
    cbAllUsers->setChecked(true);
    cbUser = new QComboBox(users);
    cbUser->setObjectName(QStringLiteral("cbUser"));
    cbUser->setMinimumWidth(160);
    cbUser->setEnabled(false);
    auto *userRow = new QHBoxLayout(users);
    userRow->addWidget(cbAllUsers);
    userRow->addWidget(cbUser);
    // Position 0 of the top panel's layout keeps what it already holds; the new widgets go in
    // after it, in this order.
    int at = 1;
    for (QWidget *w : std::initializer_list<QWidget *>{
             new QLabel(QStringLiteral("از تاريخ:"), pnlTopSrch), DateAz, btnDateAz,
             new QLabel(QStringLiteral("تا تاريخ:"), pnlTopSrch), DateTa, btnDateTa,
             new QLabel(QStringLiteral("از ساعت"), pnlTopSrch), TimeAz,
             new QLabel(QStringLiteral("از ساعت"), pnlTopSrch), TimeTa, users})
        top->insertWidget(at++, w);

    connect(btnDateAz, &QPushButton::clicked, this, [this] { PickDateForEdit(DateAz); ApplyLogFilter(); });
    connect(btnDateTa, &QPushButton::clicked, this, [this] { PickDateForEdit(DateTa); ApplyLogFilter(); });
    connect(DateAz, &TDateEdit::changed, this, &TFrmAnsLogList::ApplyLogFilter);
    connect(DateTa, &TDateEdit::changed, this, &TFrmAnsLogList::ApplyLogFilter);
    connect(TimeAz, &QLineEdit::textChanged, this, &TFrmAnsLogList::ApplyLogFilter);
    connect(TimeTa, &QLineEdit::textChanged, this, &TFrmAnsLogList::ApplyLogFilter);
    // Unchecking the all-users box enables the person box and at once narrows the list to the
    // person already selected.
    connect(cbAllUsers, &QCheckBox::toggled, this, [this](bool all) {
        cbUser->setEnabled(!all);
        ApplyLogFilter();
    });
    connect(cbUser, &QComboBox::currentIndexChanged, this, &TFrmAnsLogList::ApplyLogFilter);
}

void TFrmAnsLogList::FormShow()
{
    TDataSet *qr = DMAnsMain->qrLog;
    qr->close();
    // The text is saved after close and before any filter is applied, so it holds none of this
    // form's conditions; m_kept tells FormClose there is something to restore.
    m_keptSql = qr->sqlText();
    m_kept = true;
    // The persons of the school with their logins, by name.
    {
        // Without the blocker, clear() and each addItem() would fire currentIndexChanged and run
        // the filter on a half-filled list.
        const QSignalBlocker block(cbUser);
        cbUser->clear();
        QSqlQuery q;
        // Gives one row per person of the current centre. The LEFT JOIN gives a null User_Id to a
        // person without a login, and min() picks one login when a person has several user rows
        // with UserOrGrp 0 or null.
        q.prepare(QStringLiteral("SELECT p.EmpName || ' ' || p.EmpFamily, u.User_Id FROM Prs_Employment p"
                                 "  LEFT JOIN (SELECT Employment_Ref, min(User_id) AS User_Id FROM Lev_User"
                                 "              WHERE COALESCE(UserOrGrp, 0) = 0 GROUP BY Employment_Ref) u"
                                 "    ON u.Employment_Ref = p.Employment_Id"
                                 " WHERE p.Center_Ref = ? ORDER BY 1"));
        q.addBindValue(LoginContext().CenterId);
        // A failed query leaves the list empty and shows no message.
        if (q.exec())
            while (q.next())
                cbUser->addItem(q.value(0).toString(), q.value(1));
    }
    const QDateTime today = GetServerDate(QSqlDatabase::database());
    {
        // Blocked so that setting the range does not run the filter four times; the single call
        // after m_shown is set applies it.
        const QSignalBlocker b1(DateAz), b2(DateTa), b3(TimeAz), b4(TimeTa);
        DateAz->setDateValue(today);
        DateTa->setDateValue(today);
        TimeAz->SetValueHour(0);
        TimeAz->SetValueMin(1);
        TimeTa->SetValueHour(23);
        TimeTa->SetValueMin(59);
    }
    m_shown = true;
    ApplyLogFilter();
    TFrmList::FormShow();
}

void TFrmAnsLogList::FormClose()
{
    TFrmList::FormClose();
    if (m_kept) {
        DMAnsMain->qrLog->close();
        DMAnsMain->qrLog->setSqlText(m_keptSql);
    }
}

void TFrmAnsLogList::ApplyLogFilter()
{
    if (!m_shown)
        return;
    TDataSet *qr = DMAnsMain->qrLog;
    qr->close();
    // Starting again from the saved text keeps conditions from piling up across calls.
    qr->setSqlText(m_keptSql);
    // A person without a login narrows nothing: every user's rows show.
    const QVariant login = cbAllUsers->isChecked() || cbUser->currentIndex() < 0 ? QVariant() : cbUser->currentData();
    if (!login.isNull()) {
        AddWhereCondition(qr, QStringLiteral("User_Ref = :Ar_User_Ref"), QStringLiteral("AND"));
        qr->setParam(QStringLiteral("Ar_User_Ref"), login.toInt());
    }
    AddWhereCondition(qr, QStringLiteral("LogDate Between :Ar_DateAz And :Ar_DateTa"), QStringLiteral("AND"));
    auto at = [](const TDateEdit *date, const TTimeEdit *time) {
        const int hour = time->ValueHour();
        // An hour of 24 or more is taken as the end of the day, 23:59:59.999; otherwise the
        // seconds are zero, so date X with TimeTa at 23:59 gives the upper bound X 23:59:00.
        const QTime t = hour >= 24 ? QTime(23, 59, 59, 999) : QTime(hour, time->ValueMin());
        return QDateTime(date->dateValue().date(), t);
    };
    qr->setParam(QStringLiteral("Ar_DateAz"), at(DateAz, TimeAz));
    qr->setParam(QStringLiteral("Ar_DateTa"), at(DateTa, TimeTa));
    if (!qr->open())
        MessageDlgPersian(QString(), QStringLiteral("اشكال در باز كردن فرم"), mbOK, mtError);
}
