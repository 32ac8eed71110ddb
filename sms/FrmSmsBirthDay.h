#pragma once
#include <QDateTime>
#include <QStringList>

#include "SmsSendTools.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class TDBRadioGroup;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TSmsDefaultText;
class TTimeEdit;

// Birthday greetings: for chosen students (to a parent or themselves) or
// staff, one queued greeting on this year's birthday at a chosen time of day,
// and the list of the greetings queued. Members without a birth date, whose
// birthday of this year has passed or without the number needed are logged
// on the "Debug" page and counted; a run repeated queues nothing twice.
class TFrmSmsBirthDay : public TSmsDialog
{
    Q_OBJECT
public:
    explicit TFrmSmsBirthDay(QWidget *parent = nullptr);
    ~TFrmSmsBirthDay() override;

    QTabWidget *PageControl1 = nullptr;    // set up / queued greetings
    QTabWidget *PageMembers = nullptr;     // students / staff / Debug
    // --- set up ---
    QPlainTextEdit *MemoBody = nullptr;
    QLabel *tlSMSCoding = nullptr;
    QCheckBox *cbDraft = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;
    TDBRadioGroup *RgParent = nullptr;
    TTimeEdit *TimeEdit1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *SrchFamily = nullptr, *SrchName = nullptr, *SrchCode = nullptr, *SrchFather = nullptr,
              *SrchClass = nullptr, *SrchPaye = nullptr;
    QLineEdit *SrchPrsFamily = nullptr, *SrchPrsName = nullptr, *SrchPrsCode = nullptr, *SrchPrsFather = nullptr,
              *SrchPrsJob = nullptr;
    QCheckBox *cbSelStd = nullptr, *cbSelPrs = nullptr;
    QTableView *GridStd = nullptr, *GridPrs = nullptr;
    QPlainTextEdit *MemoLog = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    TDataSet *qrStudent = nullptr, *qrTeacher = nullptr;
    // --- queued greetings ---
    QLineEdit *SrchListFamily = nullptr, *SrchListName = nullptr, *SrchListMobile = nullptr;
    QComboBox *SrchType = nullptr;
    QCheckBox *cbStatus = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QCheckBox *cbDate = nullptr;
    TDateEdit *DEditRecAz = nullptr, *DEditRecTa = nullptr;
    QCheckBox *cbSelList = nullptr;
    QTableView *GridList = nullptr;
    QPushButton *BtnDelete = nullptr, *BtnHtml = nullptr;
    TDataSet *qrStdSmsList = nullptr;

    TDataSetModel *studentModel() const { return m_stdModel; }
    TDataSetModel *staffModel() const { return m_prsModel; }
    TDataSetModel *listModel() const { return m_listModel; }

    void FormShow() override;
    void RebuildStudents();
    void RebuildStaff();
    void RebuildGreetings();
    void BitBtn1Click();
    void DeleteClick();
    void ExportHtml();
    // Where the export is written: the user's temporary folder.
    static QString ExportFileName();
    // This year's birthday of a birth date as Jalali text ("1404/05/09"),
    // Esfand 30 read as Esfand 29 in a common year.
    static QString BirthdayOfYear(const QString &year, const QDateTime &birthDate);

protected:
    void done(int result) override;

private:
    bool staffShown() const;
    QString neededNumber(const TDataSet *qr, int row, bool staff) const;

    QStringList m_stdSql, m_prsSql, m_listSql;
    TDataSetModel *m_stdModel = nullptr, *m_prsModel = nullptr, *m_listModel = nullptr;
    TSmsDefaultText *m_defaults = nullptr;
};
