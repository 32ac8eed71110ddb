/*
 * Runs FormShow after each show event, and FormClose before done finishes.
 */
#include "ShownListsDialog.h"

void TShownListsDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TShownListsDialog::done(int r)
{
    FormClose();
    QDialog::done(r);
}
