#pragma once
#include "FrmListMain.h"

class QCheckBox;
class QPushButton;
class TDataBinder;
class TKvpDBEdit;
class TKvpDBLookupComboBox;
class TNumericEdit;

// One school year of the current school: the year in which it begins (four
// digits, with the following year beside it), whether it is the active year,
// its half-year and a description. Saving a year as active takes the flag
// from the school's other years (the database does it in the same
// transaction).
class TFrmAnsYearDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsYearDef(QWidget *parent = nullptr);

    void FormShow() override;
    bool BtnSaveClick() override;
    void FormClose() override;

    // The Jalali year of the database server's date, four digits.
    static QString CurrentJalaliYear();

    TNumericEdit *KvpEditBox1 = nullptr;   // the start year
    TNumericEdit *KvpEditBox2 = nullptr;   // the following year, read-only
    QCheckBox *chkActiveYear = nullptr;
    TKvpDBLookupComboBox *cbTerm = nullptr;
    QPushButton *btnNewTerm = nullptr;
    TKvpDBEdit *edDesc = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString YearMessage();
    void startYearChanged(const QString &text);
    void newTermClick();

    TDataBinder *m_binder = nullptr;
    // The four-digit message was just shown on leaving the start-year box;
    // the click that left it does not act (nor show it twice).
    bool m_yearRefused = false;
};
