#pragma once
#include "FrmListStd.h"

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class TSqlCommand;

// Billing tuition for the year: a whole group or one item to the students
// ticked in the pick list (nobody ticked: every active student of the
// school), each run one statement, so it bills everyone or, on an error,
// nobody; a student's own items; the statements of the ticked students.
class TFrmSalTakhsisShahriye : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmSalTakhsisShahriye(QWidget *parent = nullptr);

    void BtnGroupClick();
    void BtnItemClick();
    void BtnStudentClick();
    void PrintStatements(bool design);

    // Bills a group (item 0) or one item with its count, amount and
    // description to the students; the number of rows written, -1 on error.
    static int BillGroup(const QList<int> &students, int group);
    static int BillItem(const QList<int> &students, int item, double count, double amount, const QString &description);

    QPushButton *BtnGroup = nullptr, *BtnItem = nullptr, *BtnStudent = nullptr, *BtnPrint = nullptr;
    QWidget *pnlProgress = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QMenu *PopupPrint = nullptr;

private:
    void runStarted();
    void runEnded();
};
