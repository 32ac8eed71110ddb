/*
 * Builds the student record-list form on the shared record-list panel. Both buttons first prepare
 * the report through PrepareMemberRecordList with the chosen order. The print button then shows
 * it, and the edit button opens it in design mode. FormShow enables the edit button only for an
 * admin login.
 */
#include "FrmAnsRepKargoziniStd.h"

#include "LoginContext.h"
#include "RecordsPrinting.h"

#include <QComboBox>
#include <QPushButton>

TFrmAnsRepKargoziniStd::TFrmAnsRepKargoziniStd(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsRepKargoziniStd"));
    setWindowTitle(QStringLiteral("گزارش کارگزيني دانش آموزان"));
    HelpPage = QStringLiteral("Rep_KargoziniStd.html");
    // Item 0 sorts by class name first and item 1 by family name first; PrepareReport passes only
    // whether index 1 is chosen.
    const TRecordListPanel panel = BuildRecordListPanel(ClientPanel, {QStringLiteral("نام کلاس ، نام خانوادگي"), QStringLiteral("نام خانوادگي ، نام کلاس")});
    cbSort = panel.cbSort;
    BtnPrint = panel.BtnPrint;
    BtnEdit = panel.BtnEdit;
    connect(BtnPrint, &QPushButton::clicked, this, [this] {
        if (PrepareReport())
            ShowOrDesignReport(frxReport, this, false);
    });
    connect(BtnEdit, &QPushButton::clicked, this, [this] {
        if (PrepareReport())
            ShowOrDesignReport(frxReport, this, true);
    });
}

void TFrmAnsRepKargoziniStd::FormShow()
{
    TFrmListStd::FormShow();
    // Re-read on every show, so the admin check follows the login current at that moment.
    BtnEdit->setEnabled(LoginContext().IsAdmin != 0);
}

bool TFrmAnsRepKargoziniStd::PrepareReport()
{
    // The bool is true when the second sort item is chosen, putting family name ahead of
    // ClassName; the dataset is named FrxStudent.
    TReport *report = PrepareMemberRecordList(this, QStringLiteral("KargoziniStd"), QStringLiteral("FrxStudent"),
                                              QStringLiteral("ClassName"), cbSort->currentIndex() == 1);
    if (!report)
        return false;
    // Stored only on success, so a failed prepare keeps the earlier report pointer.
    frxReport = report;
    return true;
}
