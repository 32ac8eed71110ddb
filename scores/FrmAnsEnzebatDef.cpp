/*
 * Edits one row of DMAnsMain->qrEnzebatList. The list's Ar_Type parameter gives the kind of item,
 * desirable or undesirable. FormShow relabels the score and shows the tolerable count and
 * attendance flag only for the undesirable kind. Key releases in the code field update the prompt
 * path shown in lbFileName. BtnSaveClick rejects a code that is unfit for a file name, then writes
 * Type and IO from the kind and the check box before the base save.
 */
#include "FrmAnsEnzebatDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"
#include "PromptSound.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAnsEnzebatDef::TFrmAnsEnzebatDef(QWidget *parent)
    : TFrmListMain(parent)
    , m_prompts(QStringLiteral("pEnzebat"))
{
    setObjectName(QStringLiteral("FrmAnsEnzebatDef"));
    setWindowTitle(QStringLiteral("تعريف عملكرد انضباطي"));
    HelpPage = QStringLiteral("Enzebat_Amalkard.html");
    TDataSet *qr = DMAnsMain->qrEnzebatList;
    setControlQuery(qr);
    m_binder = new TDataBinder(qr, this);

    auto *box = new QVBoxLayout(ClientPanel);
    auto *form = new QFormLayout;
    box->addLayout(form);
    // Every edit gets this form's event filter, although only edCode's key releases are acted on.
    const auto edit = [&](QLabel *label, const char *field) {
        auto *e = new TKvpDBEdit(ClientPanel);
        // The object name is "ed" plus the field, for example "edxDesc".
        e->setObjectName(QStringLiteral("ed") + QLatin1String(field));
        e->setMinimumWidth(240);
        form->addRow(label, e);
        m_binder->bind(e, QLatin1String(field));
        e->installEventFilter(this);
        return e;
    };
    edCode = edit(new QLabel(QStringLiteral("كد :"), ClientPanel), "Code");
    edCode->setLayoutDirection(Qt::LeftToRight);
    edDesc = edit(new QLabel(QStringLiteral("شرح:"), ClientPanel), "xDesc");
    lbScore = new QLabel(QStringLiteral("نمره منفي"), ClientPanel);
    edScore = edit(lbScore, "Score");
    lbNumEghmaz = new QLabel(QStringLiteral("تعداد قابل اغماض :"), ClientPanel);
    edNumEghmaz = edit(lbNumEghmaz, "NumEghmaz");
    cbIO = new QCheckBox(QStringLiteral("مربوط به حضور و غياب"), ClientPanel);
    cbIO->setObjectName(QStringLiteral("cbIO"));
    form->addRow(QString(), cbIO);

    AddPromptSoundControls(ClientPanel, box, lbFileName, btnSound);
    btnSound->setFlat(true);
    box->addStretch();
    connect(btnSound, &QPushButton::clicked, this, &TFrmAnsEnzebatDef::btnSoundClick);
}

int TFrmAnsEnzebatDef::kind() const
{
    // The list passes its kind as the query's parameter.
    return DMAnsMain->qrEnzebatList->param(QStringLiteral("Ar_Type")).toInt() == 0 ? 0 : 1;
}

void TFrmAnsEnzebatDef::showPath(const QString &code)
{
    lbFileName->setText(m_prompts.path(code));
}

bool TFrmAnsEnzebatDef::eventFilter(QObject *watched, QEvent *event)
{
    // Key release fires after the character is in the text, so the path shows the code as typed so
    // far.
    if (event->type() == QEvent::KeyRelease && watched == edCode)
        showPath(edCode->text());
    return TFrmListMain::eventFilter(watched, event);
}

void TFrmAnsEnzebatDef::FormShow()
{
    TFrmListMain::FormShow();
    const bool undesirable = kind() == 0;
    lbScore->setText(undesirable ? QStringLiteral("نمره منفي") : QStringLiteral("نمره مثبت"));
    lbNumEghmaz->setVisible(undesirable);
    edNumEghmaz->setVisible(undesirable);
    cbIO->setVisible(undesirable);
    TDataSet *qr = controlQuery();
    const bool row = qr->isActive() && qr->currentRow() >= 0;
    // The attendance box is unchecked for desirable items and when there is no current row.
    cbIO->setChecked(undesirable && row && qr->value(QStringLiteral("IO")).toInt() == 1);
    showPath(row ? qr->value(QStringLiteral("Code")).toString() : QString());
    edCode->setFocus();
}

bool TFrmAnsEnzebatDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    if (!qr->isActive() || qr->currentRow() < 0)
        return TFrmListMain::BtnSaveClick();
    // The prompt file is named after the code: a separator would put it
    // outside its folder.
    if (TPromptFolder::isBadCode(qr->value(QStringLiteral("Code")).toString())) {
        MessageDlgPersian(QString(), TPromptFolder::badCodeMessage(), mbOK, mtWarning);
        edCode->setFocus();
        return false;
    }
    // Type comes from the list's parameter rather than an edited field, so a saved item always has
    // the kind of the list it was opened from.
    const int k = kind();
    qr->setValue(QStringLiteral("Type"), k);
    // A desirable item always saves IO as 0, even if the hidden box was left checked.
    qr->setValue(QStringLiteral("IO"), k == 0 && cbIO->isChecked() ? 1 : 0);
    return TFrmListMain::BtnSaveClick();
}

void TFrmAnsEnzebatDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    // cbIO is not bound, so the base new-record reset does not clear it.
    cbIO->setChecked(false);
    showPath(QString());
    edCode->setFocus();
}

void TFrmAnsEnzebatDef::btnSoundClick()
{
    // The recording is stored at the shown path and titled with the description.
    RecordPromptSound(this, lbFileName->text().trimmed(), edDesc->text().trimmed());
}
