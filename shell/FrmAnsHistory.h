#pragma once
#include <QDialog>

class QPlainTextEdit;

// TFrmAnsHistory: the program's version history, newest first, read-only.
class TFrmAnsHistory : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsHistory(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;

    // The history text: entries headed "نسخه " + version + date, numbered
    // change lines, a line of 80 asterisks between entries.
    static QString HistoryText();
};
