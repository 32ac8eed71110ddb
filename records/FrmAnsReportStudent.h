#pragma once
#include "FrmListStd.h"
#include <QImage>
#include <QList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TDorvDBRecordCount;
class TReport;

// Daily reports on students: a dated note of a type, written for the current
// student or for every student marked in the list at once, read per student
// (today's at first), edited, deleted, printed with "ReportDaily" and saved as
// one picture per student for the school's web site.
//
// One report for several students is one database call (one transaction):
// each gets a row of its own with the next serials of the school year, in
// family-name order, or none of them does.
class TFrmAnsReportStudent : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsReportStudent(QWidget *parent = nullptr);
    ~TFrmAnsReportStudent() override;

    enum Mode { Browsing, Inserting, Editing };
    Mode mode() const { return m_mode; }
    QString WriterName() const { return m_writer; }

    void FormShow() override;
    void FilterReportList();
    void ShowReportFields();
    void Btn_NewClick();
    void btn_EditClick();
    void btn_CancelClick();
    void btn_SaveClick();
    void Btn_DeleteClick();
    void nPrintClick();
    void nEditClick();
    // The export; the folder is asked for unless given.
    void nExportClick(const QString &folder = QString());

    // The picture the export writes for one student: his pages one under the
    // other, each cut to what is printed on it, the blank stretches between
    // printed parts (the empty rest of a page above its footer) shortened to
    // a few millimetres, with a thin white border.
    static QImage PrintedPicture(const QList<QImage> &pages, qreal dpi);

    // The report after it was prepared for printing or export (for tests).
    TReport *report() const { return m_report; }

    TDataSet *qrReportList = nullptr;
    TDataSet *qrReportType = nullptr;
    TDataSetModel *reportModel = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    TDorvDBRecordCount *reportCount = nullptr;
    QLineEdit *srch_Serial = nullptr, *srch_Title = nullptr, *srch_Body = nullptr;
    QCheckBox *cbDate = nullptr;
    TDateEdit *DateEdit_Az = nullptr, *DateEdit_Ta = nullptr, *DateEdit_Report = nullptr;
    QWidget *pnlData = nullptr;
    QComboBox *dblReportType = nullptr;
    QLineEdit *edt_Title = nullptr, *edt_Serial = nullptr, *edt_User = nullptr, *edt_MasoolPeigiri = nullptr;
    QPlainTextEdit *m_Body = nullptr, *m_Desc = nullptr;
    QCheckBox *cb_NiazBePeigiri = nullptr;
    QPushButton *btn_Save = nullptr, *Btn_New = nullptr, *btn_Cancel = nullptr, *btn_Edit = nullptr,
                *BitBtn1 = nullptr, *Btn_Delete = nullptr, *btnReportType = nullptr;
    QMenu *printMenu = nullptr;
    QAction *nPrint = nullptr, *nEdit = nullptr, *nExport = nullptr;
    QStatusBar *StatusBar1 = nullptr;

private:
    void reloadReports(const QVariant &studentId);
    void setMode(Mode mode);
    void reopenReportTypes();
    QStringList filterConditions(TDataSet *target) const;
    bool preparePrint();
    void studentRow(const QString &dataset);

    Mode m_mode = Browsing;
    // The report an edit began on: what is saved, whichever row the list
    // shows by then.
    QVariant m_editId;
    bool m_suspended = false;
    QString m_writer;
    QStringList m_reportSql;
    TDataSet *m_printReports = nullptr;
    TDataSet *m_center = nullptr;
    TReport *m_report = nullptr;
};
