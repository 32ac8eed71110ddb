#pragma once
#include "CloseQueryDialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataSet;
class TSqlCommand;

// One tuition item with its count, unit amount and description. Opened with
// Tag 1 it bills the item to the current student of the shared student
// query (a second time too, when he holds it already); with Tag 2 it only
// returns the chosen item (PayRoll_Id, 0 when cancelled) and leaves its
// boxes for the caller to read.
//
// Count and amount are read as decimals, Persian digits too; "تاييد" refuses
// a box that holds no number with a message and the dialog stays open.
class TFrmSalEntesab : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TFrmSalEntesab(QWidget *parent = nullptr);

    int PayRoll_Id = 0;
    int mode() const;     // the window's Tag: 1 billing, 2 choice
    void setMode(int tag);

    double Count() const;
    double Amount() const;
    QString Description() const;

    void FillFromItem();
    void UpdateTotal();
    void edtRollCodeChange();
    void BitBtn1Click();   // تاييد

    // The total box's text for the two boxes' texts: count x amount, or
    // "Error" when either holds no number.
    static QString TotalText(const QString &count, const QString &amount);

    QComboBox *cbGroup = nullptr, *cbItem = nullptr;
    QLineEdit *edtRollCode = nullptr, *edtxNo = nullptr, *edtxAmount = nullptr, *edtTotal = nullptr;
    QPlainTextEdit *edtDescription = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    TDataSet *qrPayRollGroup = nullptr, *qrPayRoll = nullptr;
    TSqlCommand *insStdPayRoll = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadGroups();
    void loadItems();
    bool m_shown = false;
    bool m_filling = false;
};
