#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TDateEdit;

// TFrmAnsDeleteData ("خام نمودن اطلاعات"): empties the scores of a school year
// (or of all years), the telephone calls of a date range (or all of them), or
// the whole database back to a fresh state.
//
// Every run first backs the database up into the backup folder of Str_Config
// (else the default folder) and names the file; when the backup fails the
// user is told and may stop (the default) or go on. Each deletion is one
// transaction with its audit line; the reset is one database function in one
// transaction (Ans_DelAllData), so a failure deletes nothing.
class TFrmAnsDeleteData : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsDeleteData(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QComboBox *CmbYear;
    QCheckBox *ChkAllScores;
    TDateEdit *EdtDate;
    TDateEdit *EdtDateTa;
    QPushButton *BtnDate;
    QPushButton *BtnDateTa;
    QCheckBox *ChkAllCalls;
    QPushButton *BtnApply;
    QPushButton *BtnCancel;

    // The file the run's backup wrote (empty when none).
    QString backupFileWritten() const { return m_written; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BtnApplyClick();
    bool Backup();
    bool DeleteScores();
    bool DeleteCalls();
    bool ResetAll();

    QString m_written;
};
