#pragma once
#include "FrmListMain.h"

#include <QList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TDataSet;

// TFrmAnsActiveAzmoonDef: the four announced exams of one class, each picked
// from the school's exams with "..."; the same exam may stand in two slots.
class TFrmAnsActiveAzmoonDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsActiveAzmoonDef(QWidget *parent = nullptr);

    QLineEdit *edClassName = nullptr;
    QList<QLineEdit *> edSlots;        // AzmoonName1 .. AzmoonName4
    QList<QPushButton *> pickButtons;

    // Lets the user choose a row of the exam list; true with the list on the
    // chosen exam. The record picker by default; tests replace it.
    std::function<bool(TDataSet *exams)> ExamPicker;

    void FormShow() override;
    void FormClose() override;
    void pickSlot(int slot);

private:
    void showRow();
    bool m_openedExams = false;
};
