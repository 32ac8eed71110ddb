#pragma once
#include "FrmListStd.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDataSet;
class TNumericEdit;
class TReport;

// Exam seats and entrance cards: the office numbers the seats of the marked
// students (by hand, in order or at random) and prints the seat list, the
// entrance cards and the seat labels of an exam. A room is the students of
// the current list: a seat is held by one student of the list at most.
// Seats are kept in the member's IDIO column.
class TFrmAnsRepKartJalase : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsRepKartJalase(QWidget *parent = nullptr);

    enum TNumbering { ntManual = 0, ntSequential = 1, ntRandom = 2 };

    QTabWidget *PageControl1 = nullptr;
    // Numbering page.
    QGroupBox *RadioType = nullptr;
    QRadioButton *rbManual = nullptr, *rbSequential = nullptr, *rbRandom = nullptr;
    TNumericEdit *EdtAuto_Az = nullptr;
    QLineEdit *EdtRandom_Az = nullptr, *EdtRandom_Ta = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *rbOrderCode = nullptr, *rbOrderFamily = nullptr;
    QPushButton *BtnAssign = nullptr, *BtnClear = nullptr;
    QWidget *PnlManual = nullptr;
    QLabel *lbManualName = nullptr;
    QLineEdit *EdtSeat = nullptr;
    QPlainTextEdit *MemoRandom = nullptr;   // the numbers drawn by the last random run
    // Printing page.
    QLineEdit *EdtListSandaliTitle = nullptr;
    QPushButton *BtnListPrint = nullptr, *BtnListEdit = nullptr;
    QComboBox *CmbAzmoonKart = nullptr;
    QPushButton *BtnKartPrint = nullptr, *BtnKartEdit = nullptr;
    QComboBox *CmbAzmoonSeat = nullptr;
    QPushButton *BtnSeatPrint = nullptr, *BtnSeatEdit = nullptr;
    QGroupBox *RadioGroupSort = nullptr;
    QRadioButton *rbSortFamily = nullptr, *rbSortSeat = nullptr;

    TDataSet *qrAzmoonList = nullptr;
    TReport *frxReport = nullptr;           // the report last prepared

    // The seed of the next random run; 0 takes the clock's.
    quint32 RandomSeed = 0;

    void FormShow() override;
    void FormClose() override;

    TNumbering numbering() const;
    void setNumbering(TNumbering type);

    // The assign button: numbers the marked students by the chosen method.
    // True when seats were written.
    bool AssignSeats();
    // The clear button: empties the seats of the marked students after asking.
    bool ClearSeats();
    // Manual numbering: writes the seat typed for the student shown; false
    // (and the old seat back in the box) when it was refused.
    bool SaveManualSeat();

    // Restricts the report's students to the marked ones, in the print order,
    // and prepares the template with the exam of `exam`; false when nothing
    // is marked.
    bool PrepareReport(const QString &templateName, QComboBox *exam);

private:
    void RadioTypeClick();
    void orderChanged();
    void sortChanged();
    void listScrolled();
    void fillExams();
    void printClick(const QString &templateName, QComboBox *exam, bool design);
    bool writeSeats(const QList<int> &ids, const QList<qlonglong> &seats);
    // The student of the list outside `ids` who holds one of the seats, as
    // "family name"; empty when none does.
    QString seatHolderOutside(const QList<int> &ids, const QList<qlonglong> &seats, qlonglong *seat) const;
    void afterNumbering();

    int m_manualId = 0;
    QString m_manualOld;
};
