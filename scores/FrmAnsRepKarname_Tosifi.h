#pragma once
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QTableView;
class TAnsLevelCombo;
class TDataSet;
class TDorvDBRecordCount;
class TKvpEditBox;
class TMarkGridModel;
class TReport;
class TSqlCommand;

// TFrmAnsRepKarname_Tosifi: the analytic descriptive card of the marked
// students of one class for one exam ("Karname_Tosifi_Tahlili"): per
// check-list item the level the student got and, for every level, how many
// of the class and of the grade got it. The preparation is one database
// routine over the ids, in one transaction, replacing only this station's
// rows of the two work tables. The window frees itself when it closes.
class TFrmAnsRepKarname_Tosifi : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsRepKarname_Tosifi(QWidget *parent = nullptr);
    ~TFrmAnsRepKarname_Tosifi() override;

    TAnsLevelCombo *cbAzmoon = nullptr;     // "انتخاب آزمون"
    TAnsLevelCombo *cbClass = nullptr;      // "انتخاب کلاس"
    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    QCheckBox *cbAll = nullptr;             // "همه"
    QTableView *DBGrid1 = nullptr;
    TDorvDBRecordCount *DorvDBRecordCount1 = nullptr;
    QPushButton *BtnPreview = nullptr;      // "گزارش کارنامه"
    QPushButton *BtnDesign = nullptr;       // "ويرايش کارنامه"

    TDataSet *qrStudent = nullptr;
    TDataSet *qrAzmoonList = nullptr;
    TDataSet *qrClassList = nullptr;
    TSqlCommand *qrScorePrepare = nullptr;
    TDataSet *qrReportTitle = nullptr;
    TDataSet *qrReportDetail = nullptr;
    TReport *frxReport = nullptr;

    TMarkGridModel *gridModel() const { return m_model; }

    void RefreshReportCardStudents();
    // Fills this station's work tables for the marked students; false, with
    // the error shown, when nobody is marked or the preparation failed (the
    // card is not shown then).
    bool PrepareReportCardData();
    // Prepares and loads the card; "گزارش کارنامه" previews it, "ويرايش
    // کارنامه" opens the designer.
    bool PrepareReport();
    void BtnPreviewClick();
    void BtnDesignClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TMarkGridModel *m_model = nullptr;
    QStringList m_designedStudentSql;
    bool m_templateLoaded = false;
};
