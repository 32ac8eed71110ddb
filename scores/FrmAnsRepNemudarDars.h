#pragma once
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TAnsLevelCombo;
class TChartPanel;
class TDataSet;
class TDateEdit;
class TReport;

// TFrmAnsRepNemudarDars: the average on 20 (or as typed) of every chosen
// lesson of a grade or a class, for one exam or a date range of the school
// year; drawn on screen and printed from "MoadelDars" with its chart. The
// averages are one statement (qrReport) rebuilt on every change of the
// choices.
class TFrmAnsRepNemudarDars : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsRepNemudarDars(QWidget *parent = nullptr);
    ~TFrmAnsRepNemudarDars() override;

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
    QPushButton *btnDateAz = nullptr;   // the date pickers
    QPushButton *btnDateTa = nullptr;
    QCheckBox *cbTabdil = nullptr;
    QListWidget *clbLesson = nullptr;   // code of each lesson in Qt::UserRole
    QPushButton *btnCheckAll = nullptr;
    QPushButton *btnUncheckAll = nullptr;
    QPushButton *BtnFront = nullptr;
    QPushButton *BtnEdit = nullptr;
    TChartPanel *Chart1 = nullptr;
    TDataSet *qrReport = nullptr;
    TDataSet *qrLessonList = nullptr;   // the lessons of the grade for the check list
    TReport *frxReport1 = nullptr;

    void FormShow();
    void FormClose();
    // Fills the check list with the lessons of the chosen grade (of the
    // class's grade in class mode), all checked.
    void FillLessonList();
    bool RunLessonAverageChart();
    // Loads "MoadelDars" and fills its memos.
    void PrepareReport();
    void BtnFrontClick();
    void BtnEditClick();
    QString ReportTitle() const { return m_title; }

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void lessonsChanged();
    void fillChart();
    QStringList m_designedSql;
    QString m_title;
    bool m_shown = false;
    bool m_building = false;
    bool m_openedCenters = false;
};
