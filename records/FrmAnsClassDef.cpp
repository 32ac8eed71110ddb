/*
 * Edits one class of DMAnsMain->qrClassList. The name and score type are bound fields. The two
 * call hours live in unbound TTimeEdit widgets. They are filled from CallTimeAz and CallTimeTa on
 * show, or set to 00:01 and 23:59 for a new row. On save they are written back as date-times on
 * 1899-12-30, along with the trimmed name and Paye_Ref from the current grade of qrPayeList.
 */
#include "FrmAnsClassDef.h"

#include "AnsMainDM.h"
#include "DBRadioGroup.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Times of day are stored on the day 1899-12-30.
QDateTime timeOfDay(const QTime &t)
{
    // For example, 08:30 becomes 1899-12-30 08:30.
    return QDateTime(QDate(1899, 12, 30), t);
}
}

TFrmAnsClassDef::TFrmAnsClassDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsClassDef"));
    setWindowTitle(QStringLiteral("ورود اطلاعات كلاس"));
    HelpPage = QStringLiteral("Paye_Class.html");
    TDataSet *qr = DMAnsMain->qrClassList;
    setControlQuery(qr);
    m_binder = new TDataBinder(qr, this);

    edClassName = new TKvpDBEdit(ClientPanel);
    edClassName->setObjectName(QStringLiteral("edClassName"));
    edClassName->setMinimumWidth(240);
    m_binder->bind(edClassName, QStringLiteral("ClassName"));

    auto *hours = new QGroupBox(QStringLiteral("ساعات تماس تلفن گويا :"), ClientPanel);
    TimeEdit1 = new TTimeEdit(hours);
    TimeEdit1->setObjectName(QStringLiteral("TimeEdit1"));
    TimeEdit2 = new TTimeEdit(hours);
    TimeEdit2->setObjectName(QStringLiteral("TimeEdit2"));
    for (TTimeEdit *t : {TimeEdit1, TimeEdit2}) {
        t->setLayoutDirection(Qt::LeftToRight);
        t->setFixedWidth(70);
    }
    auto *h = new QHBoxLayout(hours);
    h->addWidget(new QLabel(QStringLiteral("از ساعت :"), hours));
    h->addWidget(TimeEdit1);
    h->addSpacing(16);
    h->addWidget(new QLabel(QStringLiteral("تا ساعت :"), hours));
    h->addWidget(TimeEdit2);
    h->addStretch();

    rgScoreType = new TDBRadioGroup(QStringLiteral("نحوه ارزشيابي"),
                                    {QStringLiteral("نمره"), QStringLiteral("توصيفي")}, 2, ClientPanel);
    rgScoreType->setObjectName(QStringLiteral("rgScoreType"));
    m_binder->bind(rgScoreType, QStringLiteral("ScoreType"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("نام كلاس :"), edClassName);
    auto *v = new QVBoxLayout(ClientPanel);
    v->addLayout(form);
    v->addWidget(hours);
    v->addWidget(rgScoreType);
    v->addStretch();
}

void TFrmAnsClassDef::setHours(const QTime &from, const QTime &to)
{
    // Only hour and minute are carried, so any seconds in a stored time are dropped.
    TimeEdit1->SetValueHour(from.hour());
    TimeEdit1->SetValueMin(from.minute());
    TimeEdit2->SetValueHour(to.hour());
    TimeEdit2->SetValueMin(to.minute());
}

void TFrmAnsClassDef::FormShow()
{
    TFrmListMain::FormShow();
    TDataSet *qr = controlQuery();
    if (qr->state() == TDataSet::Insert) {
        // A new class is served all day, from 00:01 to 23:59.
        setHours(QTime(0, 1), QTime(23, 59));
    } else if (qr->isActive() && qr->currentRow() >= 0) {
        setHours(qr->value(QStringLiteral("CallTimeAz")).toDateTime().time(),
                 qr->value(QStringLiteral("CallTimeTa")).toDateTime().time());
    }
    edClassName->setFocus();
}

void TFrmAnsClassDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    TDataSet *qr = controlQuery();
    if (qr->state() != TDataSet::Insert)
        return;
    setHours(QTime(0, 1), QTime(23, 59));
    // A new class starts on the first evaluation choice; this happens only after New, not on show.
    qr->setValue(QStringLiteral("ScoreType"), 0);
    edClassName->setFocus();
}

bool TFrmAnsClassDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    if (qr->isActive() && qr->currentRow() >= 0) {
        // Both times are parsed with TDMAnsMain::TimeFormat. An invalid one stops the save before
        // anything is written, and the first edit is checked first.
        const QTime from = QTime::fromString(TimeEdit1->text(), TDMAnsMain::TimeFormat());
        const QTime to = QTime::fromString(TimeEdit2->text(), TDMAnsMain::TimeFormat());
        // 24:00 is no time of day to store.
        for (const TTimeEdit *t : {TimeEdit1, TimeEdit2})
            if (!QTime::fromString(t->text(), TDMAnsMain::TimeFormat()).isValid()) {
                MessageDlgPersian(QString(), QStringLiteral("ساعت وارد شده معتبر نمي باشد : ") + t->text(), mbOK,
                                  mtError);
                return false;
            }
        // The query is put into edit mode so the values below can be set on a browsed row.
        if (qr->state() == TDataSet::Browse)
            qr->edit();
        qr->setValue(QStringLiteral("CallTimeAz"), timeOfDay(from));
        qr->setValue(QStringLiteral("CallTimeTa"), timeOfDay(to));
        // The trimmed name overwrites what the binder wrote.
        qr->setValue(QStringLiteral("ClassName"), edClassName->text().trimmed());
        TDataSet *grades = DMAnsMain->qrPayeList;
        // With no current grade, Paye_Ref keeps whatever value the row has.
        if (grades->isActive() && grades->currentRow() >= 0)
            qr->setValue(QStringLiteral("Paye_Ref"), grades->value(QStringLiteral("Paye_Id")));
    }
    // With no current row, the base save still runs, without the values above.
    return TFrmListMain::BtnSaveClick();
}
