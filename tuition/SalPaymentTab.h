#pragma once
#include <QList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TSqlCommand;

// One page of the receipt window: a student's cash receipts, instalments or
// cheques of the year in a grid with a check column, an edit panel under it
// and the buttons "جديد", "ويرايش", "حذف", "ذخيره". The three pages are this
// one component on three kinds of row.
//
// The panel's boxes are read only by "ذخيره": an amount that is no number or
// a date that is no date is refused with a message and the row stays in
// edit; the row is then written in one transaction and read back with the
// number the database gave it. "حذف" deletes the ticked rows in one
// statement, all or none.
class TSalPaymentTab : public QWidget
{
    Q_OBJECT
public:
    enum Kind { Cash, Instalment, Cheque };
    // `studentId` gives the student whose rows the page shows.
    TSalPaymentTab(Kind kind, std::function<int()> studentId, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    TDataSet *query() const { return qr; }
    TDataSetModel *model() const { return m_model; }

    // Reopens the page for the current student (a row left in edit is dropped).
    void Reopen();
    void Close();

    void BtnNewClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void BtnSaveClick();

    QTableView *Grid = nullptr;
    QPushButton *BtnNew = nullptr, *BtnEdit = nullptr, *BtnDelete = nullptr, *BtnSave = nullptr;
    QLineEdit *edRow = nullptr, *edAmount = nullptr, *edDocNo = nullptr, *edCheckNo = nullptr;
    QLineEdit *edNumberHesab = nullptr, *edBankInfo = nullptr;
    QComboBox *cbStatus = nullptr;
    QCheckBox *chkPayed = nullptr;
    QPlainTextEdit *edComment = nullptr;
    // Cash: DateEdit_Liquid; instalments: Date_Aghsat_Saresif, Date_AghsatRec;
    // cheques: Date_CheckDate, Date_CheckRec.
    TDateEdit *dateA = nullptr, *dateB = nullptr;

Q_SIGNALS:
    // A row was saved or rows were deleted: the totals change.
    void paymentsChanged();

private:
    TDateEdit *addDate(const char *name, const QString &label, class QFormLayout *form);
    void showRow();
    void followState();
    void beginEdit();
    bool readDate(TDateEdit *box, const QString &field);

    Kind m_kind;
    std::function<int()> m_studentId;
    TDataSet *qr = nullptr;
    TDataSetModel *m_model = nullptr;
    TSqlCommand *cmDelete = nullptr;
    bool m_filling = false;
};
