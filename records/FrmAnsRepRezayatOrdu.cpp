/*
 * Prints parents' consent forms for a school trip from the RezayatOrdu template. The constructor
 * lays out boxes for the trip's title, day, date, hour and closing note, plus a print button that
 * shows the report only when PrepareReport succeeds. PrepareReport fills the form's own student
 * query, orders it by family name and builds a new report that carries the students, the school's
 * data, the server's date and time, the emblem and the typed texts.
 */
#include "FrmAnsRepRezayatOrdu.h"

#include "DataSet.h"
#include "KvpBusy.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "QueryText.h"
#include "ReportDataSource.h"

#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAnsRepRezayatOrdu::TFrmAnsRepRezayatOrdu(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsRepRezayatOrdu"));
    setWindowTitle(QStringLiteral("فرم رضايت نامه اردو"));
    HelpPage = QStringLiteral("Rep_RezayatOrdu.html");
    auto *client = new QVBoxLayout(ClientPanel);
    auto *form = new QFormLayout;
    auto edit = [this](const char *name) {
        auto *e = new TKvpEditBox(ClientPanel);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edtTitle = edit("edtTitle");
    form->addRow(QStringLiteral("عنوان اردو :"), edtTitle);
    edtRooz = edit("edtRooz");
    form->addRow(QStringLiteral("روز :"), edtRooz);
    edtTarikh = edit("edtTarikh");
    form->addRow(QStringLiteral("تاريخ :"), edtTarikh);
    edtAzSaat = edit("edtAzSaat");
    form->addRow(QStringLiteral("از ساعت :"), edtAzSaat);
    mDesc = new QPlainTextEdit(ClientPanel);
    mDesc->setObjectName(QStringLiteral("mDesc"));
    form->addRow(QStringLiteral("توضيحات انتهاي برگه :"), mDesc);
    client->addLayout(form, 1);
    auto *buttons = new QHBoxLayout;
    BtnPrint = new QPushButton(QStringLiteral("چاپ رضايت نامه"), ClientPanel);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    buttons->addWidget(BtnPrint);
    buttons->addStretch();
    client->addLayout(buttons);
    connect(BtnPrint, &QPushButton::clicked, this, [this] {
        if (PrepareReport())
            ShowOrDesignReport(frxReport, this, false);
    });
}

bool TFrmAnsRepRezayatOrdu::PrepareReport()
{
    // The busy window stays up only while the students are read; it is closed before any message
    // is shown.
    TKvpBusy busy(this);
    busy.setAnimationFile(QStringLiteral("DataLR.avi"));
    busy.setMessage1(QStringLiteral("لطفا كمي صبر كنيد ..."));
    busy.setMinDuration(500);
    busy.show();
    bool ok = true;
    if (!MarkedRows().isEmpty()) {
        // With marks, PrintSelectionQuery reads the marked students into the query the report
        // uses.
        ok = PrintSelectionQuery();
    } else {
        // Nothing marked: a form for every student of the school's list. The
        // list also keeps a row for each class without students and each
        // grade without classes (for the tree); those are no one's form.
        TDataSet *own = ownQuery();
        own->close();
        // The query goes back to its designed text first, so the student condition is not added on
        // top of an earlier selection.
        own->setSql(designedOwnSql());
        AddWhereCondition(own, QStringLiteral("(Student_Id IS NOT NULL)"), QStringLiteral("AND"));
        ok = own->open();
    }
    if (ok)
        ok = SetOrderByLine(ownQuery(), StudentFamilyOrder());
    busy.close();
    if (!ok) {
        MessageDlgPersian(QString(), QStringLiteral("خطا در آماده سازي گزارش") + u'\n' + ownQuery()->lastError(), mbOK,
                          mtError);
        return false;
    }
    // A new report is built on each call; frxReport keeps the last one for showing.
    frxReport = new TReport(this);
    frxReport->loadTemplate(QStringLiteral("RezayatOrdu"));
    frxReport->addDataset(QStringLiteral("FrxStudent"), ownQuery());
    // The school's data source is handed to the report as a unique_ptr.
    frxReport->addDataset(QStringLiteral("FrxCenter"), std::unique_ptr<TReportDataSource>(CurrentSchoolData()));
    frxReport->setText(QStringLiteral("MemoDate"), ServerDateText());
    frxReport->setText(QStringLiteral("MemoTime"), ServerTimeText());
    FillEmblem(frxReport, QStringLiteral("Arm"));
    // The typed texts fill the template's memos as they stand, including empty ones.
    frxReport->setText(QStringLiteral("m_Title"), edtTitle->text());
    frxReport->setText(QStringLiteral("m_Rooz"), edtRooz->text());
    frxReport->setText(QStringLiteral("m_Tarikh"), edtTarikh->text());
    frxReport->setText(QStringLiteral("m_Time"), edtAzSaat->text());
    frxReport->setText(QStringLiteral("m_Desc"), mDesc->toPlainText());
    return true;
}
