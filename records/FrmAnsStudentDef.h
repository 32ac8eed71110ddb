#pragma once
#include "FrmListMain.h"

#include <QImage>

class QButtonGroup;
class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTabWidget;
class QToolButton;
class TDataBinder;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TKvpDBEdit;
class TKvpDBLookupComboBox;
class TReport;

// TFrmAnsStudentDef: the record of one student: identity, telephone login,
// attendance card, dates, parents, address and school-bus wish, photo, and
// the student's tuition items of the current school year.
//
// The student list opens it with Tag 1 after putting the central module's
// qrStudentDef into insert or edit state on the chosen row; the window edits
// that row and frees itself when it closes. Saving checks the member code
// (present, not another student's) and the attendance card number (no other
// member's), places the student in the class chosen on the list and in the
// login's school, and writes the row.
//
// The entry and exit dates reach the row as soon as they change, picked or
// typed; the birth date is read from its box when the record is saved. The
// photo ("pImage/<code>.jpg" beside the program) and the tuition items are
// written at once by their buttons, and both need a saved record.
class TFrmAnsStudentDef : public TFrmListMain
{
    Q_OBJECT
public:
    explicit TFrmAnsStudentDef(QWidget *parent = nullptr);
    ~TFrmAnsStudentDef() override;

    // The text of an empty birth-date box.
    static QString EmptyBirthText();
    // The photo file of a member code ("pImage/<code>.jpg" beside the
    // program; where a new one is written when there is none).
    static QString PhotoFile(const QString &code);
    // The member code as text, a whole number without decimals.
    static QString CodeText(const QVariant &code);
    // The class chosen on the student list (the current row of the shared
    // class list), null when there is none: a grade without classes.
    static QVariant ChosenClass();
    // Said when a student would be written in no class.
    static QString NoClassText();

    QTabWidget *PageControl1 = nullptr;
    TKvpDBEdit *KvpDBEdit2 = nullptr;   // member code
    TKvpDBEdit *DBEditName = nullptr, *DBEditFamily = nullptr, *DBEditFatherName = nullptr;
    QLineEdit *EdtMaskBirth = nullptr;
    TDateEdit *deBirthDate = nullptr, *deInputDate = nullptr, *deExitDate = nullptr;
    TKvpDBEdit *DBEditIdent = nullptr, *DBEditMelliCode = nullptr, *DBEditPassword = nullptr;
    QCheckBox *DBCheckChapDast = nullptr;
    TKvpDBEdit *DBEditTel1 = nullptr, *DBEditTel2 = nullptr, *DBEditMobile = nullptr, *DbEditEmail = nullptr;
    TKvpDBEdit *DBEditKart = nullptr;
    QLabel *Image1 = nullptr;
    QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr, *SpeedButton3 = nullptr,
                *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton6 = nullptr;
    QRadioButton *RadioModer = nullptr, *RadioFather = nullptr;
    TKvpDBEdit *DBEditFatherName2 = nullptr, *DBEditFatherJobAddress = nullptr, *DBEditFatherJobTel = nullptr,
               *DBEditFatherMobile = nullptr;
    TKvpDBLookupComboBox *DBLookupFatherJob = nullptr, *DBLookupModerJob = nullptr, *DBLookupSection = nullptr;
    TKvpDBEdit *DBEditModerName = nullptr, *DBEditModerJobAddress = nullptr, *DBEditModerJobTel = nullptr,
               *DBEditModerMobile = nullptr;
    TKvpDBEdit *DBEditCodePosti = nullptr;
    QPlainTextEdit *DBMemoAddress = nullptr, *DBMemoDescription = nullptr;
    QCheckBox *DBCheckWantService = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *SpeedButton7 = nullptr;
    QTableView *GridPayRoll = nullptr;
    QMenu *PopupInvoice = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr;
    QFileDialog *OpenPictureDialog1 = nullptr;

    // The window's print datasets and the invoice.
    TDataSet *qrStudent = nullptr, *qrStdPayRoll = nullptr, *qrCenter = nullptr;
    TReport *frxReport1 = nullptr;

    void FormShow() override;
    bool BtnSaveClick() override;
    void BtnNewClick() override;
    void BtnCancelClick() override;
    void FormClose() override;

    void SpeedButton1Click();   // photo
    void SpeedButton2Click();   // entry-date picker
    void SpeedButton3Click();   // exit-date picker
    void SpeedButton4Click();   // birth-date picker
    void SpeedButton5Click();   // new job (father)
    void SpeedButton6Click();   // new job (mother)
    void BitBtn1Click();        // tuition by class
    void SpeedButton7Click();   // invoice menu
    void N1Click();             // invoice preview
    void N2Click();             // invoice designer
    // Reopens the invoice datasets for the current student.
    void RefreshInvoiceData();
    // Loads the invoice template into frxReport1 over fresh data.
    void PrepareInvoice();

    // The photo shown (null while the placeholder shows).
    QImage shownPhoto() const { return m_photo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPersonalPage(QWidget *page);
    void buildParentsPage(QWidget *page);
    void buildAddressPage(QWidget *page);
    void buildTuitionPage(QWidget *page);
    TKvpDBEdit *edit(QWidget *parent, const char *name, const char *field, int maxLength);
    void showRecordExtras();
    void showActiveParent();
    void dateBoxChanged(TDateEdit *box, const char *field);
    void pickDate(TDateEdit *box, const char *field);
    void showPhoto();
    void setPhoto(const QImage &photo);
    bool isSavedRecord() const;
    QVariant studentId() const;
    void newJob();
    void refreshPayRollGrid();

    TDataSet *m_ds = nullptr;
    TDataBinder *m_binder = nullptr;
    TDataSetModel *m_payRollModel = nullptr;
    QButtonGroup *m_parentGroup = nullptr;
    QImage m_photo;
    bool m_filling = false;
};
