#pragma once
#include "SheetImportWindow.h"

class QCheckBox;

// The lesson catalogue from a workbook: ministry code and name, and the
// ticked columns (local code, coefficient, SMS name) and school levels.
class TFrmAnsLessonColGetFile : public TSheetImportWindow
{
    Q_OBJECT
public:
    explicit TFrmAnsLessonColGetFile(QWidget *parent = nullptr);

    ColumnSetting colCode{}, colName{}, colLocal{}, colZarib{}, colSms{};
    QCheckBox *chkLevel[5] = {};

protected:
    std::unique_ptr<TSheetImportRun> makeRun() override;
};
