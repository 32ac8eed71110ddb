/*
 * Edits one school row of DMAnsMain->qrCenter through a data binder. It binds ten edits, five
 * checkboxes for the school levels whose fields LevelFields names, and a two-choice radio group
 * for ScoreType. When the query is in Insert state on show or after New, every level field is set
 * to 0.
 */
#include "FrmAnsCenterDef.h"

#include "AnsMainDM.h"
#include "DBRadioGroup.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Index i ties a checkbox, its caption and its field together, so the order here must match the
// constructor's arrays. clearLevels walks the same list.
const char *const LevelFields[] = {"Ebt", "Rah", "Dab", "Hon", "Pish"};
}

TFrmAnsCenterDef::TFrmAnsCenterDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsCenterDef"));
    setWindowTitle(QStringLiteral("ورود اطلاعات مراكز آموزشي"));
    HelpPage = QStringLiteral("Paye_Center.html");
    TDataSet *qr = DMAnsMain->qrCenter;
    setControlQuery(qr);
    m_binder = new TDataBinder(qr, this);

    auto *form = new QFormLayout;
    const auto edit = [&](const QString &label, const char *field) {
        auto *e = new TKvpDBEdit(ClientPanel);
        e->setObjectName(QStringLiteral("ed") + QLatin1String(field));
        e->setMinimumWidth(260);
        form->addRow(label, e);
        m_binder->bind(e, QLatin1String(field));
        return e;
    };
    edCenterCode = edit(QStringLiteral("كد مركز :"), "CenterCode");
    edCenterName = edit(QStringLiteral("نام مركز :"), "CenterName");
    edModirName = edit(QStringLiteral("نام مدير :"), "ModirName");
    edTelIVR = edit(QStringLiteral("شماره تلفن گويا :"), "TelIVR");
    edSmsNumber = edit(QStringLiteral("شماره پيام كوتاه :"), "SmsNumber");
    edTelNo = edit(QStringLiteral("شماره تلفن :"), "TelNo");
    edTimeCall = edit(QStringLiteral("ساعات تماس :"), "TimeCall");
    edEmailAddress = edit(QStringLiteral("پست الكترونيك :"), "EmailAddress");
    edWebSite = edit(QStringLiteral("وب سايت :"), "WebSite");
    edAddress = edit(QStringLiteral("آدرس :"), "Address");
    // Email and web site addresses are typed and aligned left to right.
    for (TKvpDBEdit *e : {edEmailAddress, edWebSite}) {
        e->setLayoutDirection(Qt::LeftToRight);
        e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    auto *levels = new QGroupBox(QStringLiteral("مقطع تحصيلي"), ClientPanel);
    auto *levelRow = new QHBoxLayout(levels);
    // Pointers to the members let the loop create each checkbox straight into its field. The three
    // arrays must keep the same order and the count 5 used as the loop bound.
    QCheckBox **boxes[] = {&chkEbt, &chkRah, &chkDab, &chkHon, &chkPish};
    const QString captions[] = {QStringLiteral("ابتدايي"), QStringLiteral("راهنمايي"), QStringLiteral("دبيرستان"),
                                QStringLiteral("هنرستان"), QStringLiteral("پيش دانشگاهي")};
    for (int i = 0; i < 5; ++i) {
        *boxes[i] = new QCheckBox(captions[i], levels);
        (*boxes[i])->setObjectName(QStringLiteral("chk") + QLatin1String(LevelFields[i]));
        levelRow->addWidget(*boxes[i]);
        m_binder->bind(*boxes[i], QLatin1String(LevelFields[i]));
    }
    rgScoreType = new TDBRadioGroup(QStringLiteral("نحوه ارزشيابي"),
                                    {QStringLiteral("نمره"), QStringLiteral("توصيفي")}, 2, ClientPanel);
    rgScoreType->setObjectName(QStringLiteral("rgScoreType"));
    // ScoreType holds the chosen one of the two choices.
    m_binder->bind(rgScoreType, QStringLiteral("ScoreType"));

    auto *v = new QVBoxLayout(ClientPanel);
    v->addLayout(form);
    v->addWidget(levels);
    v->addWidget(rgScoreType);
    v->addStretch();
}

void TFrmAnsCenterDef::clearLevels()
{
    // The zeros are written into the record itself; the checkboxes are not touched here.
    for (const char *f : LevelFields)
        controlQuery()->setValue(QLatin1String(f), 0);
}

void TFrmAnsCenterDef::FormShow()
{
    TFrmListMain::FormShow();
    // A new school teaches no level until the user ticks one.
    if (controlQuery()->state() == TDataSet::Insert)
        clearLevels();
    edCenterCode->setFocus();
}

void TFrmAnsCenterDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    // Levels are cleared only if the base call actually left the query inserting.
    if (controlQuery()->state() == TDataSet::Insert)
        clearLevels();
    edCenterCode->setFocus();
}
