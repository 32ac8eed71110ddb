/*
 * Builds the staff record-list form on the shared record-list panel. Both buttons first prepare
 * the report through PrepareMemberRecordList with the chosen order. The print button then shows
 * it, and the edit button opens it for design. FormShow leaves the edit button enabled only for an
 * admin login.
 */
#include "FrmAnsRepKargoziniPrs.h"

#include "LoginContext.h"
#include "RecordsPrinting.h"

#include <QComboBox>
#include <QPushButton>

TFrmAnsRepKargoziniPrs::TFrmAnsRepKargoziniPrs(QWidget *parent)
    : TFrmListPrs(parent)
{
    setObjectName(QStringLiteral("FrmAnsRepKargoziniPrs"));
    setWindowTitle(QStringLiteral("گزارش کارگزيني پرسنل"));
    HelpPage = QStringLiteral("Rep_KargoziniPrs.html");
    // Item 0 sorts by job first and item 1 by family name first; PrepareReport reads only whether
    // index 1 is chosen.
    const TRecordListPanel panel = BuildRecordListPanel(ClientPanel, {QStringLiteral("شغل ، نام خانوادگي"), QStringLiteral("نام خانوادگي ، شغل")});
    cbSort = panel.cbSort;
    BtnPrint = panel.BtnPrint;
    BtnEdit = panel.BtnEdit;
    connect(BtnPrint, &QPushButton::clicked, this, [this] {
        if (PrepareReport())
            ShowOrDesignReport(frxReport, this, false, true);
    });
    connect(BtnEdit, &QPushButton::clicked, this, [this] {
        if (PrepareReport())
            ShowOrDesignReport(frxReport, this, true);
    });
}

void TFrmAnsRepKargoziniPrs::FormShow()
{
    TFrmListPrs::FormShow();
    // Checked on each show, so a change of login is picked up the next time the form opens.
    BtnEdit->setEnabled(LoginContext().IsAdmin != 0);
}

bool TFrmAnsRepKargoziniPrs::PrepareReport()
{
    // The bool is true for the second sort item, so family name comes first and JobName_Ref
    // second; otherwise job leads.
    TReport *report = PrepareMemberRecordList(this, QStringLiteral("KargoziniPrs"), QStringLiteral("frxReport"),
                                              QStringLiteral("JobName_Ref"), cbSort->currentIndex() == 1);
    if (!report)
        return false;
    // Kept only on success, so a failed prepare leaves the previously prepared report in
    // frxReport.
    frxReport = report;
    return true;
}
