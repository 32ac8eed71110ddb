#pragma once
#include "FrmListStd.h"

class QPushButton;
class QTableView;
class TDataSetModel;

// The course units of the students: beside the student pick list, the units
// of the current student for the login year and his class. The grade's
// units are given to the marked students, or all their units taken away, as
// one change each; a unit the student has a score in this year is not
// deleted on its own.
class TFrmAnsStdVahedList : public TFrmListStd
{
    Q_OBJECT
public:
    explicit TFrmAnsStdVahedList(QWidget *parent = nullptr);

    QTableView *DBGridVahed = nullptr;
    QPushButton *BtnAssign = nullptr;
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BtnDeleteAll = nullptr;

    void FormShow() override;
    void FormClose() override;
    void BtnAssignClick();
    void BtnAddClick();
    void BtnDeleteClick();
    void BtnDeleteAllClick();

private:
    // The marked students' ids and classes, in marking order.
    QList<QPair<QVariant, QVariant>> markedStudents() const;
    bool runForEach(const QList<QPair<QVariant, QVariant>> &students, const QString &sql, QString *error);
    void reopenUnits();
    void untickAll();

    TDataSetModel *m_unitModel = nullptr;
};
