#pragma once
#include "FrmListStd.h"
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TDataSet;
class TDateEdit;
class TReport;

// The discipline card: the current student's events of the school year
// (within the date range when it is on) with the four totals, the card
// printed for the marked students ("KarnameEnzebati"), and one GIF picture
// per marked student with events, named after the member code.
class TFrmAnsEnzebatKarname : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsEnzebatKarname(QWidget *parent = nullptr);

    void FormShow() override;
    void OpenStudent();
    // Loads the card over the given students; false when there is none.
    bool PrepareDisciplineCard(const QList<int> &ids, TReport &report);
    void BtnPrintClick(bool design);
    // The GIF export of the marked students; the number of files written.
    int ExportGif();
    void PickFolder();

    // Tests answer the folder picker through this; empty means cancelled.
    static std::function<QString()> FolderPicker;

    QCheckBox *lbDate = nullptr;
    TDateEdit *EdtDateAz = nullptr;
    TDateEdit *EdtDateTa = nullptr;
    TDataSet *qrEnzebat = nullptr;
    QTableView *DBGridEnz = nullptr;
    QLineEdit *EdtManfi = nullptr;
    QLineEdit *EdtMosbat = nullptr;
    QLineEdit *EdtMoadel = nullptr;
    QLineEdit *EdtTashvigh = nullptr;
    QCheckBox *cbDesc = nullptr;
    QPlainTextEdit *mDesc = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnEdit = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QLineEdit *EdtPath = nullptr;

private:
    bool ranged() const;
    QVariant rangeStart() const;
    QVariant rangeEnd() const;
};
