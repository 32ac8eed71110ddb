/*
 * Builds the choice block shared by the grade and class average report windows and keeps its
 * controls, the exam list and the report statement in step. The constructor lays out the branch,
 * field, grade or class, and exam or date choices, and the radio buttons' toggled handlers enable
 * one side and disable the other. beginShow saves qrReport's designed text and calls startChoice,
 * which opens the login school's exams and the school list; finishChoice closes what startChoice
 * opened. A descendant supplies rebuild, PrepareReport and BtnFrontClick, reads the choices
 * through examId, dateFrom, dateTo and periodText, and fills the printed header through
 * prepareReportHeader.
 */
#include "GradeExamForm.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "ClassChoice.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "RecordsTools.h"
#include "Report.h"
#include "ReportSupport.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

namespace {
QString choiceText(const char *text) { return QString::fromUtf8(text); }

// The edit's text can start with a right-to-left mark; it is dropped so JalaliStrToDate and the
// printed period get the bare date.
QString dateText(const TDateEdit *edit)
{
    QString t = edit->text();
    if (t.startsWith(RightToLeftMark))
        t.remove(0, 1);
    return t;
}
}

TGradeExamForm::TGradeExamForm(const QStringList &reportSql, const QString &tabdilCaption, bool tabdilChecked,
                               bool datePickers, QWidget *parent)
    : TShownListsDialog(parent)
{
    TDMAnsMain *dm = DMAnsMain;
    qrReport = new TDataSet(this);
    qrReport->setObjectName(choiceText("qrReport"));
    qrReport->setSql(reportSql);
    frxReport1 = new TReport(this);
    m_choiceBox = new QGroupBox(this);
    QGroupBox *selection = m_choiceBox;
    auto *grid = new QGridLayout(selection);
    // Adds a caption in column 0 and a combo over the given dataset, key and display fields in
    // column 1 of the choice grid.
    auto level = [&](int row, const QString &caption, TDataSet *query, const char *key, const char *name) {
        auto *combo = new TAnsLevelCombo(query, choiceText(key), choiceText(name), selection);
        grid->addWidget(new QLabel(caption, selection), row, 0);
        grid->addWidget(combo, row, 1);
        return combo;
    };
    cbShakheList = level(0, choiceText("شاخه تحصيلي :"), dm->qrShakheList, "Shakhe_Id", "ShakheName");
    cbReshteList = level(1, choiceText("رشته تحصيلي :"), dm->qrReshteList, "Reshte_Id", "ReshteName");
    rbPaye = new QRadioButton(choiceText("پايه "), selection);
    rbPaye->setObjectName(choiceText("rbPaye"));
    rbClass = new QRadioButton(choiceText("كلاس"), selection);
    rbClass->setObjectName(choiceText("rbClass"));
    // The grade button is checked before its toggled handler is connected, so the matching enabled
    // state is set by hand at the end.
    rbPaye->setChecked(true);
    cbPayeList = new TAnsLevelCombo(dm->qrPayeList, choiceText("Paye_Id"), choiceText("PayeName"), selection);
    cbClassList = new TAnsLevelCombo(dm->qrClassList, choiceText("Class_Id"), choiceText("ClassName"), selection);
    grid->addWidget(rbPaye, 2, 0);
    grid->addWidget(cbPayeList, 2, 1);
    grid->addWidget(rbClass, 3, 0);
    grid->addWidget(cbClassList, 3, 1);

    auto *kind = new QGroupBox(choiceText("نوع فيلتر گزارش"), selection);
    auto *kindLayout = new QGridLayout(kind);
    rbAzmoon = new QRadioButton(choiceText("بر اساس آزمون"), kind);
    rbDate = new QRadioButton(choiceText("بر اساس تاريخ"), kind);
    rbAzmoon->setChecked(true);
    auto *lbAzmoon = new QLabel(choiceText("انتخاب آزمون"), kind);
    lbAzmoon->setObjectName(choiceText("lbAzmoon"));
    dblAzmoon = new TAnsLevelCombo(dm->qrAzmoonList, choiceText("Azmoon_Id"), choiceText("AzmoonName"), kind);
    edDateAz = new TDateEdit(kind);
    edDateTa = new TDateEdit(kind);
    auto *lbDateAz = new QLabel(choiceText("از تاريخ:"), kind);
    auto *lbDateTa = new QLabel(choiceText("تا تاريخ:"), kind);
    QList<QWidget *> dateWidgets{lbDateAz, lbDateTa, edDateAz, edDateTa};
    kindLayout->addWidget(rbAzmoon, 0, 0);
    kindLayout->addWidget(rbDate, 0, 1);
    kindLayout->addWidget(lbAzmoon, 1, 0);
    kindLayout->addWidget(lbDateAz, 2, 0);
    kindLayout->addWidget(edDateAz, 2, 1);
    // With pickers the exam combo spans five columns, up to the last picker; without them it spans
    // three, ending under the second date.
    if (datePickers) {
        auto picker = [kind](TDateEdit *edit) {
            auto *b = new QPushButton(choiceText("..."), kind);
            b->setFixedWidth(28);
            QObject::connect(b, &QPushButton::clicked, edit, [edit] { PickDateForEdit(edit); });
            return b;
        };
        btnDateAz = picker(edDateAz);
        btnDateTa = picker(edDateTa);
        // The pickers join dateWidgets before the exam button's handler captures the list by
        // value, so they are enabled and disabled with the dates.
        dateWidgets << btnDateAz << btnDateTa;
        kindLayout->addWidget(dblAzmoon, 1, 1, 1, 5);
        kindLayout->addWidget(btnDateAz, 2, 2);
        kindLayout->addWidget(lbDateTa, 2, 3);
        kindLayout->addWidget(edDateTa, 2, 4);
        kindLayout->addWidget(btnDateTa, 2, 5);
    } else {
        kindLayout->addWidget(dblAzmoon, 1, 1, 1, 3);
        kindLayout->addWidget(lbDateTa, 2, 2);
        kindLayout->addWidget(edDateTa, 2, 3);
    }
    // The exam and date group fills column 2 over rows 0 to 2, and the conversion box sits under
    // it in row 3.
    grid->addWidget(kind, 0, 2, 3, 1);
    cbTabdil = new QCheckBox(tabdilCaption, selection);
    cbTabdil->setObjectName(choiceText("cbTabdil"));
    cbTabdil->setChecked(tabdilChecked);
    grid->addWidget(cbTabdil, 3, 2);

    connect(rbPaye, &QRadioButton::toggled, this, [this](bool on) {
        cbPayeList->setEnabled(on);
        cbClassList->setEnabled(!on);
    });
    // Exactly one side is usable at a time: the exam label and combo, or every date label, edit
    // and picker.
    connect(rbAzmoon, &QRadioButton::toggled, this, [this, lbAzmoon, dateWidgets](bool on) {
        lbAzmoon->setEnabled(on);
        dblAzmoon->setEnabled(on);
        for (QWidget *w : dateWidgets)
            w->setEnabled(!on);
    });
    // Matches the start state of the checked buttons, grade and exam, since setChecked ran before
    // the handlers were connected.
    cbClassList->setEnabled(false);
    for (QWidget *w : dateWidgets)
        w->setEnabled(false);
}

// BtnFront goes through a lambda because BtnFrontClick is pure virtual here; the call then
// dispatches to the descendant's version.
QHBoxLayout *TGradeExamForm::newReportButtons()
{
    QHBoxLayout *buttons = NewReportButtons(this, choiceText("چاپ ليست"), choiceText("ويرايش..."), BtnFront, BtnEdit);
    connect(BtnFront, &QPushButton::clicked, this, [this] { BtnFrontClick(); });
    connect(BtnEdit, &QPushButton::clicked, this, &TGradeExamForm::BtnEditClick);
    return buttons;
}

// The m_shown guard makes a second show a no-op, so the designed text is saved once, before any
// rebuild adds conditions to qrReport.
bool TGradeExamForm::beginShow()
{
    if (m_shown)
        return false;
    m_shown = true;
    m_building = true;
    m_designedSql = qrReport->sql();
    startChoice();
    // The designer button is enabled only when the login's IsAdmin equals 1.
    BtnEdit->setEnabled(LoginContext().IsAdmin == 1);
    return true;
}

// rebuild runs first so the designer opens on the statement built from the current choices; if it
// fails to open, an error is shown and the designer is not opened.
void TGradeExamForm::BtnEditClick()
{
    ShowDesignerNotice();
    rebuild();
    if (!qrReport->isActive()) {
        MessageDlgPersian(QString(), choiceText("اشکال در گزارش"), mbOK, mtError);
        return;
    }
    PrepareReport();
    frxReport1->design(this);
}

// qrAzmoonList is closed before its center parameter is set and reopened, so the new value takes
// effect even when another window left it open.
void TGradeExamForm::startChoice()
{
    TDMAnsMain *dm = DMAnsMain;
    dm->qrAzmoonList->close();
    dm->qrAzmoonList->setParam(choiceText("Ar_Center_Ref"), LoginContext().CenterId);
    dm->qrAzmoonList->open();
    // m_opened records OpenSchoolList's result, so finishChoice closes the shared structure only
    // when this window opened it.
    m_opened = OpenSchoolList();
    // Puts the center list on the login school, the row prepareReportHeader hands to the report as
    // FrxCenter.
    dm->qrCenterList->locate(choiceText("Center_Id"), LoginContext().CenterId);
    const QDate today = QDate::currentDate();
    edDateAz->setDateValue(QDateTime(today, QTime(0, 0)));
    edDateTa->setDateValue(QDateTime(today, QTime(0, 0)));
}

void TGradeExamForm::finishChoice()
{
    TDMAnsMain *dm = DMAnsMain;
    // Returns at once when DMAnsMain is null, leaving m_opened as it was.
    if (!dm)
        return;
    dm->qrAzmoonList->close();
    if (m_opened)
        CloseStructure();
    m_opened = false;
}

// Reads the current row of qrAzmoonList; an inactive list or no current row gives 0.
int TGradeExamForm::examId() const
{
    const TDataSet *exams = DMAnsMain->qrAzmoonList;
    return exams->isActive() && exams->currentRow() >= 0 ? exams->value(choiceText("Azmoon_Id")).toInt() : 0;
}

QDate TGradeExamForm::dateFrom() const
{
    return JalaliStrToDate(dateText(edDateAz)).date();
}

QDate TGradeExamForm::dateTo() const
{
    return JalaliStrToDate(dateText(edDateTa)).date();
}

// The date range is used when rbDate is checked, otherwise the exam combo's current text.
QString TGradeExamForm::periodText(const QString &datesPrefix, const QString &examPrefix) const
{
    if (rbDate->isChecked())
        return datesPrefix + dateText(edDateAz) + choiceText(" تا تاريخ ") + dateText(edDateTa);
    return examPrefix + dblAzmoon->currentText();
}

// Each dataset name is removed before it is added again, so repeated prints bind the current
// datasets. The date and time come from the server via GetServerDate, not the local clock; the
// date loses a leading right-to-left mark, and the time is written as HH:mm.
void TGradeExamForm::prepareReportHeader(TReport *report, const QString &templateName, TDataSet *data,
                                         const QString &title) const
{
    TDMAnsMain *dm = DMAnsMain;
    report->loadTemplate(templateName);
    report->removeDataset(choiceText("FrxReport"));
    report->removeDataset(choiceText("FrxCenter"));
    report->removeDataset(choiceText("FrxAzmoon"));
    report->addDataset(choiceText("FrxReport"), data);
    report->addDataset(choiceText("FrxCenter"), dm->qrCenterList);
    report->addDataset(choiceText("FrxAzmoon"), dm->qrAzmoonList);
    const QDateTime now = GetServerDate(QSqlDatabase::database());
    QString today = DateToJalaliStr(now.date());
    if (today.startsWith(RightToLeftMark))
        today.remove(0, 1);
    report->setText(choiceText("mDate"), today);
    report->setText(choiceText("mTime"), now.time().toString(choiceText("HH:mm")));
    report->setText(choiceText("mDesc"), title);
}
