/*
 * Issues introduction letters for marked students and lists the letters already issued to the
 * student current in the list. The letter page and the list page share one tab widget, and each
 * action rebuilds which pages show: the list alone on show and after a save, a blank letter for a
 * new one, the current letter for editing, or both pages for viewing. setEditing keeps m_editing
 * and the buttons in step, and while a letter is being written, list scrolls stop reloading
 * qrIntro. Saving inserts one letter per marked student in one statement, and each print raises
 * the print count of the letter current when the report was prepared.
 */
#include "FrmAnsRepIntroduction.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "SqlCommand.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <climits>

TFrmAnsRepIntroduction::TFrmAnsRepIntroduction(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsRepIntroduction"));
    setWindowTitle(QStringLiteral("صدور معرفي نامه دانش آموز"));
    HelpPage = QStringLiteral("Rep_Introduction.html");
    resize(1000, 600);
    // qrIntro is the data module's query, shared with the list grid and the report.
    qrIntro = DMAnsMain->qrIntro;

    PageControl1 = new QTabWidget(ClientPanel);
    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(PageControl1);

    // QTabWidget::clear removes pages without deleting them, so both pages are built once here and
    // added back by each action.
    TabLetter = new QWidget;
    auto *lp = new QVBoxLayout(TabLetter);
    auto *form = new QFormLayout;
    // Builds a text box on the letter page with the given object name.
    auto edit = [this](const char *name) {
        auto *e = new TKvpEditBox(TabLetter);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    EdtTo = edit("EdtTo");
    form->addRow(QStringLiteral("به :"), EdtTo);
    EdtTitle = edit("EdtTitle");
    form->addRow(QStringLiteral("موضوع :"), EdtTitle);
    EdtNumber = edit("EdtNumber");
    form->addRow(QStringLiteral("شماره :"), EdtNumber);
    EdtDate = new TDateEdit(TabLetter);
    EdtDate->setObjectName(QStringLiteral("EdtDate"));
    form->addRow(QStringLiteral("تاريخ :"), EdtDate);
    EdtAttach = edit("EdtAttach");
    form->addRow(QStringLiteral("پيوست :"), EdtAttach);
    MemoBody = new QPlainTextEdit(TabLetter);
    MemoBody->setObjectName(QStringLiteral("MemoBody"));
    form->addRow(QStringLiteral("متن ارسالي "), MemoBody);
    cbArm = new QCheckBox(QStringLiteral("نمايش آرم "), TabLetter);
    cbArm->setObjectName(QStringLiteral("cbArm"));
    cbArm->setChecked(true);
    form->addRow(cbArm);
    lp->addLayout(form, 1);
    auto *letterButtons = new QHBoxLayout;
    BtnReport = new QPushButton(QStringLiteral("چاپ معرفي نامه"), TabLetter);
    BtnEdit = new QPushButton(QStringLiteral("ويرايش متن"), TabLetter);
    BtnSave = new QPushButton(QStringLiteral("ذخيره"), TabLetter);
    for (QPushButton *b : {BtnReport, BtnEdit, BtnSave})
        letterButtons->addWidget(b);
    letterButtons->addStretch();
    lp->addLayout(letterButtons);

    TabList = new QWidget;
    auto *listPage = new QVBoxLayout(TabList);
    DBGIntro = new QTableView(TabList);
    DBGIntro->setObjectName(QStringLiteral("DBGIntro"));
    DBGIntro->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGIntro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGIntro->verticalHeader()->hide();
    DBGIntro->horizontalHeader()->setStretchLastSection(true);
    // The list grid shows date, number, addressee and print count from qrIntro.
    m_introModel = new TDataSetModel(qrIntro, this);
    m_introModel->setColumns({QStringLiteral("xDate_Shamsi"), QStringLiteral("Number"), QStringLiteral("xTo"),
                              QStringLiteral("xPrint")},
                             {QStringLiteral("تاريخ"), QStringLiteral("شماره"), QStringLiteral("به"),
                              QStringLiteral("تعداد چاپ")});
    DBGIntro->setModel(m_introModel);
    m_introModel->attachView(DBGIntro);
    listPage->addWidget(DBGIntro, 1);
    auto *listButtons = new QHBoxLayout;
    BtnEditTbl = new QPushButton(QStringLiteral("ويرايش"), TabList);
    BtnNew = new QPushButton(QStringLiteral("صدور معرفي نامه"), TabList);
    BtnDelete = new QPushButton(QStringLiteral("حذف"), TabList);
    BitBtn1 = new QPushButton(QStringLiteral("نمايش"), TabList);
    for (QPushButton *b : {BtnEditTbl, BtnNew, BtnDelete, BitBtn1})
        listButtons->addWidget(b);
    listButtons->addStretch();
    listPage->addLayout(listButtons);

    connect(BtnNew, &QPushButton::clicked, this, &TFrmAnsRepIntroduction::BtnNewClick);
    connect(BtnEditTbl, &QPushButton::clicked, this, &TFrmAnsRepIntroduction::BtnEditTblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAnsRepIntroduction::BitBtn1Click);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmAnsRepIntroduction::BtnSaveClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmAnsRepIntroduction::BtnDeleteClick);
    connect(BtnReport, &QPushButton::clicked, this, [this] {
        if (PrepareReport())
            ShowOrDesignReport(frxReport, this, false);
    });
    connect(BtnEdit, &QPushButton::clicked, this, [this] {
        if (PrepareReport())
            ShowOrDesignReport(frxReport, this, true);
    });
    // With no list query there is no student to follow, so nothing is connected.
    if (TDataSet *list = listQuery())
        connect(list, &TDataSet::afterScroll, this, [this] {
            // The issued letters follow the current student only while the form is shown and no
            // letter is being written.
            if (m_shown && !m_editing)
                reloadLetters();
        });
}

void TFrmAnsRepIntroduction::FormShow()
{
    TFrmListStd::FormShow();
    // On show only the list page is offered, with today's server date ready for a new letter.
    PageControl1->clear();
    PageControl1->addTab(TabList, QStringLiteral("ليست معرفي نامه هاي صادره"));
    EdtDate->SetDateText(ServerDateText());
    setEditing(false);
    reloadLetters();
}

void TFrmAnsRepIntroduction::FormClose()
{
    // qrIntro is closed only while the form is shown.
    if (m_shown)
        qrIntro->close();
    TFrmListStd::FormClose();
}

void TFrmAnsRepIntroduction::reloadLetters()
{
    TDataSet *list = listQuery();
    // With no current student the letters are loaded for student 0.
    const bool onRow = list && list->isActive() && list->currentRow() >= 0;
    qrIntro->close();
    qrIntro->setParam(QStringLiteral("Student_Ref"), onRow ? list->value(QStringLiteral("Student_Id")) : QVariant(0));
    qrIntro->open();
}

// Example: editing true enables only Save; editing false enables New, Delete and Print, and Edit
// only for admins.
void TFrmAnsRepIntroduction::setEditing(bool editing)
{
    m_editing = editing;
    const bool admin = LoginContext().IsAdmin != 0;
    BtnNew->setEnabled(!editing);
    BtnDelete->setEnabled(!editing);
    BtnReport->setEnabled(!editing);
    BtnEdit->setEnabled(!editing && admin);
    BtnSave->setEnabled(editing);
}

void TFrmAnsRepIntroduction::showLetter()
{
    // With no current letter the text fields are cleared and the date is left as it is.
    const bool has = qrIntro->isActive() && qrIntro->currentRow() >= 0;
    auto text = [&](const char *field) {
        return has ? qrIntro->value(QString::fromLatin1(field)).toString().trimmed() : QString();
    };
    EdtTo->setText(text("xTo"));
    EdtTitle->setText(text("xTitle"));
    // A null Number gives an empty field.
    EdtNumber->setText(has && !qrIntro->value(QStringLiteral("Number")).isNull() ? text("Number") : QString());
    EdtAttach->setText(text("Attach"));
    MemoBody->setPlainText(text("xBody"));
    if (has) {
        QString date = qrIntro->value(QStringLiteral("xDate_Shamsi")).toString();
        // A leading right-to-left mark is removed before the date is given to the date editor.
        if (date.startsWith(RightToLeftMark))
            date.remove(0, 1);
        EdtDate->SetDateText(date);
    }
}

void TFrmAnsRepIntroduction::BtnNewClick()
{
    PageControl1->clear();
    PageControl1->addTab(TabLetter, QStringLiteral("صدور معرفي نامه جديد"));
    // Every field is cleared and the date reset to the server date, so nothing from the previous
    // letter carries over.
    for (QLineEdit *e : {EdtTo, EdtTitle, EdtNumber, EdtAttach})
        e->clear();
    MemoBody->clear();
    EdtDate->SetDateText(ServerDateText());
    setEditing(true);
    EdtTo->setFocus();
}

// Fills the letter page from the current letter and allows saving; the save inserts new letters
// for the marked students and leaves the shown letter unchanged.
void TFrmAnsRepIntroduction::BtnEditTblClick()
{
    PageControl1->clear();
    PageControl1->addTab(TabLetter, QStringLiteral("صدور معرفي نامه جديد"));
    showLetter();
    setEditing(true);
}

// Shows the current letter beside the list, read-only: Save stays disabled.
void TFrmAnsRepIntroduction::BitBtn1Click()
{
    PageControl1->clear();
    PageControl1->addTab(TabLetter, QStringLiteral("صدور معرفي نامه جديد"));
    PageControl1->addTab(TabList, QStringLiteral("ليست معرفي نامه هاي صادره"));
    PageControl1->setCurrentWidget(TabLetter);
    showLetter();
    setEditing(false);
}

bool TFrmAnsRepIntroduction::BtnSaveClick()
{
    const QList<int> ids = MarkedIds();
    // With no students marked, nothing is saved and no message is shown.
    if (ids.isEmpty())
        return false;
    qlonglong number = 0;
    // The number must parse as a whole number within int; for example "3000000000" is above
    // INT_MAX and is refused with a warning.
    if (!ParseWholeNumber(EdtNumber->text(), &number) || number < INT_MIN || number > INT_MAX) {
        MessageDlgPersian(QString(), QStringLiteral("شماره معرفي نامه بايد عدد صحيح باشد"), mbOK, mtWarning);
        EdtNumber->setFocus();
        return false;
    }
    QStringList idTexts;
    for (int id : ids)
        idTexts << QString::number(id);
    // One statement: a letter for every marked student, or none.
    TSqlCommand cmInsertIntro;
    // Every letter starts with a print count of 0 and gets its issue time from clock_timestamp().
    cmInsertIntro.setSql(
        {QStringLiteral("INSERT INTO Ans_Introduction (Student_Ref, Number, xDate, xDateSudor, Attach, xTo, xTitle, xBody, xPrint)"),
         QStringLiteral("SELECT s.Id, :Ar_Number, :Ar_xDate, clock_timestamp(), :Ar_Attach, :Ar_xTo, :Ar_xTitle, :Ar_xBody, 0"),
         QStringLiteral("  FROM unnest(CAST(:Ar_Ids AS integer[])) WITH ORDINALITY AS s(Id, Pos)"),
         QStringLiteral(" ORDER BY s.Pos")});
    cmInsertIntro.setParam(QStringLiteral("Ar_Number"), int(number));
    cmInsertIntro.setParam(QStringLiteral("Ar_xDate"), JalaliStrToDate(EdtDate->text()));
    cmInsertIntro.setParam(QStringLiteral("Ar_Attach"), EdtAttach->text());
    cmInsertIntro.setParam(QStringLiteral("Ar_xTo"), EdtTo->text());
    cmInsertIntro.setParam(QStringLiteral("Ar_xTitle"), EdtTitle->text());
    cmInsertIntro.setParam(QStringLiteral("Ar_xBody"), MemoBody->toPlainText());
    // The ids become an array literal cast to integer[]; marked ids 12 and 7 give "{12,7}".
    cmInsertIntro.setParam(QStringLiteral("Ar_Ids"), QString(u'{' + idTexts.join(u',') + u'}'));
    const bool ok = cmInsertIntro.execute();
    // Marks and the select-all box are cleared whether or not the insert succeeded.
    if (TDataSetModel *model = gridModel())
        model->clearMarks();
    cbSelectAll->setChecked(false);
    if (ok) {
        MessageDlgPersian(QString(), QStringLiteral("\nثبت موفق معرفي نامه ها"), mbOK, mtInformation);
        PageControl1->clear();
        PageControl1->addTab(TabList, QStringLiteral("ليست معرفي نامه هاي صادره"));
        setEditing(false);
    } else {
        MessageDlgPersian(QString(), QStringLiteral("\nخطا در ثبت معرفي نامه") + u'\n' + cmInsertIntro.lastError(), mbOK,
                          mtError);
    }
    // The list reloads after either outcome.
    reloadLetters();
    return ok;
}

bool TFrmAnsRepIntroduction::BtnDeleteClick()
{
    // Nothing is deleted without a current letter or when the user cancels.
    if (!qrIntro->isActive() || qrIntro->currentRow() < 0)
        return false;
    if (MessageDlgPersian(QString(), QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel,
                          mtConfirmation)
        == mrCancel)
        return false;
    TSqlCommand cmDelete;
    cmDelete.setSql({QStringLiteral("DELETE FROM Ans_Introduction WHERE Introduction_ID = :Introduction_ID")});
    cmDelete.setParam(QStringLiteral("Introduction_ID"), qrIntro->value(QStringLiteral("Introduction_ID")));
    const bool ok = cmDelete.execute();
    if (!ok)
        MessageDlgPersian(QString(), QStringLiteral("خطا در حذف معرفي نامه") + u'\n' + cmDelete.lastError(), mbOK,
                          mtError);
    reloadLetters();
    return ok;
}

bool TFrmAnsRepIntroduction::PrepareReport()
{
    // With no students marked no report is prepared and nothing prints.
    if (MarkedRows().isEmpty())
        return false;
    // The current letter's id is read first and located again after the student query is prepared,
    // so FrxIntro still stands on that letter even if qrIntro was reopened in between.
    const int letterId = qrIntro->isActive() && qrIntro->currentRow() >= 0
                             ? qrIntro->value(QStringLiteral("Introduction_ID")).toInt()
                             : 0;
    // If the student query cannot be prepared, its error is shown and nothing prints.
    if (!PrintSelectionQuery()) {
        MessageDlgPersian(QString(), QStringLiteral("خطا در آماده سازي گزارش") + u'\n' + ownQuery()->lastError(), mbOK,
                          mtError);
        return false;
    }
    // The letters print in the order given by StudentFamilyOrder.
    SetOrderByLine(ownQuery(), StudentFamilyOrder());
    if (letterId != 0)
        qrIntro->locate(QStringLiteral("Introduction_ID"), letterId);
    frxReport = new TReport(this);
    frxReport->loadTemplate(QStringLiteral("Introduction"));
    frxReport->addDataset(QStringLiteral("FrxCenter"), std::unique_ptr<TReportDataSource>(CurrentSchoolData()));
    frxReport->addDataset(QStringLiteral("FrxDBReport"), ownQuery());
    frxReport->addDataset(QStringLiteral("FrxIntro"), qrIntro);
    frxReport->setText(QStringLiteral("lbYear"), LoginContext().YearLabel);
    FillEmblem(frxReport, QStringLiteral("ImageArm"), cbArm->isChecked());
    TReport *report = frxReport;
    TDataSet *students = ownQuery();
    // Before each student record, the photo is filled from that student's Code; the dataset name
    // is compared without case.
    connect(report, &TReport::beforeRecord, report, [report, students](const QString &dataset) {
        if (dataset.compare(QLatin1String("FrxDBReport"), Qt::CaseInsensitive) == 0)
            FillMemberPhoto(report, QStringLiteral("ImageSt"), students->value(QStringLiteral("Code")));
    });
    // The letter id captured above is counted when the report is printed; id 0, meaning no current
    // letter, counts nothing.
    connect(report, &TReport::printed, this, [this, letterId] { countPrint(letterId); });
    return true;
}

void TFrmAnsRepIntroduction::countPrint(int letterId)
{
    if (letterId == 0)
        return;
    TSqlCommand cmUpdatePrint;
    // COALESCE turns a null count into 0 before adding, so a letter with no count gets 1.
    cmUpdatePrint.setSql({QStringLiteral("UPDATE Ans_Introduction"), QStringLiteral("   SET xPrint = COALESCE(xPrint, 0) + 1"),
                          QStringLiteral(" WHERE Introduction_Id = :Introduction_Id")});
    cmUpdatePrint.setParam(QStringLiteral("Introduction_Id"), letterId);
    if (!cmUpdatePrint.execute()) {
        MessageDlgPersian(QString(), QStringLiteral("خطا در ثبت تعداد چاپ") + u'\n' + cmUpdatePrint.lastError(), mbOK,
                          mtError);
        return;
    }
    // After the count rises, for example from 2 to 3, the list reloads and returns to the same
    // letter, but only when the form is shown and not in editing.
    if (m_shown && !m_editing) {
        reloadLetters();
        qrIntro->locate(QStringLiteral("Introduction_ID"), letterId);
    }
}
