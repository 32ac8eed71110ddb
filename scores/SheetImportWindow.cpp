/*
 * Base window for sheet imports. The constructor adds a group box whose grid a descendant fills
 * through addColumnSetting. BitBtn1Click carries out the import: it checks the current sheet, asks
 * the descendant for a configured run through makeRun, and starts progress sized to the sheet's
 * row count. It then executes the run, hands the run's log to finishRun, and reports by outcome.
 * Several outcomes switch PageControl1 to Memo1 so the log's explanation is in view behind the
 * message.
 */
#include "SheetImportWindow.h"
#include "ScoresText.h"

#include "MessageDlgPersian.h"
#include "SheetImport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>

using Scores::G;

TSheetImportWindow::TSheetImportWindow(const QString &caption, QWidget *parent)
    : TSheetWindow(caption, G("راهنمايي :\n\n1. اولين ركورد فايل ورودي بايد عناوين ستون ها  باشد."), parent)
{
    // The window deletes itself when closed, so nothing may keep a pointer to it past close.
    setAttribute(Qt::WA_DeleteOnClose);
    SettingsBox = new QGroupBox(G("ستون هاي فايل"), this);
    settingsGrid = new QGridLayout(SettingsBox);
    addSettingsBox(SettingsBox, 3);
}

TSheetImportWindow::~TSheetImportWindow() = default;

TSheetImportWindow::ColumnSetting TSheetImportWindow::addColumnSetting(const QString &caption, const QString &name,
                                                                       int row, int defaultColumn, bool fixed)
{
    ColumnSetting s;
    s.tick = new QCheckBox(caption, SettingsBox);
    s.tick->setObjectName(QStringLiteral("cb") + name);
    // A fixed column is ticked and disabled, so the user cannot leave it out of the import.
    s.tick->setChecked(fixed);
    s.tick->setEnabled(!fixed);
    s.column = new QSpinBox(SettingsBox);
    // Object names join a prefix to name: name "Code" gives "cbCode" for the tick box and
    // "SpinCode" for the spin box.
    s.column->setObjectName(QStringLiteral("Spin") + name);
    // The spin box only takes column numbers from 1 to 16384, and defaultColumn is set after the
    // range so it is kept within it.
    s.column->setRange(1, 16384);
    s.column->setValue(defaultColumn);
    settingsGrid->addWidget(s.tick, row, 0);
    settingsGrid->addWidget(new QLabel(G("ستون"), SettingsBox), row, 1);
    settingsGrid->addWidget(s.column, row, 2);
    return s;
}

void TSheetImportWindow::BitBtn1Click()
{
    const SheetTable *sheet = currentSheet();
    // A missing or empty sheet warns and stops before any run is made.
    if (!sheet || sheet->rowCount() == 0) {
        MessageDlgPersian(QString(), G("اطلاعاتي در ليست موجود نيست !"), mbOK, mtWarning);
        return;
    }
    std::unique_ptr<TSheetImportRun> run = makeRun();
    // A null run stops without a message of its own; makeRun decides what the user sees.
    if (!run)
        return;
    // Progress is sized by the sheet's row count before the run starts reading.
    run->progress = startRun(sheet->rowCount());
    const TSheetImportRun::Outcome outcome = run->execute(*sheet);
    // The log reaches the window before any message box is shown, whatever the outcome.
    finishRun(run->log());

    switch (outcome) {
    case TSheetImportRun::Done:
        showOutcome(*run);
        // Done still warns when some rows were refused, putting their count into the message.
        if (run->refusedCount() > 0) {
            PageControl1->setCurrentWidget(Memo1);
            MessageDlgPersian(QString(), G("عمليات خاتمه يافت ولي %1 رديف منتقل نشد؛ شرح آن در صفحه ديباگ آمده است.")
                                             .arg(run->refusedCount()),
                              mbOK, mtWarning);
        } else {
            MessageDlgPersian(QString(), G("عمليات با موفقيت خاتمه يافت."), mbOK, mtInformation);
        }
        return;
    case TSheetImportRun::NothingToRead:
        MessageDlgPersian(QString(), G("اطلاعاتي در ليست موجود نيست !"), mbOK, mtWarning);
        return;
    case TSheetImportRun::BadColumns:
        PageControl1->setCurrentWidget(Memo1);
        MessageDlgPersian(QString(), G("شماره ستون ها با ستون هاي شيت نمي خواند و اطلاعاتي منتقل نشد.\n"
                                       "شرح آن در صفحه ديباگ آمده است."),
                          mbOK, mtWarning);
        return;
    case TSheetImportRun::DatabaseError:
        PageControl1->setCurrentWidget(Memo1);
        // The database's own error text is appended after the fixed message.
        MessageDlgPersian(QString(), G("اشکال در ذخيره اطلاعات ؛ هيچ اطلاعاتي منتقل نشد.\n") + run->databaseError(),
                          mbOK, mtError);
        return;
    }
}
