#pragma once
#include "AttendanceTools.h"

#include <QStringList>

class QLineEdit;
class QTabWidget;
class QWidget;
class TDataSet;
class TDataSetModel;

// The shifts: a name and up to three time ranges of a working day. The list
// is above; the edit panel below shows only while a shift is added or
// changed, and "ثبت" writes it in one transaction, refusing any range that
// is not a time of day.
class TFrmShift : public TListEditDialog
{
    Q_OBJECT
public:
    explicit TFrmShift(QWidget *parent = nullptr);

    TDataSet *qrShift = nullptr;
    TDataSetModel *model = nullptr;
    QTabWidget *pages = nullptr;
    QLineEdit *edRange[6] = {};   // from1, to1, from2, to2, from3, to3

    bool editing() const override { return m_mode != Browse; }

    void FormShow() override;
    void btnNewClick() override;
    void btnEditClick() override;
    void btnSaveClick() override;
    void btnCancelClick() override;
    void btnDeleteClick() override;
    void FormClose() override;

    // The text a range box stores: five characters, a leading blank for a
    // one-digit hour.
    static QString RangeText(const QLineEdit *box);

private:
    enum Mode { Browse, Adding, Changing };
    bool save(QString *error);
    Mode m_mode = Browse;
    int m_editId = 0;
};
