#pragma once
#include <QStringList>

#include "SmsSendTools.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class TDBRadioGroup;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TTimeEdit;

// Report cards by SMS: one text per chosen student with his scores of one
// exam (or of every exam in a date range) to the mother, the father, the
// active parent, the student, or all of them (one row per number he has).
// The scores of all chosen students come from one query; the rows are
// queued in one transaction, and a run repeated at the same moment queues
// nothing twice (the duplicate test includes the parent).
class TFrmSmsSendKarname : public TSmsDialog
{
    Q_OBJECT
public:
    explicit TFrmSmsSendKarname(QWidget *parent = nullptr);
    ~TFrmSmsSendKarname() override;

    QComboBox *DBLookupComboBox1 = nullptr;   // the exam
    TDBRadioGroup *RadioGroupSel = nullptr;
    TDateEdit *EdtDateAz = nullptr, *EdtDateTa = nullptr;
    TDateEdit *DateEdit1 = nullptr;
    TTimeEdit *TimeEdit1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr;
    TDBRadioGroup *RgParent = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *SrchCode = nullptr, *SrchFamily = nullptr, *SrchName = nullptr, *SrchFather = nullptr,
              *SrchClass = nullptr, *SrchPaye = nullptr;
    QCheckBox *cbSelect = nullptr;
    QTableView *DBGrid1 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QPushButton *BtnSend = nullptr;
    TDataSet *qrStudent = nullptr;
    TDataSet *qrScore = nullptr;

    TDataSetModel *studentModel() const { return m_model; }

    void FormShow() override;
    void RebuildList();
    void BasisChanged();
    void BtnSendClick();

protected:
    void done(int result) override;

private:
    QStringList m_studentSql, m_scoreSql;
    TDataSetModel *m_model = nullptr;
};
