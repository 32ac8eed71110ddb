/*
 * Sends the close box and done through one check that lets FormCloseQuery refuse and runs
 * FormClose once.
 */
#include "CloseQueryDialog.h"

#include <QCloseEvent>

bool TCloseQueryDialog::tryClose()
{
    if (m_closed)
        return true;
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose)
        return false;
    // This is set before FormClose, so any later close attempt returns true at once without asking
    // again.
    m_closed = true;
    FormClose();
    return true;
}

void TCloseQueryDialog::closeEvent(QCloseEvent *event)
{
    if (!tryClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TCloseQueryDialog::done(int result)
{
    if (tryClose())
        QDialog::done(result);
}
