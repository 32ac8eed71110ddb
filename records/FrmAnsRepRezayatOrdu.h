#pragma once
#include "FrmListStd.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TReport;

// Parents' consent forms for a school trip: one sheet per marked student, or
// with none marked one per student of the school's list.
class TFrmAnsRepRezayatOrdu : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsRepRezayatOrdu(QWidget *parent = nullptr);

    QLineEdit *edtTitle = nullptr;
    QLineEdit *edtRooz = nullptr;
    QLineEdit *edtTarikh = nullptr;
    QLineEdit *edtAzSaat = nullptr;
    QPlainTextEdit *mDesc = nullptr;
    QPushButton *BtnPrint = nullptr;
    TReport *frxReport = nullptr;   // the report last prepared

    // The forms' students and texts, ready to print; false when the students
    // could not be read (said to the user).
    bool PrepareReport();
};
