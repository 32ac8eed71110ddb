#pragma once
#include <QDateTime>
#include "ShownListsDialog.h"
#include <QStringList>
#include <QVariant>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QMenu;
class TDataSet;
class TDataSetModel;
class TDateEdit;
class TKvpDBTreeView;

// TFrmAnsScore: teachers and office staff choose an exam, a class and a
// lesson (or one of its check-list items), prepare the class's list and type
// scores or levels. Every write goes through this window's own statements
// with its audit line in one transaction; the grid's dataset only keeps the
// shown copy. A command on the whole list checks every row first and then
// writes all of them, or none.
class TDorvDBRecordCount;

class TFrmAnsScore : public TShownListsDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsScore(QWidget *parent = nullptr);
    ~TFrmAnsScore() override;

    QComboBox *cbAzmoon = nullptr;
    TKvpDBTreeView *tvClass = nullptr;
    TKvpDBTreeView *tvLesson = nullptr;
    TDateEdit *DateEdit = nullptr;
    QPushButton *SpeedButton4 = nullptr;   // "اعمال تاريخ"
    QPushButton *BitBtn1 = nullptr;        // prepare the list
    QPushButton *BtnDelete = nullptr;
    QLineEdit *SrchCode = nullptr;
    QLineEdit *SrchFamily = nullptr;
    QLineEdit *SrchName = nullptr;
    QComboBox *cbDateFilter = nullptr;     // the list's exam dates
    QLabel *lbStatus = nullptr;
    QTableView *wwDBGrid1 = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnCopyDesc = nullptr;
    QLineEdit *NumericEdit1 = nullptr;     // the ceiling
    QLabel *lbCeilingFrom = nullptr, *lbCeilingTo = nullptr;
    QPushButton *BitBtn3 = nullptr;        // apply the ceiling
    QWidget *pnlLeft = nullptr;            // exam, class, lesson, date and the list buttons
    QPushButton *BtnZoom = nullptr;        // "بزرگ نمايي ليست": the list alone, and back
    QTabWidget *PageControl2 = nullptr;    // settings, list commands, help
    TDorvDBRecordCount *lbRecord = nullptr;   // "ركورد R از N"
    QPushButton *BtnListMenu = nullptr;    // "مديريت فهرست"
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenuCheckList = nullptr;

    TDataSet *qrAzmoonList = nullptr, *qrShakhe = nullptr, *qrReshte = nullptr, *qrPaye = nullptr,
             *qrClass = nullptr, *qrLesson = nullptr, *qrCheckList = nullptr, *qrScore = nullptr;

    void FormShow() override;
    void FormClose() override;
    void LoadScoreEditRight();
    bool MayChangeRecorded() const { return m_mayChange; }
    // Whether the row is a recorded score this user may no longer change.
    bool IsRowLocked(int row) const;
    bool IsDescriptive() const { return m_descriptive; }

    // "آماده سازي ليست ": a descriptive class first offers its two kinds of
    // evaluation; both lead to PrepareScoreList, where the lesson tree's
    // selection decides between the whole lesson and one item.
    void BitBtn1Click();
    void PrepareScoreList();
    enum ExportKind { ExportExcel, ExportHtml, ExportText };
    // Writes the grid's rows beside the user's temporary files and opens the file.
    QString ExportGrid(ExportKind kind, bool open = true);
    void ApplyScoreSearch();
    // Writes one typed value of a row (field Num, ScoreName, DateNum or
    // Description); false when it was refused (and said why).
    // A date typed (or picked) in a row is kept by that row's next write;
    // every other write takes the date box's date.
    bool PostScore(int row, const QString &field, const QVariant &typed);
    // The date picker for a row's exam date (a double click on the cell).
    bool PickRowDate(int row);

    // The commands on the whole list; each asks first.
    void BitBtn3Click();        // the ceiling for every row
    void SpeedButton4Click();   // the date box's date for every row
    void N8Click();             // the current row's score for every row
    void BtnCopyDescClick();    // the remark for every row
    void N1Click();             // remove the current row
    void N2Click();             // one more row for the current student
    void N4Click();             // one more row for every row's student
    void BtnDeleteClick();      // delete the whole list
    void N11Click();            // the class score list window, preset to this list

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Change {
        QVariant num, azNum, scoreName, dateNum, description;
        QString typed;
    };
    Change rowValues(int row) const;
    bool writeRow(int row, const Change &c, bool withAudit);
    bool applyToAll(const QString &field, const QVariant &value, const QString &auditLine);
    bool readdRows(const QList<int> &rows, bool boxCeiling);
    void reloadList();
    void openList(bool withSearch);
    void fillDateFilter(const QList<QVariant> &dates);
    int currentItem() const;
    QString currentLesson() const;
    QString names(const char *what) const;
    QDateTime dateBoxValue() const;
    bool numericList() const;

    QStringList m_scoreSql;
    QDateTime m_openTime;
    bool m_mayChange = true;
    bool m_descriptive = false;
    bool m_shown = false;
    int m_dateTypedId = 0;   // the Score_Id whose date was typed in the grid and not yet written with
    TDataSetModel *m_model = nullptr;
};
