/*
 * Prints a card for each marked student that compares a previous and a current exam, both picked
 * in combos filled from the login school's exams. The first show loads the combos and saves
 * qrOftRoshd's designed statement. After that, each move of the student query reopens the card
 * lines for that student, both exam ids and the login year. PrepareGrowthReport checks the
 * choices, narrows the student query to the marked rows, loads the template and binds three
 * datasets. While printing, beforeRecord reloads the lines whenever the student record differs
 * from the student bound to qrOftRoshd.
 */
#include "FrmAnsRepOftRoshd.h"

#include "DataSet.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "ReportSupport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Turns a UTF-8 literal into a QString for the Persian captions and the names.
QString GC(const char *text) { return QString::fromUtf8(text); }
}

TFrmAnsRepOftRoshd::TFrmAnsRepOftRoshd(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(GC("FrmAnsRepOftRoshd"));
    setWindowTitle(GC("كارنامه ارزشيابي - افت و رشد"));
    qrAzmoon = new TDataSet(this);
    qrAzmoon->setObjectName(GC("qrAzmoon"));
    // Ties in Row fall back to Azmoon_Id, so the combo order stays fixed.
    qrAzmoon->setSql({GC("SELECT Azmoon_Id, AzmoonName, Row FROM Ans_Azmoon"), GC(" WHERE Center_Ref = :Ar_Center_Ref"),
                      GC(" ORDER BY Row, Azmoon_Id")});
    qrOftRoshd = new TDataSet(this);
    qrOftRoshd->setObjectName(GC("qrOftRoshd"));
    // Parameters are bound by name, so only their names matter, not the order in which they appear
    // in the call.
    qrOftRoshd->setSql({GC("SELECT * FROM Ans_OftRoshd(:Ar_Azmoon_Ref2, :Ar_Student_Ref, :Ar_Azmoon_Ref1, :Ar_xYear_Ref)")});

    auto *client = new QVBoxLayout(ClientPanel);
    auto *grid = new QGridLayout;
    cbAzmoon1 = new QComboBox(ClientPanel);
    cbAzmoon1->setObjectName(GC("cbAzmoon1"));
    cbAzmoon2 = new QComboBox(ClientPanel);
    cbAzmoon2->setObjectName(GC("cbAzmoon2"));
    grid->addWidget(new QLabel(GC("آزمون اول :"), ClientPanel), 0, 0);
    grid->addWidget(cbAzmoon1, 0, 1);
    grid->addWidget(new QLabel(GC("(قبلي)"), ClientPanel), 0, 2);
    grid->addWidget(new QLabel(GC("آزمون دوم :"), ClientPanel), 1, 0);
    grid->addWidget(cbAzmoon2, 1, 1);
    grid->addWidget(new QLabel(GC("(فعلي)"), ClientPanel), 1, 2);
    grid->setColumnStretch(1, 1);
    client->addLayout(grid);
    client->addStretch(1);
    auto *buttons = new QHBoxLayout;
    BtnReport = new QPushButton(GC("گزارش"), ClientPanel);
    BtnReport->setObjectName(GC("BtnReport"));
    BtnEdit = new QPushButton(GC("ويرايش"), ClientPanel);
    BtnEdit->setObjectName(GC("BtnEdit"));
    buttons->addWidget(BtnReport);
    buttons->addWidget(BtnEdit);
    buttons->addStretch();
    client->addLayout(buttons);

    frxReport = new TReport(this);
    connect(frxReport, &TReport::beforeRecord, this, &TFrmAnsRepOftRoshd::beforeRecord);
    // Fires for every scroll, including those made as the report walks the student rows.
    connect(ownQuery(), &TDataSet::afterScroll, this, &TFrmAnsRepOftRoshd::reloadLines);
    connect(BtnReport, &QPushButton::clicked, this, &TFrmAnsRepOftRoshd::BtnReportClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TFrmAnsRepOftRoshd::BtnEditClick);
}

void TFrmAnsRepOftRoshd::FormShow()
{
    // Read before the base show, because the value before this show decides whether the one-time
    // loading runs.
    const bool first = !m_shown;
    TFrmListStd::FormShow();
    if (!first)
        return;
    // Kept so that PrepareGrowthReport can restore the statement before each preparation.
    m_designedSql = qrOftRoshd->sql();
    qrAzmoon->close();
    qrAzmoon->setParam(GC("Ar_Center_Ref"), LoginContext().CenterId);
    qrAzmoon->open();
    // Both combos are cleared and filled from the same exam rows.
    for (QComboBox *box : {cbAzmoon1, cbAzmoon2}) {
        box->clear();
        for (int r = 0; r < qrAzmoon->rowCount(); ++r)
            box->addItem(qrAzmoon->value(r, GC("AzmoonName")).toString().trimmed(),
                         qrAzmoon->value(r, GC("Azmoon_Id")));
    }
    // Only IsAdmin equal to 1 enables the designer button.
    BtnEdit->setEnabled(LoginContext().IsAdmin == 1);
}

void TFrmAnsRepOftRoshd::FormClose()
{
    if (m_shown) {
        qrOftRoshd->close();
        qrAzmoon->close();
    }
    TFrmListStd::FormClose();
}

QString TFrmAnsRepOftRoshd::examName(const QComboBox *box) const
{
    return box->currentText().trimmed();
}

// The card lines of the student query's current student.
void TFrmAnsRepOftRoshd::reloadLines()
{
    TDataSet *students = ownQuery();
    qrOftRoshd->close();
    // With no current student the card lines stay closed.
    if (!students->isActive() || students->currentRow() < 0)
        return;
    // With no selection, currentData().toInt() gives 0; a scroll can bind that, while
    // PrepareGrowthReport refuses to go on in that case.
    qrOftRoshd->setParam(GC("Ar_Azmoon_Ref1"), cbAzmoon1->currentData().toInt());
    qrOftRoshd->setParam(GC("Ar_Azmoon_Ref2"), cbAzmoon2->currentData().toInt());
    qrOftRoshd->setParam(GC("Ar_Student_Ref"), students->value(GC("Student_Id")).toInt());
    qrOftRoshd->setParam(GC("Ar_xYear_Ref"), LoginContext().YearId);
    qrOftRoshd->open();
}

bool TFrmAnsRepOftRoshd::PrepareGrowthReport()
{
    // Without a choice the card would show whatever the queries held last.
    if (MarkedRows().isEmpty()) {
        MessageDlgPersian(QString(), GC("دانش آموزي را از ليست انتخاب نماييد ..."), mbOK, mtInformation);
        return false;
    }
    // A missing choice in either combo stops the preparation.
    if (cbAzmoon1->currentIndex() < 0 || cbAzmoon2->currentIndex() < 0) {
        MessageDlgPersian(QString(), GC("آزمون را انتخاب نماييد."), mbOK, mtInformation);
        return false;
    }
    TKvpBusy busy(this);
    busy.setAnimationFile(GC("DataLR.avi"));
    busy.setMessage1(GC("لطفا كمي صبر كنيد ..."));
    busy.setMinDuration(300);
    busy.show();
    frxReport->loadTemplate(GC("OftRosht.fr3"));
    frxReport->setText(GC("mDate"), ServerDateText());
    // The order is set only if restricting to the marked rows succeeded; ok is false if either
    // step fails.
    bool ok = PrintSelectionQuery() && SetOrderByLine(ownQuery(), StudentFamilyOrder());
    if (ok) {
        qrOftRoshd->close();
        // Closed first, then given back its designed statement.
        qrOftRoshd->setSql(m_designedSql);
        ownQuery()->first();
        // Called directly as well as through first(), so the lines load even when the cursor was
        // already on the first row and no scroll fired.
        reloadLines();
        ok = qrOftRoshd->isActive();
    }
    busy.close();
    if (!ok) {
        // Shows the card query's own error if it has one, otherwise the student query's.
        const QString error = qrOftRoshd->lastError().isEmpty() ? ownQuery()->lastError() : qrOftRoshd->lastError();
        MessageDlgPersian(QString(), GC("خطا در آماده سازي گزارش") + u'\n' + error, mbOK, mtError);
        return false;
    }
    // Each name is removed before it is added, so a second preparation replaces the datasets
    // instead of adding them again.
    frxReport->removeDataset(GC("FrxArzeshyabi"));
    frxReport->removeDataset(GC("FrxStudent"));
    frxReport->removeDataset(GC("FrxCenter"));
    frxReport->addDataset(GC("FrxArzeshyabi"), qrOftRoshd);
    frxReport->addDataset(GC("FrxStudent"), ownQuery());
    // The unique_ptr hands ownership of the school data source to the report.
    frxReport->addDataset(GC("FrxCenter"), std::unique_ptr<TReportDataSource>(CurrentSchoolData()));
    frxReport->setText(GC("mDesc"), GC("كارنامه ارزشيابي ") + examName(cbAzmoon1) + GC(" و ") + examName(cbAzmoon2));
    return true;
}

void TFrmAnsRepOftRoshd::beforeRecord(const QString &dataset)
{
    // Only records of the student dataset matter; the name is matched without regard to case.
    if (dataset.compare(GC("FrxStudent"), Qt::CaseInsensitive) != 0)
        return;
    // The report may stand on the row already: the lines must be its student's.
    if (qrOftRoshd->param(GC("Ar_Student_Ref")).toInt() != ownQuery()->value(GC("Student_Id")).toInt())
        reloadLines();
    // The emblem and the student's photo, found by Code, are filled for each student record.
    FillEmblem(frxReport, GC("ImageArm"));
    FillMemberPhoto(frxReport, GC("ImageSt"), ownQuery()->value(GC("Code")));
}

void TFrmAnsRepOftRoshd::BtnReportClick()
{
    // Both buttons prepare the report the same way and stop if preparation fails; they differ only
    // in the flags passed to ShowOrDesignReport.
    if (PrepareGrowthReport())
        ShowOrDesignReport(frxReport, this, false, true);
}

void TFrmAnsRepOftRoshd::BtnEditClick()
{
    if (PrepareGrowthReport())
        ShowOrDesignReport(frxReport, this, true);
}
