#pragma once
#include "SheetWindow.h"

#include <memory>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QSpinBox;
class TSheetImportRun;

// What the three workbook imports of scores share on top of the sheet
// window: the box of the file's columns (SettingsBox, its grid for the
// descendant's settings) and the run: a descendant makes the configured run
// (makeRun) and this window carries it out with its messages.
class TSheetImportWindow : public TSheetWindow
{
    Q_OBJECT
public:
    explicit TSheetImportWindow(const QString &caption, QWidget *parent = nullptr);
    ~TSheetImportWindow() override;

    void BitBtn1Click() override;

    QGroupBox *SettingsBox = nullptr;

protected:
    virtual std::unique_ptr<TSheetImportRun> makeRun() = 0;
    // The run is done: the window may add its own count lines.
    virtual void showOutcome(TSheetImportRun &) {}
    // A column number box with its tick box, laid on the settings grid.
    struct ColumnSetting {
        QCheckBox *tick;
        QSpinBox *column;
    };
    ColumnSetting addColumnSetting(const QString &caption, const QString &name, int row, int defaultColumn,
                                   bool fixed);
    // A grid of settings inside SettingsBox.
    QGridLayout *settingsGrid = nullptr;
};
