#pragma once
#include <QDialog>
#include <QStringList>

class QPushButton;
class TAnsLevelCombo;
class TClassChoice;
class TDataSet;
class TReport;

// TFrmAnsRepModerScore: the master score list of a class for one exam, a
// column per lesson of the grade with the student's, class's and grade's
// averages, printed from "ModerScoreClass". Ans_ModerList gives the rows:
// the headings (ID 0) go to FrxReportTitle, the students to FrxReport.
class TFrmAnsRepModerScore : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsRepModerScore(QWidget *parent = nullptr);
    ~TFrmAnsRepModerScore() override;

    TClassChoice *Choice = nullptr;
    TAnsLevelCombo *dblAzmoon = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnEdit = nullptr;
    TDataSet *qrTitle = nullptr;
    TDataSet *qrReport = nullptr;
    TReport *frxReport1 = nullptr;

    void FormShow();
    void FormClose();
    bool PrepareMasterScoreList();
    void BtnPrintClick();
    void BtnEditClick();
    // The grade's lessons beyond the list's columns, found by the last preparation.
    QStringList LessonsLeftOut() const { return m_leftOut; }

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    QString auditText() const;
    bool m_shown = false;
    QStringList m_leftOut;
};
