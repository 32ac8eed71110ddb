#pragma once
#include "ShownListsDialog.h"
#include <QStringList>

class QCheckBox;
class QDate;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QRadioButton;
class TAnsLevelCombo;
class TDataSet;
class TDateEdit;
class TReport;

// TGradeExamForm: what the grade and class average windows share: the
// choice block (the branch and field combos, a grade or a class, each with
// its combo, one exam or a date range, and the check box that brings scores
// to 20), the report statement (qrReport, rebuilt from its designed text on
// every change of the choices), the print and designer buttons and the
// header of the printed report. The radio buttons enable their own controls;
// a descendant connects its rebuild to the same signals.
class TGradeExamForm : public TShownListsDialog
{
    Q_OBJECT
public:
    TAnsLevelCombo *cbShakheList = nullptr;
    TAnsLevelCombo *cbReshteList = nullptr;
    TAnsLevelCombo *cbPayeList = nullptr;
    TAnsLevelCombo *cbClassList = nullptr;
    TAnsLevelCombo *dblAzmoon = nullptr;
    QRadioButton *rbPaye = nullptr;
    QRadioButton *rbClass = nullptr;
    QRadioButton *rbAzmoon = nullptr;
    QRadioButton *rbDate = nullptr;
    TDateEdit *edDateAz = nullptr;
    TDateEdit *edDateTa = nullptr;
    QPushButton *btnDateAz = nullptr;   // the date pickers, where the window has them
    QPushButton *btnDateTa = nullptr;
    QCheckBox *cbTabdil = nullptr;
    QPushButton *BtnFront = nullptr;
    QPushButton *BtnEdit = nullptr;
    TDataSet *qrReport = nullptr;
    TReport *frxReport1 = nullptr;

    // Loads the window's template and fills its memos.
    virtual void PrepareReport() = 0;
    virtual void BtnFrontClick() = 0;
    // Rebuilds the statement and opens the designer on the template.
    void BtnEditClick();
    QString ReportTitle() const { return m_title; }

protected:
    // datePickers adds a "..." picker beside each date.
    TGradeExamForm(const QStringList &reportSql, const QString &tabdilCaption, bool tabdilChecked, bool datePickers,
                   QWidget *parent);
    QGroupBox *choiceBox() const { return m_choiceBox; }
    // Makes the print and designer buttons, in a row.
    QHBoxLayout *newReportButtons();
    // Rebuilds qrReport from the choices and opens it.
    virtual void rebuild() = 0;
    // The start of FormShow: false when the window is already shown; else
    // keeps the designed text and opens the choices, with m_building set
    // (the descendant clears it).
    bool beginShow();

    // Opens the login school's exams and the school list (unless another
    // window has it open) and sets both dates to today.
    void startChoice();
    // Closes the exams, and the shared hierarchy when startChoice() opened it.
    void finishChoice();

    // The chosen exam, 0 when none.
    int examId() const;
    QDate dateFrom() const;
    QDate dateTo() const;
    // The period for a printed header: the date range after datesPrefix, or
    // the exam's name after examPrefix.
    QString periodText(const QString &datesPrefix, const QString &examPrefix) const;
    // Loads a report template and fills what the headers share: the report,
    // school and exam datasets, the server's date and time and the title.
    void prepareReportHeader(TReport *report, const QString &templateName, TDataSet *data,
                             const QString &title) const;

    QStringList m_designedSql;
    QString m_title;
    bool m_shown = false;
    bool m_building = false;

private:
    QGroupBox *m_choiceBox = nullptr;
    bool m_opened = false;
};
