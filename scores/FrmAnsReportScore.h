#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QCheckBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TDorvDBRecordCount;
class TKvpEditBox;

// TFrmAnsReportScore: every score row of the login's school year in one
// searchable grid. Each search box adds a "contains" condition on its column
// (the member code on its whole-number text, the score and ceiling on their
// score text), the date box a range of whole days and the score box a range
// of scores; every change searches again. The ticked rows can be deleted (in
// one transaction), the grid exported to a spreadsheet or HTML file, and the
// ticked rows written to the portal's semicolon-separated score file.
class TFrmAnsReportScore : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsReportScore(QWidget *parent = nullptr);
    ~TFrmAnsReportScore() override;

    TKvpEditBox *SrchFamily = nullptr;
    TKvpEditBox *SrchName = nullptr;
    TKvpEditBox *SrchCode = nullptr;
    TKvpEditBox *SrchFatherName = nullptr;
    TKvpEditBox *SrchClass = nullptr;
    TKvpEditBox *SrchAzmoon = nullptr;
    TKvpEditBox *SrchLesson = nullptr;
    TKvpEditBox *SrchNum = nullptr;
    TKvpEditBox *SrchAzNum = nullptr;
    TKvpEditBox *SrchDesc = nullptr;
    QCheckBox *cbDate = nullptr;
    TDateEdit *edDateAz = nullptr;
    TDateEdit *edDateTa = nullptr;
    QCheckBox *cbNum = nullptr;
    TKvpEditBox *edNumAz = nullptr;
    TKvpEditBox *edNumTa = nullptr;
    QCheckBox *cbSelectAll = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    TDorvDBRecordCount *RecordCount = nullptr;
    QPushButton *BtnMenu = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    TDataSet *qrReport = nullptr;
    TDataSet *qrReport_Site = nullptr;
    TDataSetModel *gridModel() const { return m_model; }

    // Asks for the portal file's name; a test replaces it.
    std::function<QString()> SaveDialog1;

    void FormShow();
    void ApplyScoreReportFilters();
    // Deletes the ticked rows after the question; false when nothing was deleted.
    bool DeleteChosen();
    enum ExportKind { ExportExcel, ExportHtml };
    // Writes the grid to "Tavilo.slk" or "Score.html" in the temporary
    // folder and opens it when asked; the path, or empty on failure.
    QString ExportGrid(ExportKind kind, bool open = true);
    bool ExportScoresForPortal();
    // The portal file of the rows of a query with the site query's columns:
    // the header and one line per row, CR LF, in code page 1256.
    static QByteArray PortalFileBytes(const TDataSet *rows, const std::function<void()> &step = {});

protected:
    void showEvent(QShowEvent *e) override;

private:
    void boundChanged(TKvpEditBox *box, const QString &start);
    QStringList m_designedSql;
    QStringList m_designedSiteSql;
    QStringList m_lastGoodSql;
    TDataSetModel *m_model = nullptr;
    bool m_shown = false;
    bool m_searching = false;
};
