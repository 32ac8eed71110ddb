#pragma once
#include <QDialog>

class QCheckBox;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class TChartPanel;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TDorvDBRecordCount;
class TKvpEditBox;
class TReport;

// Every discipline event of the school year, searched by item title, member
// code, family name, name and class, printed as a list; and a chart of how
// often each item title occurred. Only the tab shown is computed.
class TFrmAnsEnzebatReport : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsEnzebatReport(QWidget *parent = nullptr);

    void RefreshDisciplineReport();
    QString SearchCondition() const;
    // The list's report (its layout kept with the window); false when the
    // list is empty.
    bool PrepareReport(TReport &report);

    QCheckBox *cbDate = nullptr;
    TDateEdit *EdtDateAz = nullptr;
    TDateEdit *EdtDateTa = nullptr;
    QTabWidget *PageControl = nullptr;
    TKvpEditBox *SrchEnz = nullptr;
    TKvpEditBox *SrchCode = nullptr;
    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchClass = nullptr;
    TDataSet *qrReport = nullptr;
    TDataSet *qrChart = nullptr;
    TDataSetModel *model = nullptr;
    QSortFilterProxyModel *proxy = nullptr;
    QTableView *DBGrid1 = nullptr;
    TDorvDBRecordCount *RecordCount = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnDesign = nullptr;
    TChartPanel *Chart = nullptr;

    static QString ReportLayout();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setRange(TDataSet *qr);
    void print(bool design);

    QStringList m_savedReportSql;
    QStringList m_savedChartSql;
    bool m_shown = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};
