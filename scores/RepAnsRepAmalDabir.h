#pragma once
#include <QDialog>
#include <QStringList>
#include <QVariant>

class QChartView;
class QComboBox;
class QLineSeries;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TChartPanel;
class TDataSet;
class TDateEdit;
class TKvpDBTreeView;
class TReport;

// TRepAnsRepAmalDabir: how a class did in one lesson, and so how its teacher
// did, for one exam or a date range of the current school year: how many
// scores from how many students, the lowest, highest and average score on
// 20, how often each score was given and how many reached the pass mark.
// Printed from "Amal_Dabir" with the lesson's teachers. Reads only.
//
// Every figure takes the class's counting rows of the current year (a real 0
// counts; the absent mark, rows without a ceiling and discharged students do
// not), of the chosen lesson and of the exam or the date range.
class TRepAnsRepAmalDabir : public QDialog
{
    Q_OBJECT
public:
    explicit TRepAnsRepAmalDabir(QWidget *parent = nullptr);
    ~TRepAnsRepAmalDabir() override;

    QRadioButton *rbAzmoon = nullptr;      // "بر اساس": "آزمون"
    QRadioButton *rbDate = nullptr;        //            "محدوده تاريخ"
    QComboBox *cbAzmoon = nullptr;         // Azmoon_Id in the item data
    TDateEdit *edDateAz = nullptr;
    TDateEdit *edDateTa = nullptr;
    QPushButton *btnDateAz = nullptr;
    QPushButton *btnDateTa = nullptr;
    TKvpDBTreeView *tvClass = nullptr;
    QLineEdit *edHad = nullptr;            // "حد نصاب قبولي :"
    QLabel *lbCountRec = nullptr;
    QLabel *lbCountStd = nullptr;
    QLabel *lbAveGetScore = nullptr;
    QLabel *lbMinNum = nullptr;
    QLabel *lbMaxNum = nullptr;
    QLabel *lbAVGNum = nullptr;
    QTabWidget *PageControl1 = nullptr;
    // Score frequencies as a line over the scores, values marked at the points.
    QChartView *ChartFaravani = nullptr;
    QLineSeries *SeriesFaravani = nullptr;
    TChartPanel *ChartGhabooli = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnDesign = nullptr;

    TDataSet *qrShakhe = nullptr, *qrReshte = nullptr, *qrPaye = nullptr, *qrClass = nullptr, *qrLesson = nullptr;
    TDataSet *qrAzmoon = nullptr;
    TDataSet *qrReport = nullptr;          // statistics per exam, lesson and class
    TDataSet *qrFaravani = nullptr;        // NumScore, CountNum
    TDataSet *qrGhabooli = nullptr;        // Title, Rad
    TDataSet *qrTeacherLesson = nullptr;
    TReport *frxReport = nullptr;

    // Scores per student: CountRec / CountStd to the nearest whole number, an
    // exact half to the even neighbour; empty without both counts or when
    // the division fails.
    static QVariant AveGetScore(const QVariant &countRec, const QVariant &countStd);
    // The pass mark typed: a whole number, 10 when the box is empty.
    int Threshold() const;

    void FormShow();
    void FormClose();
    void RunTeacherPerformanceReport();
    // Hands the report its datasets; false (the user told) when the figures
    // could not be read.
    bool PrepareReport();
    void BtnPrintClick();
    void BtnDesignClick();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void lessonMoved();
    void showFigures();
    QString descAzmoon() const;
    QList<QStringList> m_designedSql;
    bool m_ready = false;    // refreshes only after the window has finished opening
    bool m_shown = false;
};
