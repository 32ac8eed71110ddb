#pragma once
#include "AttendanceTools.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TDataSet;
class TDataSetModel;

// The work groups, and the door to each group's yearly shift calendar.
class TFrmGroupKari : public TFormShowDialog
{
    Q_OBJECT
public:
    explicit TFrmGroupKari(QWidget *parent = nullptr);

    QString HelpPage;
    TDataSet *qrGroup = nullptr;
    QTableView *grid = nullptr;
    QPushButton *btnNew = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnExit = nullptr;
    QComboBox *cbYear = nullptr;
    QPushButton *btnCalendar = nullptr;   // "ويرايش"
    QWidget *pnlEdit = nullptr;
    QLineEdit *edId = nullptr, *edName = nullptr;
    QPushButton *btnSave = nullptr, *btnCancel = nullptr;

    bool editing() const { return m_mode != 0; }

    // The years offered: 1380 to the server's year + 1, so next year can be
    // set up before it begins.
    static QList<int> YearList(int serverYear);

    void FormShow() override;
    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnDeleteClick();
    void btnCalendarClick();
    void FormCloseQuery(bool &canClose) override;
    void FormClose() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showPanel(bool on);
    int m_mode = 0;   // 0 browse, 1 adding, 2 changing
    int m_editId = 0;
};
