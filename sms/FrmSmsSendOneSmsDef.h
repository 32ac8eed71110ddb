#pragma once
#include "SmsSendTools.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TDBRadioGroup;

// One message to one number, typed or taken from a member (the member's own,
// the father's or the mother's number). The settings' opening and closing
// lines go around the text.
class TFrmSmsSendOneSmsDef : public TSmsSenderDialog
{
    Q_OBJECT
public:
    explicit TFrmSmsSendOneSmsDef(QWidget *parent = nullptr);
    ~TFrmSmsSendOneSmsDef() override;

    TDBRadioGroup *RadioGroup2 = nullptr;
    TDBRadioGroup *RadioGroup1 = nullptr;
    QPushButton *BtnPick = nullptr;
    QLineEdit *EdtName = nullptr;
    QLineEdit *NumericEdit1 = nullptr;
    QComboBox *cbTypeSend = nullptr;

    int MemberId() const { return m_memberId; }

    void FormShow() override;
    void PickMember();
    void BtnSendClick();

private:
    int m_memberId = 0;
};
