#pragma once
#include <QDialog>
#include <QStringList>

class QPushButton;
class QTableView;
class QToolButton;
class TDataSet;
class TDataSetModel;

// TFrmAnsCenterYear: the choice of school and school year at login. The
// built-in administrator sees every school; any other user only the school
// of his staff record. OK (F2) records the choice and writes the station's
// login row; Esc ends the station. Until a choice is confirmed the window
// cannot be closed any other way.
class TFrmAnsCenterYear : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsCenterYear(QWidget *parent = nullptr);
    ~TFrmAnsCenterYear() override;

    int ChosenCenterId = -1;
    int ChosenYearId = -1;

    // Replaces this station's login row in Lev_StationStat with one for the
    // logged-in user and `yearId`, in one transaction. The station code comes
    // from "IpSt.txt" (empty, after a message, when the file is missing). A
    // database error (the commit's included) is shown, the row is rolled
    // back and the result is false; the choice stands either way.
    static bool RegisterStationSession(int yearId);

    QTableView *dbgCenter;
    QTableView *dbgYear;
    QPushButton *BtnOk;
    QPushButton *BitBtn8;
    QToolButton *SpeedButton2;   // a new school
    QToolButton *SpeedButton1;   // a new school year
    TDataSet *qrUserPrs;

    void BtnOkClick();
    void SpeedButton2Click();
    void SpeedButton1Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDataSetModel *m_centerModel;
    TDataSetModel *m_yearModel;
    QStringList m_savedCenterSql;
    bool m_shown = false;
    bool m_cancelling = false;
};
