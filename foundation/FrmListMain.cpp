#include "FrmListMain.h"
#include "DataSet.h"
#include "HelpViewer.h"
#include "MessageDlgPersian.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QAction *mainKeyAction(QWidget *owner, const QKeySequence &key)
{
    auto *a = new QAction(owner);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(a);
    return a;
}
}

TFrmListMain::TFrmListMain(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(QStringLiteral("FrmListMain"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(font().pointSize());
    setFont(f);

    ClientPanel = new QWidget(this);
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    BtnSave = new QPushButton(QStringLiteral("ذخيره"), Panel2);
    BtnSave->setToolTip(QStringLiteral("ذخيره F2"));
    BtnNew = new QPushButton(QStringLiteral("جديد"), Panel2);
    BtnNew->setToolTip(QStringLiteral("ركورد جديد   F7"));
    BtnCancel = new QPushButton(QStringLiteral("انصراف"), Panel2);
    BtnCancel->setToolTip(QStringLiteral("انصراف    Esc"));
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnNew->setObjectName(QStringLiteral("BtnNew"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *buttons = new QVBoxLayout(Panel2);
    buttons->setContentsMargins(6, 6, 6, 6);
    for (QPushButton *b : {BtnSave, BtnNew, BtnCancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    buttons->addStretch();

    // Right to left: the controls on the right, the buttons on the left edge.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ClientPanel, 1);
    layout->addWidget(Panel2);

    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnNew, &QPushButton::clicked, this, [this] { BtnNewClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    // The window sees its keys before the focused control; Esc cancels the
    // row's changes and never closes the window.
    connect(mainKeyAction(this, QKeySequence(Qt::Key_F2)), &QAction::triggered, this, [this] { BtnSaveClick(); });
    connect(mainKeyAction(this, QKeySequence(Qt::Key_F7)), &QAction::triggered, this, [this] { BtnNewClick(); });
    connect(mainKeyAction(this, QKeySequence(Qt::Key_Escape)), &QAction::triggered, this, [this] { BtnCancelClick(); });
    connect(mainKeyAction(this, QKeySequence(Qt::Key_F1)), &QAction::triggered, this, &TFrmListMain::HelpClick);
}

TFrmListMain::~TFrmListMain() = default;

void TFrmListMain::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmListMain::FormShow()
{
    m_closed = false;
    if (Tag != 0 || !m_query)
        return;
    if (!m_query->isActive() && !m_query->open()) {
        MessageDlgPersian(QString(), QStringLiteral("اشكال در باز كردن فرم"), mbOK, mtError);
        return;
    }
    m_query->append();
}

bool TFrmListMain::BtnSaveClick()
{
    if (!m_query || !m_query->isActive() || !m_query->applyUpdates(TDataSet::AffectCurrent)) {
        MessageDlgPersian(QString(), QStringLiteral("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return false;
    }
    MessageDlgPersian(QString(), QStringLiteral("اطلاعات با موفقيت ذخيره شد."), mbOK, mtInformation);
    return true;
}

void TFrmListMain::BtnNewClick()
{
    if (m_query && m_query->isActive())
        m_query->append();
}

void TFrmListMain::BtnCancelClick()
{
    if (m_query && m_query->isActive() && m_query->rowCount() > 0)
        m_query->cancelUpdates(TDataSet::AffectCurrent);
}

bool TFrmListMain::hasUnsavedChanges() const
{
    if (!m_query || !m_query->isActive())
        return false;
    // A list opens its record window with the row already in edit: that
    // alone is no change. A new row, a changed field or a row posted but not
    // saved is.
    return m_query->state() == TDataSet::Insert || (m_query->state() == TDataSet::Edit && m_query->isModified())
        || m_query->hasPendingUpdates();
}

void TFrmListMain::FormCloseQuery(bool &canClose)
{
    // A row posted on the client but never saved (say, typed and then left
    // with F7) counts as unsaved too: it would be lost without a word.
    if (!hasUnsavedChanges())
        return;
    if (MessageDlgPersian(QString(), QStringLiteral("اطلاعات ذخيره نشده، خارج ميشويد ؟"), mbOK | mbCancel, mtConfirmation) != mrOk) {
        canClose = false;
        return;
    }
    m_query->cancelUpdates(TDataSet::AffectAll);
}

void TFrmListMain::FormClose()
{
    if (Tag == 0 && m_query)
        m_query->close();
}

void TFrmListMain::HelpClick()
{
    ShowHelpPage(this, HelpPage);
}

