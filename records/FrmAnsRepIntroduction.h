#pragma once
#include "FrmListStd.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TReport;

// Introduction letters: the office issues one letter per marked student with
// the same number, date and texts, lists and deletes the current student's
// letters and prints them; each print from the preview is counted on the
// letter shown.
class TFrmAnsRepIntroduction : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsRepIntroduction(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabLetter = nullptr;
    QWidget *TabList = nullptr;
    // The letter form.
    QLineEdit *EdtTo = nullptr;
    QLineEdit *EdtTitle = nullptr;
    QLineEdit *EdtNumber = nullptr;
    QLineEdit *EdtAttach = nullptr;
    QPlainTextEdit *MemoBody = nullptr;
    TDateEdit *EdtDate = nullptr;
    QCheckBox *cbArm = nullptr;
    QPushButton *BtnReport = nullptr;
    QPushButton *BtnEdit = nullptr;
    QPushButton *BtnSave = nullptr;
    // The current student's letters.
    QTableView *DBGIntro = nullptr;
    QPushButton *BtnEditTbl = nullptr;
    QPushButton *BtnNew = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BitBtn1 = nullptr;

    TDataSet *qrIntro = nullptr;
    TReport *frxReport = nullptr;   // the report last prepared

    void FormShow() override;
    void FormClose() override;

    void BtnNewClick();
    void BtnEditTblClick();
    void BitBtn1Click();
    // Issues a letter for every marked student; true when they were written.
    bool BtnSaveClick();
    bool BtnDeleteClick();
    // The marked students and the letter on show into the template; false
    // when no student is marked.
    bool PrepareReport();

private:
    void reloadLetters();
    void showLetter();
    void setEditing(bool editing);
    void countPrint(int letterId);

    TDataSetModel *m_introModel = nullptr;
    bool m_editing = false;
};
