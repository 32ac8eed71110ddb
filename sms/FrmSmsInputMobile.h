#pragma once
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QTableView;
class TDataSet;
class TDataSetModel;
class TDorvDBRecordCount;

// Quick entry of the school's mobile numbers (the member's own, the father's
// and the mother's), the active parent and the birth date in one grid. Only
// these five columns are written, one UPDATE per row when the user leaves
// it; the list is then read again and the cursor goes back to that member.
class TFrmSmsInputMobile : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSmsInputMobile(QWidget *parent = nullptr);
    ~TFrmSmsInputMobile() override;

    QLineEdit *SrchFamily = nullptr, *SrchName = nullptr, *SrchFather = nullptr, *SrchModer = nullptr,
              *SrchMobile = nullptr, *SrchPaye = nullptr, *SrchClass = nullptr;
    QTableView *DBGrid1 = nullptr;
    TDorvDBRecordCount *RecordCount = nullptr;
    QPushButton *BtnHtml = nullptr;
    TDataSet *qrStudentList = nullptr;

    void RebuildList();
    // Switches the current row's active parent (father unless it was the father).
    void ToggleActiveParent();
    void ExportHtml();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void saveRow();
    void afterSave();

    QStringList m_sql;
    TDataSetModel *m_model = nullptr;
    int m_savedMember = 0;
    bool m_saveFailed = false;
};
