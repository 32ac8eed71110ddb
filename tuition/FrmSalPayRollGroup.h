#pragma once
#include "CloseQueryDialog.h"

class QComboBox;
class QPushButton;
class QTableView;
class TSalGrid;

// The year's tuition groups and the items of the current group, both edited
// in place and written at once; a whole other year's groups and items can
// be copied into this year.
class TFrmSalPayRollGroup : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TFrmSalPayRollGroup(QWidget *parent = nullptr);

    void FormShow();
    void FormClose() override;
    void BitBtn5Click();   // copy another year

    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;
    TSalGrid *GroupGrid = nullptr, *ItemGrid = nullptr;

    // The message for a row the database refused.
    static QString RefusalText(const QString &error);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};
