#pragma once
#include "SheetImportWindow.h"

class QRadioButton;

// Check-list items of lessons from a workbook: item organisation code,
// lesson code (ministry or local), title and an optional description.
class TFrmAnsCheckListGetFile : public TSheetImportWindow
{
    Q_OBJECT
public:
    explicit TFrmAnsCheckListGetFile(QWidget *parent = nullptr);

    ColumnSetting colItemCode{}, colLesson{}, colTitle{}, colDesc{};
    QRadioButton *rbMinistry = nullptr, *rbLocal = nullptr;

protected:
    std::unique_ptr<TSheetImportRun> makeRun() override;
};
