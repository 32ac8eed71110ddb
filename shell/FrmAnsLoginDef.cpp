/*
 * Edits the login row in qrUser. The name and password go through a data binder; the admin flag,
 * the school-year choice, the daily time window and the validity date go through plain controls
 * that FormShow fills from the row and BtnSaveClick writes back. editRow puts qrUser into append
 * or edit mode, and every write path calls it first. FormClose throws away unsaved changes in
 * qrUser and qrPersonelList and closes qrUser.
 */
#include "FrmAnsLoginDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlDatabase>

namespace {
// A time of day as the table keeps it: on the day zero.
QDateTime loginDefTimeOnDayZero(int hour, int minute)
{
    // An hour of 24 or more is clamped to 23:59, because QTime rejects hour 24.
    if (hour >= 24) { hour = 23; minute = 59; }
    return QDateTime(ZeroDate(), QTime(hour, minute));
}
}

TFrmAnsLoginDef::TFrmAnsLoginDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsLoginDef"));
    setWindowTitle(QStringLiteral("ورود اطلاعات كلمه عبور كاربران"));
    HelpPage = QStringLiteral("Access_PassDef.html");
    setControlQuery(DMAnsMain->qrUser);
    m_binder = new TDataBinder(DMAnsMain->qrUser, this);
    // There is no new button: editRow appends a row when qrUser is empty, so a person without a
    // login gets one on the first save.
    BtnNew->hide();

    auto *form = new QFormLayout(ClientPanel);
    edUserLogName = new TKvpDBEdit(ClientPanel);
    edUserLogName->setObjectName(QStringLiteral("edUserLogName"));
    edUserLogName->setMinimumWidth(200);
    edUserPass = new TKvpDBEdit(ClientPanel);
    edUserPass->setObjectName(QStringLiteral("edUserPass"));
    form->addRow(QStringLiteral("نام كاربري :"), edUserLogName);
    form->addRow(QStringLiteral("كلمه عبور :"), edUserPass);
    m_binder->bind(edUserLogName, QStringLiteral("UserLogName"));
    m_binder->bind(edUserPass, QStringLiteral("UserPass"));
    cbAdmin = new QCheckBox(QStringLiteral("مدير سيستم"), ClientPanel);
    cbAdmin->setObjectName(QStringLiteral("cbAdmin"));
    cbYearForm = new QCheckBox(QStringLiteral("نمايش فرم انتخاب سال تحصيلي"), ClientPanel);
    cbYearForm->setObjectName(QStringLiteral("cbYearForm"));
    cbYearForm->setToolTip(QStringLiteral("ورد خودكار به اطلاعات بالاترين سال تحصيلي"));
    form->addRow(QString(), cbAdmin);
    form->addRow(QString(), cbYearForm);

    auto *valid = new QGroupBox(QStringLiteral("تنظيم اعتبار"), ClientPanel);
    auto *validForm = new QFormLayout(valid);
    TimeAz = new TTimeEdit(valid);
    TimeAz->setObjectName(QStringLiteral("TimeAz"));
    TimeTa = new TTimeEdit(valid);
    TimeTa->setObjectName(QStringLiteral("TimeTa"));
    DateEdit1 = new TDateEdit(valid);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    btnDate = new QPushButton(QStringLiteral("..."), valid);
    btnDate->setObjectName(QStringLiteral("btnDate"));
    btnDate->setFixedWidth(28);
    btnDate->setAutoDefault(false);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(DateEdit1);
    dateRow->addWidget(btnDate);
    validForm->addRow(QStringLiteral("ازساعت :"), TimeAz);
    validForm->addRow(QStringLiteral("تا ساعت :"), TimeTa);
    validForm->addRow(QStringLiteral("تاريخ پايان اعتبار :"), dateRow);
    form->addRow(valid);

    connect(btnDate, &QPushButton::clicked, this, [this] { PickDateForEdit(DateEdit1); });
    connect(DateEdit1, &TDateEdit::changed, this, &TFrmAnsLoginDef::DateEdit1Change);
    // The touched flags record that the user clicked the box, so BtnSaveClick writes it on a new
    // row; an untouched box leaves the new row with the column's default.
    connect(cbYearForm, &QCheckBox::clicked, this, [this] { m_yearFormTouched = true; editRow(); });
    connect(cbAdmin, &QCheckBox::clicked, this, [this] { m_adminTouched = true; editRow(); });
}

void TFrmAnsLoginDef::editRow()
{
    TDataSet *qr = DMAnsMain->qrUser;
    // Does nothing on a closed data set, so a signal that fires before FormShow opens qrUser
    // writes nothing.
    if (!qr->isActive())
        return;
    // An empty result means the person has no login yet, so a row is appended; a row already in
    // insert or edit mode is left as it is.
    if (qr->isEmpty())
        qr->append();
    else if (qr->state() == TDataSet::Browse)
        qr->edit();
    m_binder->refresh();
}

void TFrmAnsLoginDef::FormShow()
{
    TFrmListMain::FormShow();
    TDataSet *qr = DMAnsMain->qrUser;
    qr->close();
    if (!qr->open()) {
        MessageDlgPersian(QString(), QStringLiteral("اشكال در باز كردن فرم"), mbOK, mtError);
        return;
    }
    const bool has = !qr->isEmpty();
    const QDateTime from = has ? qr->value(QStringLiteral("LogTimeFrom")).toDateTime() : QDateTime();
    const QDateTime to = has ? qr->value(QStringLiteral("LogTimeTo")).toDateTime() : QDateTime();
    // A from-time that is null or on the zero date counts as unset, and the default window 00:01
    // to 23:59 is shown; the to-time is used only when the from-time is set.
    if (!from.isNull() && !IsZeroDate(from)) {
        TimeAz->SetValueHour(from.time().hour());
        TimeAz->SetValueMin(from.time().minute());
        TimeTa->SetValueHour(to.time().hour());
        TimeTa->SetValueMin(to.time().minute());
    } else {
        TimeAz->SetValueHour(0);
        TimeAz->SetValueMin(1);
        TimeTa->SetValueHour(23);
        TimeTa->SetValueMin(59);
    }
    cbAdmin->setChecked(has && qr->value(QStringLiteral("Admin")).toInt() == 1);
    // A new login takes the column's default, which lets the user choose.
    cbYearForm->setChecked(!has || qr->value(QStringLiteral("YearForm")).isNull()
                           || qr->value(QStringLiteral("YearForm")).toInt() == 1);
    const QDateTime until = has ? qr->value(QStringLiteral("ValidLogDate")).toDateTime() : QDateTime();
    QDateTime shown = until;
    // With no validity date the form shows the server's today plus 1000 days, at midnight.
    if (until.isNull() || IsZeroDate(until))
        shown = QDateTime(GetServerDate(QSqlDatabase::database()).date().addDays(1000), QTime(0, 0));
    // Showing the date writes it into the row, as typing would.
    DateEdit1->setDateValue(shown);
    // Goes through editRow, so even a form nobody touches has a pending change in qrUser.
    DateEdit1Change();
    edUserLogName->setFocus();
}

void TFrmAnsLoginDef::DateEdit1Change()
{
    TDataSet *qr = DMAnsMain->qrUser;
    if (!qr->isActive())
        return;
    editRow();
    const QDateTime d = DateEdit1->dateValue();
    qr->setValue(QStringLiteral("ValidLogDate"), d.isNull() ? QVariant() : QVariant(QDateTime(d.date(), QTime(0, 0))));
}

bool TFrmAnsLoginDef::BtnSaveClick()
{
    TDataSet *qr = DMAnsMain->qrUser;
    if (!qr->isActive()) {
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return false;
    }
    // editRow runs first, so a person without a login has a new row before its fields are set.
    editRow();
    const QString name = edUserLogName->text().trimmed();
    // An empty name is no login: it could never be typed at the login window.
    if (name.isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return false;
    }
    qr->setValue(QStringLiteral("UserLogName"), name);
    qr->setValue(QStringLiteral("UserPass"), edUserPass->text().trimmed());
    // Ties the login to the current person of qrPersonelList.
    qr->setValue(QStringLiteral("Employment_Ref"), DMAnsMain->qrPersonelList->value(QStringLiteral("Employment_Id")));
    qr->setValue(QStringLiteral("LogTimeFrom"), loginDefTimeOnDayZero(TimeAz->ValueHour(), TimeAz->ValueMin()));
    qr->setValue(QStringLiteral("LogTimeTo"), loginDefTimeOnDayZero(TimeTa->ValueHour(), TimeTa->ValueMin()));
    const QDateTime d = DateEdit1->dateValue();
    // Unlike DateEdit1Change, this also saves a zero date as null.
    qr->setValue(QStringLiteral("ValidLogDate"), d.isNull() || IsZeroDate(d) ? QVariant() : QVariant(QDateTime(d.date(), QTime(0, 0))));
    // Admin and YearForm are always written on an existing row. On a new row they are written only
    // when their box was clicked; otherwise the new row keeps the column defaults.
    const bool existing = qr->rowStatus(qr->currentRow()) != TDataSet::Inserted;
    if (existing || m_adminTouched)
        qr->setValue(QStringLiteral("Admin"), cbAdmin->isChecked() ? 1 : 0);
    if (existing || m_yearFormTouched)
        qr->setValue(QStringLiteral("YearForm"), cbYearForm->isChecked() ? 1 : 0);
    return TFrmListMain::BtnSaveClick();
}

void TFrmAnsLoginDef::FormClose()
{
    TFrmListMain::FormClose();
    // cancelUpdates drops anything not saved, including the validity date that FormShow wrote.
    DMAnsMain->qrUser->cancelUpdates();
    DMAnsMain->qrUser->close();
    DMAnsMain->qrPersonelList->cancelUpdates();
}
