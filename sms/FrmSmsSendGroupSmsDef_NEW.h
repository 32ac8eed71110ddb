#pragma once
#include <QStringList>

#include "SmsSendTools.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class TDBRadioGroup;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TTimeEdit;

// The group wizard: one text for many members in three steps (the text, the
// recipients, the confirmation). The recipients a station chooses live in a
// temporary table of its own connection (tmp_SelMember, emptied when the
// wizard is made); the database's SMS_SendSMSGroup turns them into queue rows
// in one transaction, filling the placeholders per member.
class TFrmSmsSendGroupSmsDef_NEW : public TSmsDialog
{
    Q_OBJECT
public:
    explicit TFrmSmsSendGroupSmsDef_NEW(QWidget *parent = nullptr);
    ~TFrmSmsSendGroupSmsDef_NEW() override;

    // --- step 1 ---
    QLineEdit *EdtLable = nullptr;
    TDateEdit *DateEdit1 = nullptr;
    TTimeEdit *TimeEdit1 = nullptr;
    QPlainTextEdit *MemoBody = nullptr;
    QLabel *tlSMSCoding = nullptr;
    QCheckBox *cbDraft = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;
    QLineEdit *edtTry = nullptr;
    QCheckBox *cbDelivery = nullptr;
    // --- step 2 ---
    TDBRadioGroup *rgTypePerson = nullptr;
    QComboBox *cbVali = nullptr;
    QComboBox *cbService = nullptr;
    QLineEdit *SrchFamily = nullptr, *SrchName = nullptr, *SrchFather = nullptr, *SrchClass = nullptr,
              *srchPaye = nullptr;
    QTableView *gridMember = nullptr;
    QCheckBox *cbSelAll = nullptr;
    QLineEdit *SrchSelGroup = nullptr, *SrchSelName = nullptr, *SrchSelFamily = nullptr, *SrchSelMobile = nullptr;
    QTableView *gridSel = nullptr;
    QCheckBox *cbSelAll_Sel = nullptr;
    QWidget *pnlSel = nullptr;
    QPushButton *BtnAdd = nullptr, *BtnRemove = nullptr;
    // --- step 3 ---
    QPlainTextEdit *DBMemoFinall = nullptr;
    QLabel *tlSMSCoding_2 = nullptr;
    QLabel *lbMobileTot = nullptr;
    // --- the band and the buttons ---
    QStackedWidget *Pages = nullptr;
    QLabel *lbStep = nullptr, *lbDesc = nullptr;
    QLabel *Marks[3] = {};
    QPushButton *BtnNext1 = nullptr, *BtnCancel1 = nullptr;
    QPushButton *BtnBack2 = nullptr, *BtnNext2 = nullptr, *BtnCancel2 = nullptr;
    QPushButton *BtnBack3 = nullptr, *BtnSend = nullptr, *BtnCancel3 = nullptr;

    TDataSet *qrMemberList_Local = nullptr;
    TDataSet *qrSelMember = nullptr;

    void FormShow() override;
    void Next1Click();
    void Next2Click();
    void Back2Click();
    void Back3Click();
    void SendClick();
    void AddClick();
    void RemoveClick();
    void RebuildMemberList();
    void RebuildSelList();
    // The station's recipients that have a number (the send's rows), and in
    // *withoutNumber those chosen with none, whom the send passes over.
    int StationRecipientCount(int *withoutNumber = nullptr) const;

protected:
    void done(int result) override;

private:
    void showStep(int step);
    void setMemberColumns();
    QWidget *buildStep1();
    QWidget *buildStep2();
    QWidget *buildStep3();

    QString m_station;
    QStringList m_memberSql, m_selSql;
    TDataSetModel *m_memberModel = nullptr;
    TDataSetModel *m_selModel = nullptr;
    TSmsDefaultText *m_defaults = nullptr;
    int m_selWidth = 0;
};
