#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTimer;
class TChartPanel;
class TDataSet;
class TDataSetModel;
class TDorvDBRecordCount;

// TSmsElectionChart: what the contest and the poll result windows share.
// The window is created with Tag = Election_Id and shown modally. While it is
// open its bars are read again every 5000 ms, each time with one statement;
// the participants' tab lists the period's messages under the filters and is
// read again when the tab is shown or a filter changes.
//
// A descendant names its caption, chart title, the function that counts its
// bars, the text of the "right answers" filter and the list's order.
class TSmsElectionChart : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int Tag MEMBER Tag)
public:
    int Tag = 0;

    // The bars as the chart shows them: labels and counts, in order.
    static bool ReadCounts(const QString &function, int electionId, QStringList &labels, QList<qreal> &values,
                           QString *error = nullptr);

    void RefreshChart();
    void RefreshList();
    void ExportExcel();
    // The file the list is exported to: "Elect.slk" in the user's temporary folder.
    static QString ExportFileName();

    QTabWidget *PageControl = nullptr;
    TChartPanel *Chart = nullptr;
    QTimer *Timer1 = nullptr;
    QRadioButton *rbRight = nullptr;       // "جواب صحيح" / "قابل قبول"
    QRadioButton *rbAllAnswers = nullptr;  // "كل جواب ها"
    QRadioButton *rbFirstOnly = nullptr;   // "عدم نمايش تكراري"
    QRadioButton *rbRepeated = nullptr;    // "نمايش تكراري"
    QLineEdit *edNumber = nullptr;
    QLineEdit *edName = nullptr;
    QLineEdit *edRow = nullptr;
    QCheckBox *cbHideName = nullptr;
    QCheckBox *cbSelectAll = nullptr;
    QTableView *DBGrid1 = nullptr;
    TDorvDBRecordCount *RecordCount = nullptr;
    TDataSet *qrList = nullptr;
    TDataSetModel *ListModel = nullptr;

    QString ElectionName() const { return m_name; }

protected:
    // countFunction: a set-returning function (BarNo, Label, Cnt) of the
    // election id; rightCaption: the filter's text; order: the list's ORDER BY.
    TSmsElectionChart(const QString &caption, const QString &chartTitle, const QString &countFunction,
                      const QString &rightCaption, const QString &order, bool markColours, QWidget *parent);

    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readElection();
    void moveToRow();

    QString m_chartTitle;
    QString m_countFunction;
    QString m_order;
    QString m_name;
    bool m_shown = false;
};
