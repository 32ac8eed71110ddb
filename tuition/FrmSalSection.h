#pragma once
#include "CloseQueryDialog.h"

class QPushButton;
class QTableView;
class TSalGrid;

// The residence regions of the students (for the school service), typed in
// place; a region's name is its key.
class TFrmSalSection : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TFrmSalSection(QWidget *parent = nullptr);

    void FormShow();
    void FormClose() override;

    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    TSalGrid *Grid = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
