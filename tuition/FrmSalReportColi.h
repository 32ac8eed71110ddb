#pragma once
#include "SalReportList.h"

class QPushButton;

// Every billed row of the school year with its student, also of students
// who have left: filtered, sorted by a clicked title, and the ticked rows
// deleted together.
class TFrmSalReportColi : public TSalReportList
{
    Q_OBJECT
public:
    explicit TFrmSalReportColi(QWidget *parent = nullptr);

    bool Refresh() override;
    // Deletes the billed rows in one statement: all of them or none; the
    // number deleted, -1 on error.
    static int DeleteRows(const QList<int> &ids);
    void BtnDeleteClick();
    void TitleClick(int section);

    TKvpEditBox *edName, *edFamily, *edFather, *edCode, *edClass, *edTitle, *edNo, *edAmount;
    QCheckBox *cbSelectAll;
    QPushButton *BtnDelete;

protected:
    QStringList conditions() const override;
    void bindParams() override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
    QString m_sortField;
    bool m_sortDescending = false;
};
