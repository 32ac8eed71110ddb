/*
 * A window that imports lesson check-list items from a sheet. The constructor adds four column
 * settings and a lesson code kind choice to the inherited settings box. makeRun then reads those
 * widgets once and turns them into a TCheckListImport run on the history database, so the settings
 * shown when the run starts are the ones used.
 */
#include "FrmAnsCheckListGetFile.h"
#include "ScoresText.h"

#include "MainDM.h"
#include "SheetImport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>

using Scores::G;

TFrmAnsCheckListGetFile::TFrmAnsCheckListGetFile(QWidget *parent)
    : TSheetImportWindow(G("دريافت اطلاعات چك ليست دروس"), parent)
{
    setObjectName(G("FrmAnsCheckListGetFile"));
    firstRecordTitles = true;
    colItemCode = addColumnSetting(G("كد عنوان چك ليست"), G("ItemCode"), 0, 1, true);
    colLesson = addColumnSetting(G("كد درس"), G("Lesson"), 1, 2, true);
    colTitle = addColumnSetting(G("عنوان چك ليست"), G("Title"), 2, 3, true);
    // The description is the only column added with false where the others pass true; makeRun
    // hands its tick state on, so the column can be left out of the import.
    colDesc = addColumnSetting(G("توضيحات"), G("Desc"), 3, 4, false);
    auto *kind = new QGroupBox(G("نوع كد درس"), SettingsBox);
    auto *row = new QHBoxLayout(kind);
    rbMinistry = new QRadioButton(G("كد آموزش و پرورش"), kind);
    rbMinistry->setObjectName(G("rbMinistry"));
    rbLocal = new QRadioButton(G("كد محلي"), kind);
    rbLocal->setObjectName(G("rbLocal"));
    // The local code kind is checked by default, so ministryCode stays false unless the user picks
    // the ministry option.
    rbLocal->setChecked(true);
    row->addWidget(rbMinistry);
    row->addWidget(rbLocal);
    settingsGrid->addWidget(kind, 4, 0, 1, 3);
}

std::unique_ptr<TSheetImportRun> TFrmAnsCheckListGetFile::makeRun()
{
    auto run = std::make_unique<TCheckListImport>(TDMMain::HisDB());
    run->ministryCode = rbMinistry->isChecked();
    run->setColumn(TCheckListImport::ItemCode, colItemCode.column->value());
    run->setColumn(TCheckListImport::LessonCode, colLesson.column->value());
    run->setColumn(TCheckListImport::Title, colTitle.column->value());
    // Only the description passes its tick state; the other three columns are always set from
    // their spin boxes.
    run->setColumn(TCheckListImport::Description, colDesc.column->value(), colDesc.tick->isChecked());
    return run;
}
