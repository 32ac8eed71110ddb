#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTextEdit;

// The support-ticket form. It is kept for its layout only: no support
// service stands behind it, so its buttons send and fetch nothing.
class TFrmAnsTicket : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsTicket(QWidget *parent = nullptr);

    QLineEdit *edtTitle = nullptr;
    QLineEdit *edtName = nullptr;
    QTextEdit *edtText = nullptr;
    QLineEdit *edtMobile = nullptr;
    QLineEdit *edtEmail = nullptr;
    QPushButton *BtnSend = nullptr;
    QLineEdit *edtTrack = nullptr;
    QPushButton *BtnAnswer = nullptr;
};
