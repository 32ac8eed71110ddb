#pragma once
#include "FrmListStd.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TReport;

// Letters inviting the parents of the marked students: the office writes the
// title, body, closing text and signer once, and each student's parents get
// a page of their own.
class TFrmAnsRepDavatNameh : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsRepDavatNameh(QWidget *parent = nullptr);

    QLineEdit *EdtTitle = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QCheckBox *cbEnd = nullptr;
    QLineEdit *EdtEnd = nullptr;
    QCheckBox *cbEmza = nullptr;
    QLineEdit *EdtEmza = nullptr;
    QLineEdit *EdtNumber = nullptr;
    QCheckBox *cbArm = nullptr;
    QLabel *lbCenter = nullptr;
    QLabel *lbDate = nullptr;
    QLabel *ImageArmPreview = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnEdit = nullptr;

    TReport *frxReport = nullptr;   // the report last prepared

    void FormShow() override;
    // The marked students become the letters' students (with none marked the
    // letters keep the students of the last print), and the texts go into the
    // template.
    void PrepareReport();

private:
    void showEmblem();
};
