/*
 * Edits one exam row of DMAnsMain->qrAzmoonList through a data binder, with fields for code, name
 * and order of holding. Under the fields, a label shows the path m_prompts gives for the code.
 * That path is refreshed on key release in the code or order edit, and on show, and it is cleared
 * for a new row. Saving rejects a code that TPromptFolder::isBadCode refuses, then stamps the
 * current school before the base save. The sound button opens the recorder modally with that path
 * and the exam name, then asks the parent list to list its prompt folder again.
 */
#include "FrmAnsAzmoonDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "FormLabels.h"
#include "KvpDBEdit.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The prompt folder is built with the same argument the exam list gives its own folder.
TFrmAnsAzmoonDef::TFrmAnsAzmoonDef(QWidget *parent)
    : TFrmListMain(parent)
    , m_prompts(QStringLiteral("pExamName"))
{
    setObjectName(QStringLiteral("FrmAnsAzmoonDef"));
    setWindowTitle(QStringLiteral("ورود اطلاعات آزمون"));
    HelpPage = QStringLiteral("Paye_Azmoon.html");
    TDataSet *qr = DMAnsMain->qrAzmoonList;
    setControlQuery(qr);
    m_binder = new TDataBinder(qr, this);

    auto *box = new QVBoxLayout(ClientPanel);
    auto *form = new QFormLayout;
    box->addLayout(form);
    // Creates a bound edit named "ed" plus the field name, adds it as a form row, and makes this
    // form its event filter. All three edits get the filter, but eventFilter reacts only to the
    // code and order edits.
    const auto edit = [&](const QString &label, const char *field) {
        auto *e = new TKvpDBEdit(ClientPanel);
        e->setObjectName(QStringLiteral("ed") + QLatin1String(field));
        e->setMinimumWidth(240);
        form->addRow(label, e);
        m_binder->bind(e, QLatin1String(field));
        e->installEventFilter(this);
        return e;
    };
    edAzmoonCode = edit(QStringLiteral("كد آزمون :"), "AzmoonCode");
    edAzmoonName = edit(QStringLiteral("نام آزمون :"), "AzmoonName");
    edRow = edit(QStringLiteral("ترتيب برگزاري :"), "Row");
    // Codes are typed left to right inside the right-to-left form.
    edAzmoonCode->setLayoutDirection(Qt::LeftToRight);

    lbFileName = new QLabel(QStringLiteral("..."), ClientPanel);
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    lbFileName->setLayoutDirection(Qt::LeftToRight);
    lbFileName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbFileName->setWordWrap(true);
    // The path can be selected and copied with the mouse, but not edited.
    lbFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(lbFileName);
    btnSound = new QPushButton(QStringLiteral("ابزار صدا ..."), ClientPanel);
    btnSound->setObjectName(QStringLiteral("btnSound"));
    btnSound->setFlat(true);
    btnSound->setAutoDefault(false);
    box->addWidget(btnSound, 0, Qt::AlignRight);
    box->addStretch();
    connect(btnSound, &QPushButton::clicked, this, &TFrmAnsAzmoonDef::btnSoundClick);
}

void TFrmAnsAzmoonDef::showPath(const QString &code)
{
    lbFileName->setText(m_prompts.path(code));
}

// The label follows the edit's uncommitted text, not the dataset's value. The event is always
// passed on to the base filter, so typing is never swallowed here.
bool TFrmAnsAzmoonDef::eventFilter(QObject *watched, QEvent *event)
{
    // The label names the file of the code being typed.
    if (event->type() == QEvent::KeyRelease && (watched == edAzmoonCode || watched == edRow))
        showPath(edAzmoonCode->text());
    return TFrmListMain::eventFilter(watched, event);
}

void TFrmAnsAzmoonDef::FormShow()
{
    TFrmListMain::FormShow();
    TDataSet *qr = controlQuery();
    // With the query closed or on no row, the path for an empty code is shown.
    showPath(qr->isActive() && qr->currentRow() >= 0 ? qr->value(QStringLiteral("AzmoonCode")).toString() : QString());
    edAzmoonCode->setFocus();
}

// With no current row, the base save decides alone. A refused code returns false with focus back
// on the code, and nothing is written. Center_Ref is set from LoginContext on every save, so an
// edited exam also gets the logged-in school.
bool TFrmAnsAzmoonDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    if (!qr->isActive() || qr->currentRow() < 0)
        return TFrmListMain::BtnSaveClick();
    // The prompt file is named after the code: a separator would put it
    // outside its folder.
    if (TPromptFolder::isBadCode(qr->value(QStringLiteral("AzmoonCode")).toString())) {
        MessageDlgPersian(QString(), TPromptFolder::badCodeMessage(), mbOK, mtWarning);
        edAzmoonCode->setFocus();
        return false;
    }
    qr->setValue(QStringLiteral("Center_Ref"), LoginContext().CenterId);
    return TFrmListMain::BtnSaveClick();
}

void TFrmAnsAzmoonDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    // A new row has no code yet, so the label shows the path for an empty code.
    showPath(QString());
    edAzmoonCode->setFocus();
}

void TFrmAnsAzmoonDef::btnSoundClick()
{
    // The recorder's labels are filled by object name, with the path and the exam name trimmed.
    ShowFormModalByClassWithLabels(QStringLiteral("TFrmAnsRecordSound"),
                                   {{QStringLiteral("lbFileName"), lbFileName->text().trimmed()},
                                    {QStringLiteral("lbDesc"), edAzmoonName->text().trimmed()}});
    // The recorder may have written the file: the list lists its folder again.
    QWidget *list = parentWidget();
    // The method is looked up by name, so the form works under any parent. Only a parent that
    // declares refreshPrompts() as invokable, like the exam list, is asked.
    if (list && list->metaObject()->indexOfMethod("refreshPrompts()") >= 0)
        QMetaObject::invokeMethod(list, "refreshPrompts");
}
