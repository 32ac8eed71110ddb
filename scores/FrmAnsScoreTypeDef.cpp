/*
 * Lets the user define evaluation levels, each with a title, a local code starting with ST, an
 * organisational code, a score range and a short name of up to four characters, all bound to the
 * shared qrScoreType dataset through a data binder. A record being inserted gets the next local
 * code worked out from the codes already stored. That code also names the level's prompt sound
 * file, whose path the form shows and which the user can record. Saving checks the code, the title
 * and the range, and refuses a range that overlaps another level's before passing on to the base
 * class save.
 */
#include "FrmAnsScoreTypeDef.h"
#include "ScoresText.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"
#include "PromptSound.h"
#include "SheetImport.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using Scores::G;

TFrmAnsScoreTypeDef::TFrmAnsScoreTypeDef(QWidget *parent)
    : TFrmListMain(parent)
    , m_prompts(G("pNumber"))
{
    setObjectName(G("FrmAnsScoreTypeDef"));
    setWindowTitle(G("تعريف سطوح ارزشيابي"));
    HelpPage = G("Paye_SotuhArzeshyabi.html");
    TDataSet *qr = DMAnsMain->qrScoreType;
    qr->setKeyField(G("ScoreName"));
    setControlQuery(qr);
    m_binder = new TDataBinder(qr, this);

    auto *box = new QVBoxLayout(ClientPanel);
    auto *form = new QFormLayout;
    box->addLayout(form);
    const auto edit = [&](const QString &label, const char *field, const char *name) {
        auto *e = new TKvpDBEdit(ClientPanel);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(240);
        form->addRow(label, e);
        m_binder->bind(e, QLatin1String(field));
        return e;
    };
    edScoreName = edit(G("عنوان :"), "ScoreName", "edScoreName");
    edScoreCode = edit(G("كد محلي :"), "ScoreCode", "edScoreCode");
    // The local code is never typed: giveNewCode fills it in for new records.
    edScoreCode->setReadOnly(true);
    edSazman = edit(G("كد سازماني :"), "ScoreCode_Sazman", "edSazman");
    edAz = edit(G("از نمره :"), "ScoreValueAz", "edAz");
    edTa = edit(G("تا نمره :"), "ScoreValueTa", "edTa");
    edMokhafaf = edit(G("نام مخفف :"), "Mokhafaf", "edMokhafaf");
    edMokhafaf->setMaxLength(4);
    // Codes and scores read left to right inside the right-to-left form.
    for (TKvpDBEdit *e : {edScoreCode, edSazman, edAz, edTa})
        e->setLayoutDirection(Qt::LeftToRight);
    box->addWidget(new QLabel(G("حداکثر چهار حرفي و جهت سهولت در کارنامه بکار مي رود"), ClientPanel));
    box->addWidget(new QLabel(G("مثال : نياز به تلاش بيشتر = ن ت"), ClientPanel));

    AddPromptSoundControls(ClientPanel, box, lbFileName, btnSound);
    box->addWidget(new QLabel(G("تذكر : "), ClientPanel));
    box->addWidget(new QLabel(G("ابتداي نام فايل بايد كلمه ST باشد."), ClientPanel));
    box->addWidget(new QLabel(G("جهت انتقال اطلاعات از فايل آموزش و پرورش كد سازماني را نيز وارد نماييد"), ClientPanel));
    box->addStretch();
    connect(btnSound, &QPushButton::clicked, this, &TFrmAnsScoreTypeDef::btnSoundClick);
}

void TFrmAnsScoreTypeDef::showPath()
{
    TDataSet *qr = controlQuery();
    // With no active dataset or no current row, the path is asked for with an empty code.
    lbFileName->setText(m_prompts.path(qr->isActive() && qr->currentRow() >= 0
                                           ? qr->value(G("ScoreCode")).toString().trimmed()
                                           : QString()));
}

void TFrmAnsScoreTypeDef::giveNewCode()
{
    TDataSet *qr = controlQuery();
    // Only a record being inserted gets a code, so an edited level keeps the code its prompt file
    // is named after.
    if (!qr->isActive() || qr->state() != TDataSet::Insert)
        return;
    // The highest number + 1: a count + 1 would give a kept level's code
    // (and its prompt) again after a deletion.
    QStringList codes;
    // Stored codes are right-trimmed so they match the trimmed code that BtnSaveClick checks.
    QSqlQuery q(QStringLiteral("SELECT rtrim(ScoreCode) FROM Ans_ScoreType WHERE ScoreCode IS NOT NULL"));
    while (q.next())
        codes << q.value(0).toString();
    qr->setValue(G("ScoreCode"), SheetImportText::nextScoreTypeCode(codes));
    // The binder is refreshed so the read-only edit shows the code just set, and the prompt path
    // then follows it.
    m_binder->refresh();
    showPath();
}

void TFrmAnsScoreTypeDef::FormShow()
{
    TFrmListMain::FormShow();
    giveNewCode();
    showPath();
    edScoreName->setFocus();
}

void TFrmAnsScoreTypeDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    giveNewCode();
    edScoreName->setFocus();
}

bool TFrmAnsScoreTypeDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    // With no current record, the base class save runs with none of these checks.
    if (!qr->isActive() || qr->currentRow() < 0)
        return TFrmListMain::BtnSaveClick();
    const QString code = qr->value(G("ScoreCode")).toString().trimmed();
    if (code.isEmpty()) {
        MessageDlgPersian(QString(), G("كد را وارد نماييد."), mbOK, mtError);
        return false;
    }
    // The comparison ignores case, so "st12" passes as well as "ST12". The prompt file name has to
    // start with ST, as the form's notes say.
    if (code.left(2).toUpper() != G("ST")) {
        MessageDlgPersian(QString(), G("ابتداي نام فايل با كلمه  ST  باشد."), mbOK, mtError);
        return false;
    }
    if (qr->value(G("ScoreName")).toString().trimmed().isEmpty()) {
        MessageDlgPersian(QString(), G("عنوان سطح را وارد نماييد."), mbOK, mtError);
        edScoreName->setFocus();
        return false;
    }
    // A range holds its lower bound and not its upper one; an empty range, or
    // one that shares values with another level, would leave a score with no
    // level or with two.
    const QVariant az = qr->value(G("ScoreValueAz")), ta = qr->value(G("ScoreValueTa"));
    // For example, 10 to 15 passes, while 15 to 15, 15 to 10 or a missing bound is refused.
    if (az.isNull() || ta.isNull() || az.toDouble() >= ta.toDouble()) {
        MessageDlgPersian(QString(), G("محدوده نمره نادرست است : «از نمره» بايد كمتر از «تا نمره» باشد."), mbOK, mtError);
        edAz->setFocus();
        return false;
    }
    QSqlQuery q;
    // Two ranges overlap when each one starts below the other's end. An existing 10 to 15 and a
    // new 15 to 20 do not overlap, because 15 < 15 is false. The record itself is left out by its
    // code, and the lowest overlapping level is the one named.
    q.prepare(G("SELECT ScoreName FROM Ans_ScoreType WHERE rtrim(ScoreCode) IS DISTINCT FROM :code "
                "AND ScoreValueAz < :ta AND :az < ScoreValueTa ORDER BY ScoreValueAz LIMIT 1"));
    q.bindValue(G(":code"), code);
    q.bindValue(G(":az"), az.toDouble());
    q.bindValue(G(":ta"), ta.toDouble());
    if (q.exec() && q.next()) {
        MessageDlgPersian(QString(), G("محدوده نمره با محدوده سطح «%1» تداخل دارد.").arg(q.value(0).toString().trimmed()),
                          mbOK, mtError);
        edAz->setFocus();
        return false;
    }
    return TFrmListMain::BtnSaveClick();
}

void TFrmAnsScoreTypeDef::btnSoundClick()
{
    // The label is set first because its text becomes the file name that RecordPromptSound records
    // to.
    showPath();
    RecordPromptSound(this, lbFileName->text().trimmed(), edScoreName->text().trimmed());
}
