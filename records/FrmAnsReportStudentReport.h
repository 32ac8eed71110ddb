#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTableView;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TDorvDBRecordCount;

// Every daily report of the school year with its student and class, found
// by the report's title, body, follow-up person and remark, by whether it
// needs follow-up, by the student's name, family name and class, and by
// date (today's at first). A double click opens the report for editing.
class TFrmAnsReportStudentReport : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsReportStudentReport(QWidget *parent = nullptr);

    void RefreshDailyReportList();
    void wwDBGrid1DblClick();

    TDataSet *qrReportList = nullptr;
    TDataSetModel *model = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    TDorvDBRecordCount *recordCount = nullptr;
    QLineEdit *srch_Mozoo, *srch_Matn, *srch_Masool, *srch_Desc, *srch_Name, *srch_Family, *srch_Class;
    QRadioButton *rg_Niaz[3];
    QCheckBox *cbDate = nullptr;
    TDateEdit *DateEdit_Az = nullptr, *DateEdit_Ta = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList m_sql;
    bool m_shown = false;
};
