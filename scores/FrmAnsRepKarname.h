#pragma once
#include "FrmListStd.h"

#include <QMap>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class TAnsLevelCombo;
class TDataSet;
class TDateEdit;
class TReport;

// TFrmAnsRepKarname: the report card of the marked students, for one exam
// or a date range. A class of numeric scoring gets the numeric card
// ("Karname": each lesson's score, the class and grade means and the
// student's ranks in it, the weighted average with its ranks and the class's
// top three); a class of descriptive scoring the descriptive card
// ("Karname_Tosifi": each check-list item's level). The page of the current
// student's class kind decides the card of the next run. One GIF picture per
// student with card lines can be written for the school's web site.
//
// A run prepares the averages and ranks of every grade among the marked
// students on this station (SetTempAverage, SetTempAverageLesson), then the
// card lines of all of them come from one statement linked to the student
// band. A preparation that fails says so and prints nothing.
class TFrmAnsRepKarname : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsRepKarname(QWidget *parent = nullptr);
    ~TFrmAnsRepKarname() override;

    // --- filter ---
    QRadioButton *rbAzmoon = nullptr;       // "بر اساس آزمون"
    QRadioButton *rbDate = nullptr;         // "بر اساس تاريخ"
    TAnsLevelCombo *dblAzmoon = nullptr;
    TDateEdit *edDateAz = nullptr;
    TDateEdit *edDateTa = nullptr;
    QCheckBox *cbConvertToBist = nullptr;
    // --- pages ---
    QTabWidget *PageControl1 = nullptr;     // print, web site, print settings
    QPushButton *BitBtn1 = nullptr;         // "چاپ كارنامه"
    QMenu *pmPrint = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *pm_Edit = nullptr;
    QLineEdit *EdtPath = nullptr;
    QPushButton *BtnGif = nullptr;
    QComboBox *cbTeacher = nullptr;
    QCheckBox *cbMolahezat = nullptr;       // "ملاحظات قابل چاپ"
    QCheckBox *cbVali = nullptr;            // "چاپ نظريه و امضا ولي"
    QPlainTextEdit *mDesc = nullptr;
    QTabWidget *PageControl2 = nullptr;     // the card lines: "نمره" or "توصيفي"
    QWidget *tsScore = nullptr;
    QWidget *tsTosifi = nullptr;
    QTableView *DBGridScore = nullptr;
    QTableView *DBGridTosifi = nullptr;
    TDataSet *qrScore = nullptr;            // the current student's numeric lines
    TDataSet *qrScoreTosifi = nullptr;      // the current student's descriptive lines

    void FormShow() override;
    void FormClose() override;

    // The current row of the pick list: its class's kind shows one line page
    // and the lines of the student are read again.
    void ChooseCardKind();
    void OpenStudentLines();
    bool NumericCard() const;

    // Prepares the card of the marked students into `report`. False, with
    // the error shown, when it failed; nothing is to be printed then. With
    // nobody marked it asks for a student.
    bool PrintReportCards(TReport &report);
    // "ارسال مستقيم به چاپگر", "پيش نمايــش", "ويرايش گزارش".
    void PrintToPrinter();
    void Preview();
    void Design();
    // The GIF pictures of the marked students; the number written.
    int ExportGif();
    void PickFolder();

    // Tests answer the folder picker and the printer through these.
    static std::function<QString()> FolderPicker;
    static std::function<void(TReport &)> PrintHook;

    // The per-student memos of the numeric card for one student, as the
    // report fills them before the student's card prints.
    void SetReportCardVariables(TReport &report, int studentId, int classId, int payeId);

private:
    struct RankRow {
        int student = 0, classId = 0;
        QString name, family;
        QVariant average;
        int gradeClass = 0, gradePaye = 0;
        QVariant rotbeClass, rotbePaye;
    };
    int examId() const;
    void bindLines(TDataSet *lines, const QList<int> &ids) const;
    QStringList linesSql(bool numeric) const;
    bool prepareAverages(const QList<QPair<int, int>> &gradeClasses, QString *error);
    const QList<RankRow> &ranksOfGrade(int payeId);
    bool loadCard(TReport &report, bool numeric, TDataSet *students, TDataSet *lines);

    bool m_numericCard = true;
    int m_topThreeClass = 0;
    QString m_topNames[3], m_topValues[3];
    QMap<int, QList<RankRow>> m_ranks;
    QStringList m_designedStudentSql;
    TDataSet *m_cardLines = nullptr;
};
