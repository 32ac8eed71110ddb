/*
 * Sets up a workbook import of the lesson catalogue on top of TSheetImportWindow. It adds five
 * column settings and five school-level check boxes to the inherited settings grid. makeRun
 * refuses to start unless a level is ticked, then passes the levels and columns to a
 * TLessonListImport.
 */
#include "FrmAnsLessonColGetFile.h"
#include "ScoresText.h"

#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "SheetImport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>

using Scores::G;

TFrmAnsLessonColGetFile::TFrmAnsLessonColGetFile(QWidget *parent)
    : TSheetImportWindow(G("انتقال اطلاعات سرفصل دروس"), parent)
{
    setObjectName(G("FrmAnsLessonColGetFile"));
    // Code and name are set in makeRun without a tick condition, so they are read on every run.
    // The other three are read only when ticked.
    colCode = addColumnSetting(G("كد آموزش و پرورش"), G("Code"), 0, 1, true);
    colName = addColumnSetting(G("نام درس"), G("Name"), 1, 2, true);
    colLocal = addColumnSetting(G("كد محلي"), G("Local"), 2, 3, false);
    colZarib = addColumnSetting(G("ضريب"), G("Zarib"), 3, 4, false);
    colSms = addColumnSetting(G("نام جهت SMS"), G("Sms"), 4, 5, false);
    auto *levels = new QGroupBox(G("مربوط به مقطع"), SettingsBox);
    auto *row = new QHBoxLayout(levels);
    // Captions and object names are paired by index with chkLevel, so both arrays must keep the
    // same order and length of five.
    const char *const captions[] = {"ابتدايي", "راهنمايي", "دبيرستان", "هنرستان", "پيش دانشگاهي"};
    const char *const names[] = {"chkEbt", "chkRah", "chkDab", "chkHon", "chkPish"};
    for (int i = 0; i < 5; ++i) {
        chkLevel[i] = new QCheckBox(G(captions[i]), levels);
        chkLevel[i]->setObjectName(G(names[i]));
        row->addWidget(chkLevel[i]);
    }
    settingsGrid->addWidget(levels, 5, 0, 1, 3);
}

std::unique_ptr<TSheetImportRun> TFrmAnsLessonColGetFile::makeRun()
{
    bool any = false;
    // Any single ticked level is enough to run.
    for (QCheckBox *box : chkLevel)
        any = any || box->isChecked();
    if (!any) {
        MessageDlgPersian(QString(), G("مقطع را مشخص نماييد !"), mbOK, mtWarning);
        return nullptr;
    }
    auto run = std::make_unique<TLessonListImport>(TDMMain::HisDB());
    // levels[i] matches chkLevel[i]: the import receives the ticked levels in the same order as
    // the boxes.
    for (int i = 0; i < 5; ++i)
        run->levels[i] = chkLevel[i]->isChecked();
    run->setColumn(TLessonListImport::MinistryCode, colCode.column->value());
    run->setColumn(TLessonListImport::Name, colName.column->value());
    run->setColumn(TLessonListImport::LocalCode, colLocal.column->value(), colLocal.tick->isChecked());
    run->setColumn(TLessonListImport::Zarib, colZarib.column->value(), colZarib.tick->isChecked());
    run->setColumn(TLessonListImport::SmsName, colSms.column->value(), colSms.tick->isChecked());
    return run;
}
