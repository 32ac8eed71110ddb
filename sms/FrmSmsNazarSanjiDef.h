#pragma once
#include "FrmListMain.h"

class QComboBox;
class QSpinBox;
class QTabWidget;
class TDataBinder;
class TDateEdit;
class TKvpDBEdit;
class TTimeEdit;

// One contest or poll. The tab shown when saving decides which it is: a
// contest keeps its answer pattern and loses every poll option, a poll keeps
// its options and loses the answer. The period is the two dates with their
// times.
class TFrmSmsNazarSanjiDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmSmsNazarSanjiDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;

    QTabWidget *PageControl = nullptr;
    TKvpDBEdit *edElectionName = nullptr;
    TKvpDBEdit *edAnswer = nullptr;
    TKvpDBEdit *edQ[4] = {};
    TKvpDBEdit *edQTitle[4] = {};
    TDateEdit *edDateAz = nullptr;
    TDateEdit *edDateTa = nullptr;
    TTimeEdit *edTimeAz = nullptr;
    TTimeEdit *edTimeTa = nullptr;
    QComboBox *cbAnswerType = nullptr;
    QSpinBox *edAnswerMin = nullptr;
    QSpinBox *edAnswerMax = nullptr;

private:
    // A new row's defaults, or the shown row's period and tab.
    void showRow();
    void putPeriod(TDateEdit *date, TTimeEdit *time, const QDateTime &value);
    QDateTime period(const TDateEdit *date, const TTimeEdit *time) const;

    TDataBinder *m_binder = nullptr;
};
