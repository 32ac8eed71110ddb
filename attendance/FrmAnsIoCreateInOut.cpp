/*
 * Edits one Ans_IO row. LoadPunch fills the read-only member labels and the date, time and
 * entry/exit boxes from the punch. Save checks the date and time, writes them back with the type
 * and the user-change mark, and leaves the dialog open. Save writes to the Io_Id that LoadPunch
 * stored, so a load must succeed first. The dialog is not deleted on close, so whoever opens it
 * deletes it.
 */
#include "FrmAnsIoCreateInOut.h"

#include "AttendanceTools.h"
#include "DateEdit.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmAnsIoCreateInOut::TFrmAnsIoCreateInOut(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsIoCreateInOut"));
    setWindowTitle(QStringLiteral("تغييــــر"));
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_DeleteOnClose, false);

    lbName = new QLabel(this);
    lbFamily = new QLabel(this);
    lbCode = new QLabel(this);
    lbKart = new QLabel(this);
    edDate = new TDateEdit(this);
    edDate->setObjectName(QStringLiteral("edDate"));
    edTime = new TTimeEdit(this);
    edTime->setObjectName(QStringLiteral("edTime"));
    cbType = new QComboBox(this);
    // Index 0 is entry and 1 is exit; Save stores index + 1, so entry is Type 1 and exit Type 2.
    cbType->addItems({QStringLiteral("ورود"), QStringLiteral("خروج")});

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("نام :"), lbName);
    form->addRow(QStringLiteral("نام خانوادگي :"), lbFamily);
    form->addRow(QStringLiteral("كد عضويت :"), lbCode);
    form->addRow(QStringLiteral("شماره كارت :"), lbKart);
    form->addRow(QStringLiteral("تاريخ :"), edDate);
    form->addRow(QStringLiteral("ساعت :"), edTime);
    form->addRow(QStringLiteral("وضعيت :"), cbType);

    btnSave = new QPushButton(QStringLiteral("ثبت"), this);
    btnCancel = new QPushButton(QStringLiteral("انصراف"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmAnsIoCreateInOut::LoadPunch(int ioId)
{
    QSqlQuery q;
    // The LEFT JOIN keeps a punch whose member row is missing; its member labels are then filled
    // from NULL values.
    q.prepare(QStringLiteral("SELECT s.Name, s.Family, s.Code, s.KartNumber, io.xDate, io.xTime, io.Type"
                             "  FROM Ans_IO io LEFT JOIN Ans_Student s ON s.Student_Id = io.Student_Ref"
                             " WHERE io.Io_Id = :id"));
    q.bindValue(QStringLiteral(":id"), ioId);
    // m_ioId changes only once the punch is found, so a failed load keeps the earlier punch.
    if (!q.exec() || !q.next())
        return false;
    m_ioId = ioId;
    lbName->setText(q.value(0).toString().trimmed());
    lbFamily->setText(q.value(1).toString().trimmed());
    lbCode->setText(MemberCodeText(q.value(2)));
    lbKart->setText(q.value(3).toString().trimmed());
    edDate->setText(q.value(4).toString().trimmed());
    edTime->setText(q.value(5).toString().trimmed());
    // Type 2 shows as exit; any other value, NULL included, shows as entry.
    cbType->setCurrentIndex(q.value(6).toInt() == 2 ? 1 : 0);
    return true;
}

bool TFrmAnsIoCreateInOut::Save()
{
    // Punch dates compare as text with every other date of the attendance
    // tables, so only a real ten-character date and an HH:MM time go in.
    QString date = edDate->text();
    // The date box text may carry right-to-left marks; they are removed before the date is checked
    // and stored.
    date.remove(RightToLeftMark);
    date = date.trimmed();
    if (!IsValidJalaliDate(date)) {
        MessageDlgPersian(QString(), QStringLiteral("تاريخ وارد شده صحيح نمي باشد."), mbOK, mtWarning);
        return false;
    }
    const std::optional<int> minutes = HMToMinute(edTime->text());
    if (!minutes) {
        MessageDlgPersian(QString(), QStringLiteral("ساعت وارد شده صحيح نمي باشد."), mbOK, mtWarning);
        return false;
    }
    // The time is rebuilt with zero padding: " 8:05" gives 485 minutes and is stored as "08:05".
    const QString time = QStringLiteral("%1:%2").arg(*minutes / 60, 2, 10, QLatin1Char('0'))
                             .arg(*minutes % 60, 2, 10, QLatin1Char('0'));
    QSqlQuery q;
    q.prepare(QStringLiteral("UPDATE Ans_IO SET xDate = :Ar_xDate, xTime = :Ar_xTime, Type = :Ar_Type,"
                             " xDelete = :Ar_xDelete WHERE Io_Id = :Ar_IOID"));
    q.bindValue(QStringLiteral(":Ar_xDate"), date);
    q.bindValue(QStringLiteral(":Ar_xTime"), time);
    q.bindValue(QStringLiteral(":Ar_Type"), cbType->currentIndex() + 1);
    // xDelete 2 marks the punch as changed by a user. The punch list paints such rows yellow and
    // will not delete them.
    q.bindValue(QStringLiteral(":Ar_xDelete"), 2);
    q.bindValue(QStringLiteral(":Ar_IOID"), m_ioId);
    if (!q.exec()) {
        ShowSaveError(q.lastError().text());
        return false;
    }
    // The box then shows the time in the form it was stored.
    edTime->setText(time);
    MessageDlgPersian(QString(), QStringLiteral("اطلاعات تغيير يافت"), mbOK, mtInformation);
    return true;
}
