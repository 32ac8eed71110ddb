#pragma once
#include "FrmListStd.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TDataSet;
class TDateEdit;

// Records one discipline item on one date for the marked students, with an
// optional SMS notice to their parents, and lists the current student's
// events of the school year (undesirable light red, desirable light green).
class TFrmAnsEnzebatTaeenAmal : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsEnzebatTaeenAmal(QWidget *parent = nullptr);

    void FormShow() override;
    void PickItem();
    void SetItem(int id, const QString &title);
    void BtnSaveClick();
    void BtnDeleteClick();
    void OpenEvents();
    void cbValiActiveClick();

    int EnzId = 0;
    QLineEdit *edAmal = nullptr;
    QPushButton *btnPickAmal = nullptr;
    TDateEdit *edDate = nullptr;
    QLineEdit *EdtDesc = nullptr;
    QCheckBox *cbSMS = nullptr;
    QGroupBox *gbSMS = nullptr;
    QCheckBox *cbFather = nullptr;
    QCheckBox *cbMother = nullptr;
    QCheckBox *cbValiActive = nullptr;
    QPlainTextEdit *SMSBody = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnDelete = nullptr;
    TDataSet *qrAmal = nullptr;
    QTableView *DBGridAmal = nullptr;
};
