/*
 * Sets up a workbook import of scores on top of TSheetImportWindow. The constructor adds a
 * numeric-or-descriptive choice and six column settings to the inherited settings grid, with
 * default ceiling, exam and date editors beside their rows. showEvent loads the exam list once.
 * rgKindClick adapts the labels and the ceiling controls to the chosen kind. makeRun checks the
 * defaults that no column replaces, and returns a configured TScoreImport for the base window to
 * run.
 */
#include "FrmAnsGetFileScore.h"

#include "ScoreValue.h"
#include "ScoresText.h"

#include "DateEdit.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "SheetImport.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>

using Scores::G;

TFrmAnsGetFileScore::TFrmAnsGetFileScore(QWidget *parent)
    : TSheetImportWindow(G("دريافت نمرات از فايل"), parent)
{
    setObjectName(G("FrmAnsGetFileScore"));
    setHelpPage(G("Amaliat_ImportScore.html"));
    auto *kind = new QGroupBox(G("نحوه ارزشيابي"), SettingsBox);
    auto *kindRow = new QHBoxLayout(kind);
    rbNumeric = new QRadioButton(G("نمره"), kind);
    rbNumeric->setObjectName(G("rbNumeric"));
    rbDescriptive = new QRadioButton(G("توصيفي"), kind);
    rbDescriptive->setObjectName(G("rbDescriptive"));
    // Numeric is the starting kind, and the labels above are already the numeric ones. rbNumeric's
    // toggled fires on both check and uncheck, so this single connection covers both buttons.
    rbNumeric->setChecked(true);
    kindRow->addWidget(rbNumeric);
    kindRow->addWidget(rbDescriptive);
    settingsGrid->addWidget(kind, 0, 0, 1, 5);

    colCode = addColumnSetting(G("كد دانش آموز "), G("Code"), 1, 1, true);
    colScore = addColumnSetting(G("نمره"), G("Score"), 2, 2, true);
    colLesson = addColumnSetting(G("كد درس"), G("Lesson"), 3, 3, true);
    colLesson.tick->setToolTip(G("كد آموزش و پرورش"));
    colCeiling = addColumnSetting(G("سقف نمره"), G("Ceiling"), 4, 4, false);
    colExam = addColumnSetting(G("کد آزمون"), G("Exam"), 5, 5, false);
    colDate = addColumnSetting(G("تاريخ نمره"), G("Date"), 6, 6, false);

    // Each default editor sits in column 4 of the row of the column setting it stands in for:
    // ceiling 4, exam 5, date 6.
    EdtSaghf = new QLineEdit(G("20"), SettingsBox);
    EdtSaghf->setObjectName(G("EdtSaghf"));
    settingsGrid->addWidget(EdtSaghf, 4, 4);
    cbAzmoon = new QComboBox(SettingsBox);
    cbAzmoon->setObjectName(G("cbAzmoon"));
    settingsGrid->addWidget(cbAzmoon, 5, 4);
    edtDate = new TDateEdit(SettingsBox);
    edtDate->setObjectName(G("edtDate"));
    settingsGrid->addWidget(edtDate, 6, 4);

    connect(rbNumeric, &QRadioButton::toggled, this, &TFrmAnsGetFileScore::rgKindClick);
}

void TFrmAnsGetFileScore::showEvent(QShowEvent *event)
{
    TSheetImportWindow::showEvent(event);
    // The exam list is filled only on the first show, so the chosen exam survives hiding and
    // showing the window.
    if (m_shown)
        return;
    m_shown = true;
    cbAzmoon->clear();
    QSqlQuery q(TDMMain::HisDB());
    q.prepare(G("SELECT Azmoon_Id, AzmoonName FROM Ans_Azmoon WHERE Center_Ref = :c ORDER BY Row, AzmoonName"));
    // Only the exams of the logged-in center are offered. Each item keeps Azmoon_Id as its data,
    // and makeRun reads it as the default exam.
    q.bindValue(G(":c"), LoginContext().CenterId);
    if (q.exec())
        while (q.next())
            cbAzmoon->addItem(q.value(1).toString(), q.value(0));
    if (cbAzmoon->count() > 0)
        cbAzmoon->setCurrentIndex(0);
}

void TFrmAnsGetFileScore::rgKindClick()
{
    const bool numeric = rbNumeric->isChecked();
    colCeiling.tick->setVisible(numeric);
    colCeiling.column->setVisible(numeric);
    EdtSaghf->setVisible(numeric);
    colScore.tick->setText(numeric ? G("نمره") : G("سطح"));
    colLesson.tick->setText(numeric ? G("كد درس") : G("كد زير درس"));
}

std::unique_ptr<TSheetImportRun> TFrmAnsGetFileScore::makeRun()
{
    const bool numeric = rbNumeric->isChecked();
    // A default ceiling is needed only for numeric scores taken without a ceiling column. Text
    // that ceilingFromText rejects stops the run before anything is read.
    if (numeric && !colCeiling.tick->isChecked()) {
        if (!ScoreValue::ceilingFromText(EdtSaghf->text())) {
            MessageDlgPersian(QString(), G("سقف نمره بايد عددي بزرگتر از صفر باشد."), mbOK, mtWarning);
            EdtSaghf->setFocus();
            return nullptr;
        }
    }
    bool dateOk = false;
    const QDateTime date = JalaliStrToDate(edtDate->text(), &dateOk);
    // The default date is required only when no date column is ticked. Unparsable text and a zero
    // date both count as missing.
    if (!colDate.tick->isChecked() && (!dateOk || IsZeroDate(date))) {
        MessageDlgPersian(QString(), G("تاريخ نمره را وارد نماييد."), mbOK, mtWarning);
        edtDate->setFocus();
        return nullptr;
    }
    auto run = std::make_unique<TScoreImport>(TDMMain::HisDB());
    const TLoginContext &ctx = LoginContext();
    run->descriptive = !numeric;
    run->centerId = ctx.CenterId;
    run->yearId = ctx.YearId;
    run->userId = ctx.UserId;
    // The ceiling goes to the run as the raw text, the same text that was checked above.
    run->defaultCeiling = EdtSaghf->text();
    run->defaultExamId = cbAzmoon->currentData().toInt();
    run->defaultDate = date.date();
    run->setColumn(TScoreImport::Code, colCode.column->value());
    run->setColumn(TScoreImport::Score, colScore.column->value());
    run->setColumn(TScoreImport::Lesson, colLesson.column->value());
    // In descriptive mode the ceiling tick is hidden but can still be checked. The numeric test
    // keeps that column unused then.
    run->setColumn(TScoreImport::Ceiling, colCeiling.column->value(), numeric && colCeiling.tick->isChecked());
    run->setColumn(TScoreImport::Exam, colExam.column->value(), colExam.tick->isChecked());
    run->setColumn(TScoreImport::Date, colDate.column->value(), colDate.tick->isChecked());
    return run;
}
