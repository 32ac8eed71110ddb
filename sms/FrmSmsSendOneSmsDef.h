#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDBRadioGroup;
class TDateEdit;
class TSmsDefaultText;
class TTimeEdit;

#include "SmsSendTools.h"

// One message to one number, typed or taken from a member (the member's own,
// the father's or the mother's number). The settings' opening and closing
// lines go around the text.
class TFrmSmsSendOneSmsDef : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSmsSendOneSmsDef(QWidget *parent = nullptr);
    ~TFrmSmsSendOneSmsDef() override;

    QPlainTextEdit *MemoBody = nullptr;
    QLabel *tlSMSCoding = nullptr;
    TDateEdit *DateEdit1 = nullptr;
    TTimeEdit *TimeEdit1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;
    TDBRadioGroup *RadioGroup2 = nullptr;
    TDBRadioGroup *RadioGroup1 = nullptr;
    QPushButton *BtnPick = nullptr;
    QLineEdit *EdtName = nullptr;
    QLineEdit *NumericEdit1 = nullptr;
    QComboBox *cbTypeSend = nullptr;
    QPushButton *BtnSend = nullptr;

    int MemberId() const { return m_memberId; }

    void FormShow();
    void PickMember();
    void BtnSendClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    int m_memberId = 0;
    QStringList m_memberSql;
    TSmsDefaultText *m_defaults = nullptr;
    TSmsComposer m_composer;
};
