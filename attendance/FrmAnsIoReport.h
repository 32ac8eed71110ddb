#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TKvpEditBox;
class TReport;
class TTimeEdit;

// The day's punches of students or staff, to review, delete (mark) and
// correct; and the members without an entry or an exit punch on a date, to
// give manual punches or attendance discipline items (or both) in one run:
// every write of a run is one transaction, so a failure leaves nothing of it.
class TFrmAnsIoReport : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsIoReport(QWidget *parent = nullptr);
    ~TFrmAnsIoReport() override;

    QTabWidget *PageControl = nullptr;

    // --- page "گزارش جامع" ---------------------------------------------------
    QRadioButton *rbStd = nullptr, *rbPrs = nullptr;
    TDateEdit *edDateAz = nullptr, *edDateTa = nullptr;
    TTimeEdit *edTimeAz = nullptr, *edTimeTa = nullptr;
    TKvpEditBox *SrchCode = nullptr, *SrchName = nullptr, *SrchFamily = nullptr, *SrchKart = nullptr,
                *SrchClass = nullptr;
    QLabel *lbClass = nullptr;
    QCheckBox *cbHideDeleted = nullptr;
    QComboBox *cbDevice = nullptr;
    QTableView *gridIO = nullptr;
    TDataSetModel *modelIO = nullptr;
    QPushButton *btnDelete = nullptr, *btnReport = nullptr, *btnDesign = nullptr, *btnRefresh = nullptr;

    // --- page "كارت نزده ها" ---------------------------------------------------
    QRadioButton *rbStd2 = nullptr, *rbPrs2 = nullptr;
    TDateEdit *edDate = nullptr;
    QRadioButton *rbIn = nullptr, *rbOut = nullptr, *rbBoth = nullptr;
    QCheckBox *cbFilter = nullptr;
    TKvpEditBox *Srch2Code = nullptr, *Srch2Name = nullptr, *Srch2Family = nullptr, *Srch2Kart = nullptr,
                *Srch2Class = nullptr, *Srch2Paye = nullptr;
    QLabel *lbClass2 = nullptr, *lbPaye2 = nullptr;
    QTableView *gridNoKart = nullptr;
    TDataSetModel *modelStdNoKart = nullptr, *modelPrsNoKart = nullptr;
    QCheckBox *cbAll = nullptr;
    TDateEdit *edManualDate = nullptr;
    TTimeEdit *edManualTime = nullptr;
    QComboBox *cbManualType = nullptr;
    QPushButton *btnPunch = nullptr, *btnPunchEnz = nullptr;
    QGroupBox *gbEnz = nullptr;
    QComboBox *cbEnz = nullptr;
    QLineEdit *edEnzDesc = nullptr;
    QPushButton *btnEnz = nullptr, *btnReport2 = nullptr, *btnDesign2 = nullptr;

    TDataSet *qrStdNoKart = nullptr, *qrPrsNoKart = nullptr;

    int PersonType() const;
    int PersonType2() const;
    TDataSet *NoKartQuery() const;
    TDataSetModel *NoKartModel() const;

    bool RunIOList();
    bool RunNoKart();
    // Marks the current punch deleted after the question; changed or
    // already deleted punches stay as they are.
    void DeleteCurrent();
    // The change dialog on the current punch; the list is run again and
    // comes back to the same punch.
    void ChangeCurrent();
    // The ticked members of the missing list get a manual punch, and with
    // `withEnz` (students) the chosen discipline item too.
    void ManualPunch(bool withEnz);
    void RecordEnz();
    // The list's report with its data and texts, ready to preview or design.
    bool PrepareIOReport(TReport &report);
    bool PrepareNoKartReport(TReport &report);
    void PrintIO(bool design);
    void PrintNoKart(bool design);

    // The writes of one run: punches and/or events for the members, in one
    // transaction. Punches skip a member who already has an undeleted punch
    // at that date and minute; events skip a student who already has that
    // item on that day. False with the database's text on failure.
    static bool WriteRun(const QList<int> &members, bool punch, const QString &punchDate, const QString &punchTime,
                         int punchType, int userId, bool enz, int enzId, const QString &enzDate,
                         const QString &enzDesc, int yearId, QString *error);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildIOPage(QWidget *page);
    void buildNoKartPage(QWidget *page);
    void fillManualTypes();
    void restoreQueries();
    QList<int> markedMembers(int *rows) const;
    QString typedDate(const TDateEdit *edit) const;
    QStringList m_designedIO, m_designedStd, m_designedPrs;
    bool m_shown = false;
    bool m_closedDone = false;
};
