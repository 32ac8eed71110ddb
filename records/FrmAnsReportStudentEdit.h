#pragma once
#include "CloseQueryDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDataSet;

// One daily report opened from the report list (its id is the window's
// Tag): the follow-up flag and person, the body and the remark may change;
// date, type, title, serial and writer stay as written.
class TFrmAnsReportStudentEdit : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsReportStudentEdit(QWidget *parent = nullptr);

    bool btnSaveClick();
    void btnCancelClick();
    bool isModified() const;

    void FormCloseQuery(bool &canClose) override;
    void FormClose() override;

    TDataSet *qrReportList = nullptr;
    QLabel *lbName = nullptr, *lbFamily = nullptr, *lbClass = nullptr, *Image1 = nullptr;
    QCheckBox *cbNiazBePeigiri = nullptr;
    QLineEdit *edtMasoolPeigiri = nullptr;
    QPlainTextEdit *mBody = nullptr, *mDescription = nullptr;
    QPushButton *btnSave = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
};
