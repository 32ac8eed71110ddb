#pragma once
#include <QDialog>
#include <QStringList>

class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TClassChoice;
class TDataSet;
class TReport;

// TClassSheetForm: what the two hand-filled sheets of a class share (the
// teacher worksheet and the blank class score sheet): the class choice, the
// order by family or member code, the print and designer buttons and the
// lesson list of the class's grade, which follows the class while the window
// is open (through the central module's flag). A descendant prepares its
// report in PrepareReport().
class TClassSheetForm : public QDialog
{
    Q_OBJECT
public:
    ~TClassSheetForm() override;

    TClassChoice *Choice = nullptr;
    QRadioButton *rbFamily = nullptr;
    QRadioButton *rbCode = nullptr;
    QListWidget *lstLessons = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnEdit = nullptr;
    TDataSet *qrReport = nullptr;
    TReport *frxReport1 = nullptr;

    void FormShow();
    void FormClose();
    // Restores the designed text, filters it to the class and opens the
    // report on it; false (the user told) when nothing can be printed.
    virtual bool PrepareReport() = 0;
    void BtnPrintClick();
    void BtnEditClick();

protected:
    TClassSheetForm(const QString &objectName, const QString &caption, const QString &printCaption,
                    const QStringList &designedSql, bool worksheet, QWidget *parent);
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    // The lessons of the class's grade were reloaded.
    virtual void lessonsReloaded() {}
    virtual QString auditText() const = 0;
    // The order by the chosen key, after the given leading columns.
    QString orderBy(const QString &leading) const;
    QGridLayout *sideGrid() const;
    // Restores the designed text and keeps the class's students.
    void filterToClass();

    QStringList m_designedSql;
    bool m_worksheet;
    bool m_shown = false;

private:
    void reloadLessons();
};
