#pragma once
#include "SheetImportWindow.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class TDateEdit;

// Scores from a teacher's or the organisation's workbook: each row a member
// code, a score (or a level code) and a lesson (or a check-list item code),
// with the ceiling, exam and date from their columns or the defaults here.
class TFrmAnsGetFileScore : public TSheetImportWindow
{
    Q_OBJECT
public:
    explicit TFrmAnsGetFileScore(QWidget *parent = nullptr);

    QRadioButton *rbNumeric = nullptr, *rbDescriptive = nullptr;
    ColumnSetting colCode{}, colScore{}, colLesson{}, colCeiling{}, colExam{}, colDate{};
    QLineEdit *EdtSaghf = nullptr;
    QComboBox *cbAzmoon = nullptr;
    TDateEdit *edtDate = nullptr;

    void rgKindClick();

protected:
    std::unique_ptr<TSheetImportRun> makeRun() override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
