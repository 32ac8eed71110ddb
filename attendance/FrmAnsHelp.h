#pragma once
#include <QDialog>

class QPlainTextEdit;

// The placeholders an attendance message may hold, with an example; opened
// beside the attendance SMS settings. Esc closes it.
class TFrmAnsHelp : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsHelp(QWidget *parent = nullptr);
    QPlainTextEdit *Memo = nullptr;
    static QString HelpText();
};
