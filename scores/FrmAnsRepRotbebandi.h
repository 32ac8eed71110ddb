#pragma once
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class TAnsLevelCombo;
class TChartPanel;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TReport;

// TFrmAnsRepRotbebandi: the students of a grade or a class with their
// weighted average and dense rank, for one exam or a date range; printed
// from "Rotbe". The list is one statement (qrReport) rebuilt on every change
// of the choices.
class TFrmAnsRepRotbebandi : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsRepRotbebandi(QWidget *parent = nullptr);
    ~TFrmAnsRepRotbebandi() override;

    TAnsLevelCombo *cbShakheList = nullptr;
    TAnsLevelCombo *cbReshteList = nullptr;
    TAnsLevelCombo *cbPayeList = nullptr;
    TAnsLevelCombo *cbClassList = nullptr;
    TAnsLevelCombo *dblAzmoon = nullptr;
    QRadioButton *rbPaye = nullptr;
    QRadioButton *rbClass = nullptr;
    QRadioButton *rbAzmoon = nullptr;
    QRadioButton *rbDate = nullptr;
    TDateEdit *edDateAz = nullptr;
    TDateEdit *edDateTa = nullptr;
    QCheckBox *cbTabdil = nullptr;
    QPushButton *BtnFront = nullptr;
    QPushButton *BtnEdit = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    TDataSet *qrReport = nullptr;
    TChartPanel *Chart1 = nullptr;   // page "نمودار": one bar per student, its average
    TReport *frxReport1 = nullptr;

    void FormShow();
    void FormClose();
    void BuildRankingQuery();
    // Loads "Rotbe" and fills its memos (also used by the print and design buttons).
    void PrepareReport();
    void BtnFrontClick();
    void BtnEditClick();
    QString ReportTitle() const { return m_title; }

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void fillChart();
    QStringList m_designedSql;
    QString m_title;
    bool m_shown = false;
    bool m_openedCenters = false;
    bool m_building = false;
    TDataSetModel *m_model = nullptr;
};
