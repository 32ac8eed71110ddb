/*
 * Edits the single row of SMS settings: message prices, the reception mode and the proxy the SMS
 * server goes through. The constructor builds the widgets and ties each to a field of qrSetup
 * through a TDataBinder. Each FormShow reopens the query, appends a row with defaults when the
 * table is empty, and keeps that row's first values in m_made. FormCloseQuery compares the row
 * against m_made so an untouched made row is dropped without a question. BtnSaveClick tidies two
 * text fields before the base save, and FormClose closes the query so the next show reads it
 * fresh.
 */
#include "FrmSmsSetupSmsDef.h"

#include "DBRadioGroup.h"
#include "DMSmsMain.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "KvpDBEdit.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSmsSetupSmsDef::TFrmSmsSetupSmsDef(QWidget *parent)
    : TFrmListMain(parent)
{
    setObjectName(QStringLiteral("FrmSmsSetupSmsDef"));
    setWindowTitle(QStringLiteral("تنظيمات پيام رسان"));
    HelpPage = QStringLiteral("SMS_Setup.html");
    // The window opens its row itself (there is only one), never a new one.
    Tag = 1;
    BtnNew->hide();
    TDataSet *qr = DMSmsMain->qrSetup;
    setControlQuery(qr);
    m_binder = new TDataBinder(qr, this);
    auto *layout = new QVBoxLayout(ClientPanel);
    auto *prices = new QFormLayout;
    edFarsi = new TKvpDBEdit(ClientPanel);
    edFarsi->setObjectName(QStringLiteral("edFarsi"));
    // Prices accept 0 up to 1e12 with at most two decimals; the English price below uses the same
    // range.
    edFarsi->setValidator(new QDoubleValidator(0, 1e12, 2, edFarsi));
    edEnglish = new TKvpDBEdit(ClientPanel);
    edEnglish->setObjectName(QStringLiteral("edEnglish"));
    edEnglish->setValidator(new QDoubleValidator(0, 1e12, 2, edEnglish));
    prices->addRow(QStringLiteral("مبلغ هر پيام فارسي(ريال) :"), edFarsi);
    prices->addRow(QStringLiteral("مبلغ هر پيام لاتين(ريال) :"), edEnglish);
    layout->addLayout(prices);
    rgStatusRecive = new TDBRadioGroup(QStringLiteral("وضعيت دريافت پيام"),
                                       {QStringLiteral("عادي"), QStringLiteral("اطلاع رساني")}, 2, ClientPanel);
    rgStatusRecive->setObjectName(QStringLiteral("rgStatusRecive"));
    layout->addWidget(rgStatusRecive);

    gbProxy = new QGroupBox(QStringLiteral("تنظيمات پروکسي"), ClientPanel);
    auto *proxy = new QFormLayout(gbProxy);
    cbProxyUse = new QCheckBox(QStringLiteral("Use Proxy"), gbProxy);
    cbProxyUse->setObjectName(QStringLiteral("cbProxyUse"));
    edProxyIP = new TKvpDBEdit(gbProxy);
    edProxyIP->setObjectName(QStringLiteral("edProxyIP"));
    edProxyIP->setMaxLength(20);
    edProxyPort = new TKvpDBEdit(gbProxy);
    edProxyPort->setObjectName(QStringLiteral("edProxyPort"));
    // The port box takes only whole numbers in the TCP port range 0 to 65535.
    edProxyPort->setValidator(new QIntValidator(0, 65535, edProxyPort));
    edProxyUserName = new TKvpDBEdit(gbProxy);
    edProxyUserName->setObjectName(QStringLiteral("edProxyUserName"));
    edProxyUserName->setMaxLength(50);
    edProxyPassword = new TKvpDBEdit(gbProxy);
    edProxyPassword->setObjectName(QStringLiteral("edProxyPassword"));
    edProxyPassword->setMaxLength(50);
    edProxyPassword->setEchoMode(QLineEdit::Password);
    // The address, port and credentials are Latin text, so these boxes are laid out left to right
    // whatever the form's direction.
    for (TKvpDBEdit *e : {edProxyIP, edProxyPort, edProxyUserName, edProxyPassword})
        e->setLayoutDirection(Qt::LeftToRight);
    proxy->addRow(cbProxyUse);
    proxy->addRow(QStringLiteral("IP Address :"), edProxyIP);
    proxy->addRow(QStringLiteral("Port :"), edProxyPort);
    proxy->addRow(QStringLiteral("User Name :"), edProxyUserName);
    proxy->addRow(QStringLiteral("Password :"), edProxyPassword);
    layout->addWidget(gbProxy);
    layout->addStretch();

    // Each widget is tied to the field of qrSetup named beside it; the refresh in FormShow fills
    // them from the current row.
    m_binder->bind(edFarsi, QStringLiteral("Farsi"));
    m_binder->bind(edEnglish, QStringLiteral("English"));
    m_binder->bind(rgStatusRecive, QStringLiteral("StatusRecive"));
    m_binder->bind(cbProxyUse, QStringLiteral("Proxy_Use"));
    m_binder->bind(edProxyIP, QStringLiteral("Proxy_IP"));
    m_binder->bind(edProxyPort, QStringLiteral("Proxy_Port"));
    m_binder->bind(edProxyUserName, QStringLiteral("Proxy_UserName"));
    m_binder->bind(edProxyPassword, QStringLiteral("Proxy_Password"));
    // FormShow also calls proxyUseChanged itself after loading, so the boxes' enabled state
    // matches the loaded tick whether or not loading fired this signal.
    connect(cbProxyUse, &QCheckBox::toggled, this, &TFrmSmsSetupSmsDef::proxyUseChanged);
    resize(460, 420);
}

void TFrmSmsSetupSmsDef::proxyUseChanged()
{
    // Unticking only disables the boxes; what they hold is kept.
    for (TKvpDBEdit *e : {edProxyIP, edProxyPort, edProxyUserName, edProxyPassword})
        e->setEnabled(cbProxyUse->isChecked());
}

void TFrmSmsSetupSmsDef::FormShow()
{
    TFrmListMain::FormShow();
    TDataSet *qr = controlQuery();
    // Closing and reopening makes every show read the row afresh, and clearing m_made keeps a
    // record from an earlier show from matching this one.
    qr->close();
    m_made.clear();
    // A new row is appended only when the open succeeds and finds the table empty. If the open
    // fails, nothing is appended and m_made stays empty. The new row starts with StatusRecive 0
    // and Proxy_Use 0.
    if (qr->open() && qr->isEmpty()) {
        qr->append();
        qr->setValue(QStringLiteral("StatusRecive"), 0);
        qr->setValue(QStringLiteral("Proxy_Use"), 0);
    }
    m_binder->refresh();
    proxyUseChanged();
    // The values are taken only while the appended row is still unsaved, and after the refresh, so
    // m_made holds exactly what the user first sees. On an empty table it therefore includes the
    // two zeros set above.
    if (qr->state() == TDataSet::Insert)
        m_made = rowValues();
}

// Reads every field of the current row in fieldNames order; because the order is fixed, two calls
// on an unchanged row give equal lists.
QVariantList TFrmSmsSetupSmsDef::rowValues() const
{
    QVariantList values;
    TDataSet *qr = controlQuery();
    for (const QString &field : qr->fieldNames())
        values << qr->value(field);
    return values;
}

void TFrmSmsSetupSmsDef::FormCloseQuery(bool &canClose)
{
    // The row this window made for an empty table, left as it was made, is
    // no change of the user's: it goes without a question.
    TDataSet *qr = controlQuery();
    // All four conditions must hold. If the user types a price of 500, that field no longer
    // matches m_made, so the base class asks as usual. When the dropped row goes by cancelUpdates,
    // canClose is left as it came in.
    if (!m_made.isEmpty() && qr->isActive() && qr->state() == TDataSet::Insert && rowValues() == m_made) {
        qr->cancelUpdates(TDataSet::AffectAll);
        return;
    }
    TFrmListMain::FormCloseQuery(canClose);
}

bool TFrmSmsSetupSmsDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    // Tidying happens only with an open query and a current row; otherwise the call goes straight
    // to the base save.
    if (qr->isActive() && qr->currentRow() >= 0) {
        // The row is put into edit mode before the fields are written back.
        qr->edit();
        // Blanks alone are no opening or closing line: the senders leave an
        // empty one out.
        for (const QString &field : {QStringLiteral("FirstSms"), QStringLiteral("EndSms")}) {
            const QVariant v = qr->value(field);
            // A null field stays null. For example, "  Hello " is stored as "Hello", and "   "
            // becomes an empty string.
            if (!v.isNull())
                qr->setValue(field, v.toString().trimmed());
        }
    }
    return TFrmListMain::BtnSaveClick();
}

void TFrmSmsSetupSmsDef::FormClose()
{
    // The query is closed before the base FormClose, so the next FormShow starts from a reopen.
    controlQuery()->close();
    TFrmListMain::FormClose();
}
