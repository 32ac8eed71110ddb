/*
 * Wraps a modal, right-to-left progress dialog with no cancel button that stays hidden until
 * show(). It starts as a busy indicator with no bar, until setRange gives it bounds.
 */
#include "ScriptBusy.h"

#include <QApplication>
#include <QProgressDialog>

TScriptBusy::TScriptBusy(QWidget *parent)
    : m_dialog(new QProgressDialog(parent))
{
    m_dialog->setLayoutDirection(Qt::RightToLeft);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setMinimumDuration(0);
    // Reaching the maximum neither resets nor hides it; only close() does.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setRange(0, 0);
    m_dialog->setLabelText(QStringLiteral("لطفا تا پايان عمليات صبر کنيد ..."));
    m_dialog->hide();
}

TScriptBusy::~TScriptBusy()
{
    // m_dialog is a guarded pointer: a dialog its parent has already deleted leaves it null, and
    // every call below then does nothing.
    delete m_dialog;
}

void TScriptBusy::setMessage(const QString &message)
{
    if (m_dialog)
        m_dialog->setLabelText(message);
}

void TScriptBusy::setRange(int minimum, int maximum)
{
    if (m_dialog) {
        m_dialog->setRange(minimum, maximum);
        m_dialog->setValue(minimum);
    }
}

void TScriptBusy::show()
{
    if (!m_dialog)
        return;
    m_dialog->show();
    QApplication::processEvents();
}

void TScriptBusy::stepProgress(int n)
{
    if (!m_dialog)
        return;
    // Clamped, so extra steps hold the bar at its maximum.
    m_dialog->setValue(qMin(m_dialog->value() + n, m_dialog->maximum()));
    QApplication::processEvents();
}

void TScriptBusy::close()
{
    if (m_dialog)
        m_dialog->hide();
}
