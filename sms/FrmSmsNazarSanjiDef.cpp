/*
 * Edits one contest or poll row of DMSmsMain->qrElection. The name, answer, answer type, length
 * limits and the four option/title pairs are bound through a TDataBinder. The two periods live in
 * separate date and time editors: showRow fills them from DateAz and DateTa, and BtnSaveClick
 * merges them back. FormShow and BtnNewClick both call the base first and then showRow, which also
 * seeds defaults for a row in Insert state. Saving checks the name and period, writes the period
 * and the type given by the current tab, and clears the other kind's fields. It then lets
 * TFrmListMain save and refreshes the binder.
 */
#include "FrmSmsNazarSanjiDef.h"

#include "DMSmsMain.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "KvpDBEdit.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"
#include "TimeEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>


TFrmSmsNazarSanjiDef::TFrmSmsNazarSanjiDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmSmsNazarSanjiDef"));
    setWindowTitle(QStringLiteral("مسابقه و نظر سنجي"));
    HelpPage = QStringLiteral("SMS_Election.html");
    setControlQuery(DMSmsMain->qrElection);
    m_binder = new TDataBinder(DMSmsMain->qrElection, this);
    auto *box = new QVBoxLayout(ClientPanel);

    auto *common = new QFormLayout;
    edElectionName = new TKvpDBEdit(ClientPanel);
    edElectionName->setObjectName(QStringLiteral("edElectionName"));
    edElectionName->setMaxLength(50);
    common->addRow(QStringLiteral("نـــام :"), edElectionName);
    // Builds one period row (date editor, picker button, hour/minute editor) and hands the new
    // editors back through the reference parameters. The name gives the object-name suffix, so
    // "Az" makes edDateAz and edTimeAz.
    auto periodRow = [&](TDateEdit *&date, TTimeEdit *&time, const QString &caption, const char *name) {
        auto *row = new QHBoxLayout;
        date = new TDateEdit(ClientPanel);
        date->setObjectName(QStringLiteral("edDate") + QLatin1String(name));
        auto *pick = new QPushButton(QStringLiteral("..."), ClientPanel);
        pick->setFixedWidth(28);
        pick->setAutoDefault(false);
        time = new TTimeEdit(ClientPanel);
        time->setObjectName(QStringLiteral("edTime") + QLatin1String(name));
        row->addWidget(date);
        row->addWidget(pick);
        row->addWidget(new QLabel(QStringLiteral("ساعت"), ClientPanel));
        row->addWidget(time);
        row->addStretch(1);
        common->addRow(caption, row);
        // The pointer is copied because date is a reference parameter of periodRow and would
        // dangle inside the slot once periodRow returns.
        TDateEdit *edit = date;
        connect(pick, &QPushButton::clicked, this, [this, edit] {
            // Picking a date is a change of the row.
            PickDateForEdit(edit);
            TDataSet *qr = controlQuery();
            // The period editors are not bound, so this puts the dataset into Edit for the picked
            // date. Only Browse is switched; a row already in Insert or Edit is left alone.
            if (qr->isActive() && qr->currentRow() >= 0 && qr->state() == TDataSet::Browse)
                qr->edit();
        });
    };
    periodRow(edDateAz, edTimeAz, QStringLiteral("از تاريخ"), "Az");
    periodRow(edDateTa, edTimeTa, QStringLiteral("تا تاريخ"), "Ta");
    cbAnswerType = new QComboBox(ClientPanel);
    cbAnswerType->setObjectName(QStringLiteral("cbAnswerType"));
    cbAnswerType->addItem(QStringLiteral("حرفي"), 0);
    cbAnswerType->addItem(QStringLiteral("عددي"), 1);
    cbAnswerType->addItem(QStringLiteral("هردو"), 2);
    common->addRow(QStringLiteral("نوع جواب"), cbAnswerType);
    edAnswerMin = new QSpinBox(ClientPanel);
    edAnswerMin->setObjectName(QStringLiteral("edAnswerMin"));
    edAnswerMin->setRange(0, 1000);
    edAnswerMax = new QSpinBox(ClientPanel);
    edAnswerMax->setObjectName(QStringLiteral("edAnswerMax"));
    edAnswerMax->setRange(0, 1000);
    common->addRow(QStringLiteral("حداقل طول جواب :"), edAnswerMin);
    common->addRow(QStringLiteral("حداكثر طول جواب :"), edAnswerMax);
    box->addLayout(common);

    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto *contest = new QWidget(PageControl);
    auto *contestForm = new QFormLayout(contest);
    edAnswer = new TKvpDBEdit(contest);
    edAnswer->setObjectName(QStringLiteral("edAnswer"));
    edAnswer->setMaxLength(300);
    contestForm->addRow(QStringLiteral("جواب صحيح :"), edAnswer);
    PageControl->addTab(contest, QStringLiteral("مسابقه"));
    auto *poll = new QWidget(PageControl);
    auto *pollGrid = new QGridLayout(poll);
    // Creates four option rows. Index i is bound to the fields Q(i+1) and Q(i+1)Title, so i = 0
    // binds Q1 and Q1Title.
    for (int i = 0; i < 4; ++i) {
        edQ[i] = new TKvpDBEdit(poll);
        edQ[i]->setObjectName(QStringLiteral("edQ") + QString::number(i + 1));
        edQ[i]->setMaxLength(50);
        edQTitle[i] = new TKvpDBEdit(poll);
        edQTitle[i]->setObjectName(QStringLiteral("edQ") + QString::number(i + 1) + QStringLiteral("Title"));
        edQTitle[i]->setMaxLength(50);
        pollGrid->addWidget(new QLabel(QStringLiteral("گزينه ") + QString::number(i + 1) + QStringLiteral(" :"), poll), i, 0);
        pollGrid->addWidget(edQ[i], i, 1);
        pollGrid->addWidget(new QLabel(QStringLiteral("عنوان"), poll), i, 2);
        pollGrid->addWidget(edQTitle[i], i, 3);
        m_binder->bind(edQ[i], QStringLiteral("Q") + QString::number(i + 1));
        m_binder->bind(edQTitle[i], QStringLiteral("Q") + QString::number(i + 1) + QStringLiteral("Title"));
    }
    PageControl->addTab(poll, QStringLiteral("نظر سنجي"));
    box->addWidget(PageControl, 1);

    m_binder->bind(edElectionName, QStringLiteral("ElectionName"));
    m_binder->bind(edAnswer, QStringLiteral("Answer"));
    m_binder->bindCombo(cbAnswerType, QStringLiteral("AnswerType"));
    m_binder->bind(edAnswerMin, QStringLiteral("AnswerMin"));
    m_binder->bind(edAnswerMax, QStringLiteral("AnswerMax"));
    resize(620, 420);
}

void TFrmSmsNazarSanjiDef::putPeriod(TDateEdit *date, TTimeEdit *time, const QDateTime &value)
{
    // The date editor gets midnight of the day, and the time editor gets the hour and minute
    // separately. Seconds are dropped, so 14:30:45 shows as 14:30.
    date->setDateValue(QDateTime(value.date(), QTime(0, 0)));
    time->SetValueHour(value.time().hour());
    time->SetValueMin(value.time().minute());
}

QDateTime TFrmSmsNazarSanjiDef::period(const TDateEdit *date, const TTimeEdit *time) const
{
    const QDateTime day = date->dateValue();
    // A date that is invalid or earlier than 1901 counts as empty and yields an invalid QDateTime,
    // which BtnSaveClick rejects.
    if (!day.isValid() || day.date().year() < 1901)
        return QDateTime();
    // Rebuilds the moment as midnight plus the editor's hour and minute; hour 23 and minute 59 add
    // 86340 seconds.
    return QDateTime(day.date(), QTime(0, 0)).addSecs(time->ValueHour() * 3600 + time->ValueMin() * 60);
}

void TFrmSmsNazarSanjiDef::showRow()
{
    TDataSet *qr = controlQuery();
    if (!qr->isActive() || qr->currentRow() < 0)
        return;
    // Only a row being inserted gets defaults: answer length 1 to 1, answer type 1, not sent, not
    // disabled, a period covering the current day, and the first tab.
    if (qr->state() == TDataSet::Insert) {
        // The server's date is preferred. If DMMain is null or returns an invalid value, the local
        // clock is used.
        QDateTime now = DMMain ? DMMain->GetServerDate() : QDateTime();
        if (!now.isValid())
            now = QDateTime::currentDateTime();
        qr->setValue(QStringLiteral("AnswerMin"), 1);
        qr->setValue(QStringLiteral("AnswerMax"), 1);
        qr->setValue(QStringLiteral("AnswerType"), 1);
        qr->setValue(QStringLiteral("IsSendMsg"), 0);
        qr->setValue(QStringLiteral("Disable"), 0);
        // The period runs from 00:01 to 23:59 of today, so a new election covers the day it is
        // made unless changed.
        putPeriod(edDateAz, edTimeAz, QDateTime(now.date(), QTime(0, 1)));
        putPeriod(edDateTa, edTimeTa, QDateTime(now.date(), QTime(23, 59)));
        PageControl->setCurrentIndex(0);
    } else {
        putPeriod(edDateAz, edTimeAz, qr->value(QStringLiteral("DateAz")).toDateTime());
        putPeriod(edDateTa, edTimeTa, qr->value(QStringLiteral("DateTa")).toDateTime());
        // xType 1 opens the poll tab; any other value, null included, opens the contest tab.
        PageControl->setCurrentIndex(qr->value(QStringLiteral("xType")).toInt() == 1 ? 1 : 0);
    }
    // Refreshing after the defaults are written lets the bound editors show them.
    m_binder->refresh();
}

void TFrmSmsNazarSanjiDef::FormShow()
{
    TFrmListMain::FormShow();
    showRow();
    edElectionName->setFocus();
}

void TFrmSmsNazarSanjiDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    showRow();
    edElectionName->setFocus();
}

bool TFrmSmsNazarSanjiDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    if (!qr->isActive() || qr->currentRow() < 0)
        return false;
    // A name made only of blanks counts as missing.
    if (edElectionName->text().trimmed().isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("نام مسابقه وارد نشده است !"), mbOK, mtWarning);
        edElectionName->setFocus();
        return false;
    }
    const QDateTime az = period(edDateAz, edTimeAz);
    const QDateTime ta = period(edDateTa, edTimeTa);
    // The end may equal the start but not come before it. An empty date on either side also fails
    // this check.
    if (!az.isValid() || !ta.isValid() || ta < az) {
        MessageDlgPersian(QString(), QStringLiteral("تاريخ و ساعت پايان بايد بعد از شروع باشد !"), mbOK, mtWarning);
        edDateTa->setFocus();
        return false;
    }
    qr->setValue(QStringLiteral("DateAz"), az);
    qr->setValue(QStringLiteral("DateTa"), ta);
    // The tab on screen decides the kind: tab index 1 stores xType 1 (poll), and any other index
    // stores 0 (contest).
    const int type = PageControl->currentIndex() == 1 ? 1 : 0;
    qr->setValue(QStringLiteral("xType"), type);
    // IsSendMsg is filled only when null, so an existing value is kept.
    if (qr->value(QStringLiteral("IsSendMsg")).isNull())
        qr->setValue(QStringLiteral("IsSendMsg"), 0);
    // Emptying the other kind's fields leaves the row holding only one kind. A contest clears Q1
    // through Q10, and a poll clears Answer.
    if (type == 0) {
        for (int i = 1; i <= 10; ++i)
            qr->setValue(QStringLiteral("Q") + QString::number(i), QVariant());
    } else {
        qr->setValue(QStringLiteral("Answer"), QVariant());
    }
    // The binder is refreshed whether or not the save succeeded, so the editors show the dataset's
    // current values.
    const bool saved = TFrmListMain::BtnSaveClick();
    m_binder->refresh();
    return saved;
}
