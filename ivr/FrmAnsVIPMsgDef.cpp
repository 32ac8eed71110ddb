/*
 * Edits the special voice messages of the current row of DMAnsMain->qrStudentDef: one private
 * message and one message per weekday. Each is a read-only edit bound to its column, with a "..."
 * button beside it. A pick opens the voice file manager in pick mode and writes the chosen file's
 * bare name into the dataset. Saving passes the VIP1 text through the same reduction before the
 * base save.
 */
#include "FrmAnsVIPMsgDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "FrmAnsVipMessage.h"
#include "FrmAnsVipMsgList.h"
#include "KvpDBEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

TFrmAnsVIPMsgDef::TFrmAnsVIPMsgDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsVIPMsgDef"));
    setWindowTitle(QStringLiteral("ورود اطلاعات پيام ويژه"));
    HelpPage = QStringLiteral("TelGooya_PrivateMsg.html");
    setControlQuery(DMAnsMain->qrStudentDef);
    BtnNew->setVisible(false);
    m_binder = new TDataBinder(DMAnsMain->qrStudentDef, this);
    auto *form = new QFormLayout(ClientPanel);
    const auto row = [&](const QString &caption, const QString &field) {
        auto *edit = new TKvpDBEdit(ClientPanel);
        edit->setObjectName(QStringLiteral("ed") + field);
        edit->setReadOnly(true);
        edit->setMinimumWidth(200);
        auto *pick = new QPushButton(QStringLiteral("..."), ClientPanel);
        pick->setObjectName(QStringLiteral("btnPick") + field);
        pick->setMaximumWidth(28);
        pick->setAutoDefault(false);
        auto *line = new QHBoxLayout;
        line->addWidget(edit);
        line->addWidget(pick);
        form->addRow(caption, line);
        m_binder->bind(edit, field);
        pickButtons << pick;
        connect(pick, &QPushButton::clicked, this, [this, field, edit] { pickFor(field, edit); });
        return edit;
    };
    edVIP1 = row(QStringLiteral("پيام خصوصي :"), QStringLiteral("VIP1"));
    const QStringList captions{QStringLiteral("شنبه :"), QStringLiteral("يکشنبه :"), QStringLiteral("دوشنبه :"),
                               QStringLiteral("سه شنبه :"), QStringLiteral("چهارشنبه :"), QStringLiteral("پنجشنبه :"),
                               QStringLiteral("جمعه :")};
    // Captions run Saturday to Friday and pair by index with TFrmAnsVipMsgList::DailyFields(), so
    // both lists must keep that order.
    for (int i = 0; i < 7; ++i)
        edDays << row(captions.at(i), TFrmAnsVipMsgList::DailyFields().at(i));
    BtnRecordVip = new QPushButton(QStringLiteral("ضبط پيام ويژه"), ClientPanel);
    BtnRecordVip->setObjectName(QStringLiteral("BtnRecordVip"));
    BtnRecordVip->setAutoDefault(false);
    form->addRow(QString(), BtnRecordVip);
    connect(BtnRecordVip, &QPushButton::clicked, this, [this] {
        TFrmAnsVipMessage manager(this);
        manager.exec();
    });
    FilePicker = [this]() -> QString {
        TFrmAnsVipMessage manager(this);
        manager.PickMode = true;
        return manager.exec() == QDialog::Accepted ? manager.SelectedFileName() : QString();
    };
}

void TFrmAnsVIPMsgDef::pickFor(const QString &field, TKvpDBEdit *edit)
{
    const QString chosen = FilePicker();
    TDataSet *qr = controlQuery();
    // An empty choice, an inactive dataset or no current row changes nothing. A choice that
    // reduces to an empty name is stored as NULL.
    if (chosen.isEmpty() || !qr->isActive() || qr->currentRow() < 0)
        return;
    const QString bare = BareVoiceFileName(chosen);
    qr->setValue(field, bare.isEmpty() ? QVariant() : QVariant(bare));
    edit->setText(bare);
}

bool TFrmAnsVIPMsgDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    if (qr->isActive() && qr->currentRow() >= 0) {
        // Only VIP1 is reduced here. It is written back only when the bare name differs, so an
        // unchanged row is left untouched, and an empty name becomes NULL.
        const QString bare = BareVoiceFileName(edVIP1->text());
        if (bare != qr->value(QStringLiteral("VIP1")).toString())
            qr->setValue(QStringLiteral("VIP1"), bare.isEmpty() ? QVariant() : QVariant(bare));
    }
    return TFrmListMain::BtnSaveClick();
}
