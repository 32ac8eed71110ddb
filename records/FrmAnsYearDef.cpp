/*
 * Edits one row of DMAnsMain->qrYear. ActiveYear, Term_Ref and xDesc are bound through a
 * TDataBinder, but the start year is typed into the unbound KvpEditBox1 and copied to xYear only
 * when saving. KvpEditBox2 shows the start year plus one. The four-character rule is checked
 * twice: by the event filter when focus leaves the box, and again by BtnSaveClick. m_yearRefused
 * keeps one attempt from being warned about twice. qrTerm is reopened on show and after a term is
 * added, and closed when the form closes.
 */
#include "FrmAnsYearDef.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "FrmAnsTermDef.h"
#include "KvpDBEdit.h"
#include "KvpDBLookupComboBox.h"
#include "MessageDlgPersian.h"
#include "NumericEdit.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>

TFrmAnsYearDef::TFrmAnsYearDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmAnsYearDef"));
    setWindowTitle(QStringLiteral("ورود اطلاعات سالهاي تحصيلي"));
    HelpPage = QStringLiteral("Paye_Year.html");
    TDataSet *qr = DMAnsMain->qrYear;
    setControlQuery(qr);
    // The binder is parented to the form, so it is destroyed with the form.
    m_binder = new TDataBinder(qr, this);

    KvpEditBox1 = new TNumericEdit(ClientPanel);
    KvpEditBox1->setObjectName(QStringLiteral("KvpEditBox1"));
    KvpEditBox1->setMaxLength(4);
    KvpEditBox1->setLayoutDirection(Qt::LeftToRight);
    KvpEditBox1->setFixedWidth(70);
    auto *dash = new QLabel(QStringLiteral("-"), ClientPanel);
    QFont bold = dash->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 6);
    dash->setFont(bold);
    KvpEditBox2 = new TNumericEdit(ClientPanel);
    KvpEditBox2->setObjectName(QStringLiteral("KvpEditBox2"));
    // The following year is never typed. With NoFocus, tabbing skips it.
    KvpEditBox2->setReadOnly(true);
    KvpEditBox2->setFocusPolicy(Qt::NoFocus);
    KvpEditBox2->setLayoutDirection(Qt::LeftToRight);
    KvpEditBox2->setFixedWidth(70);
    KvpEditBox2->setStyleSheet(QStringLiteral("background-color: #d4d0c8;"));
    auto *years = new QHBoxLayout;
    years->addWidget(KvpEditBox1);
    years->addWidget(dash);
    years->addWidget(KvpEditBox2);
    years->addStretch();

    chkActiveYear = new QCheckBox(QStringLiteral("سال فعال"), ClientPanel);
    chkActiveYear->setObjectName(QStringLiteral("chkActiveYear"));
    m_binder->bind(chkActiveYear, QStringLiteral("ActiveYear"));

    cbTerm = new TKvpDBLookupComboBox(ClientPanel);
    cbTerm->setObjectName(QStringLiteral("cbTerm"));
    cbTerm->setLayoutDirection(Qt::RightToLeft);
    cbTerm->setMinimumWidth(180);
    m_binder->bindLookup(cbTerm, QStringLiteral("Term_Ref"), DMAnsMain->qrTerm, QStringLiteral("Term"),
                         QStringLiteral("Term"));
    btnNewTerm = new QPushButton(QStringLiteral("..."), ClientPanel);
    btnNewTerm->setObjectName(QStringLiteral("btnNewTerm"));
    // With autoDefault off, the button does not become the default when it has focus, so Enter
    // does not open the term dialog.
    btnNewTerm->setAutoDefault(false);
    btnNewTerm->setFixedWidth(28);
    auto *term = new QHBoxLayout;
    term->addWidget(cbTerm);
    term->addWidget(btnNewTerm);
    term->addStretch();

    edDesc = new TKvpDBEdit(ClientPanel);
    edDesc->setObjectName(QStringLiteral("edDesc"));
    edDesc->setMinimumWidth(260);
    m_binder->bind(edDesc, QStringLiteral("xDesc"));

    auto *form = new QFormLayout(ClientPanel);
    form->addRow(QStringLiteral("سال تحصيلي :"), years);
    form->addRow(QString(), chkActiveYear);
    form->addRow(QStringLiteral("نيم سال :"), term);
    form->addRow(QStringLiteral("توضيحات :"), edDesc);

    KvpEditBox1->installEventFilter(this);
    connect(KvpEditBox1, &QLineEdit::textChanged, this, &TFrmAnsYearDef::startYearChanged);
    connect(btnNewTerm, &QPushButton::clicked, this, &TFrmAnsYearDef::newTermClick);
    // A new row (F7 as well) starts in the server's current year.
    connect(qr, &TDataSet::stateChanged, this, [this](TDataSet::State state) {
        // The isVisible test keeps this from acting before the form is shown. FormShow fills the
        // year itself for a row that is already being inserted.
        if (state == TDataSet::Insert && isVisible())
            KvpEditBox1->setText(CurrentJalaliYear());
    });
}

QString TFrmAnsYearDef::YearMessage()
{
    return QStringLiteral("سال تحصيلي را چهار رقمي وارد نماييد.");
}

QString TFrmAnsYearDef::CurrentJalaliYear()
{
    // The date comes from the database server, so the year follows the server's clock rather than
    // the workstation's.
    QString text = DateToJalaliStr(GetServerDate(QSqlDatabase::database()));
    if (text.isEmpty())
        return QString();
    // Blanking the leading mark and trimming leaves the date text, and its first four characters
    // are returned as the year. An empty conversion returns empty before the string is indexed.
    text[0] = QLatin1Char(' ');   // the right-to-left mark
    return text.trimmed().left(4);
}

void TFrmAnsYearDef::FormShow()
{
    TFrmListMain::FormShow();
    TDataSet *terms = DMAnsMain->qrTerm;
    // Closing and reopening reads the term list again, so terms added elsewhere appear in the
    // combo.
    terms->close();
    terms->open();
    TDataSet *qr = controlQuery();
    if (qr->state() == TDataSet::Insert) {
        // A new row starts inactive, with the server's current year in the box.
        qr->setValue(QStringLiteral("ActiveYear"), 0);
        KvpEditBox1->setText(CurrentJalaliYear());
    } else if (qr->isActive() && qr->currentRow() >= 0) {
        // When editing, the stored xYear is trimmed and shown. This is the only place the box is
        // filled from the row.
        KvpEditBox1->setText(qr->value(QStringLiteral("xYear")).toString().trimmed());
    }
    KvpEditBox1->setFocus();
}

void TFrmAnsYearDef::startYearChanged(const QString &text)
{
    // Any edit clears the refusal, so the next failed save warns again.
    m_yearRefused = false;
    bool ok = false;
    // Example: "1402" shows 1403 in the second box. Text that is not a number leaves the second
    // box as it was.
    const int year = text.trimmed().toInt(&ok);
    if (ok)
        KvpEditBox2->setText(QString::number(year + 1));
}

bool TFrmAnsYearDef::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == KvpEditBox1 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving by the keyboard or a click; not when another window (the
        // message itself) takes the focus.
        const bool left = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                       || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason
                       || reason == Qt::OtherFocusReason;
        if (left && isVisible() && KvpEditBox1->text().length() != 4) {
            // The flag is set before the message, so a save reached by the same click that left
            // the box does not warn a second time.
            m_yearRefused = true;
            MessageDlgPersian(QString(), YearMessage(), mbOK, mtWarning);
            // Focus is pulled back into the box so the year can be corrected.
            KvpEditBox1->setFocus();
        }
    }
    return TFrmListMain::eventFilter(watched, event);
}

bool TFrmAnsYearDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    // F2 in the box saves without leaving it: the year is checked here too.
    if (KvpEditBox1->text().length() != 4) {
        // If the focus-out has just warned, the save fails without a message. The flag is cleared
        // either way, so the next failed save warns.
        if (!m_yearRefused)
            MessageDlgPersian(QString(), YearMessage(), mbOK, mtWarning);
        m_yearRefused = false;
        KvpEditBox1->setFocus();
        return false;
    }
    m_yearRefused = false;
    TDataSet *centers = DMAnsMain->qrCenterList;
    // With no current row nothing is written here, and the base save decides what happens.
    if (qr->isActive() && qr->currentRow() >= 0) {
        // A row in Browse is put into Edit first, so that the setValue calls below have an edited
        // row to write to.
        if (qr->state() == TDataSet::Browse)
            qr->edit();
        // The year takes the school of the current qrCenterList row when there is one. Otherwise
        // Center_Ref keeps its value.
        if (centers->isActive() && centers->currentRow() >= 0)
            qr->setValue(QStringLiteral("Center_Ref"), centers->value(QStringLiteral("Center_Id")));
        // xYear is written from the box as text, since the box is not bound.
        qr->setValue(QStringLiteral("xYear"), KvpEditBox1->text());
    }
    return TFrmListMain::BtnSaveClick();
}

void TFrmAnsYearDef::newTermClick()
{
    // The dialog is parented to this form, and the QPointer tracks it in case it is destroyed.
    QPointer<TFrmAnsTermDef> def = new TFrmAnsTermDef(this);
    def->Tag = 0;
    def->exec();
    TDataSet *terms = DMAnsMain->qrTerm;
    // Reading qrTerm again lets the combo offer a term that was just added.
    terms->close();
    terms->open();
}

void TFrmAnsYearDef::FormClose()
{
    // qrTerm is closed before the base close runs, mirroring the reopen in FormShow.
    DMAnsMain->qrTerm->close();
    TFrmListMain::FormClose();
}
