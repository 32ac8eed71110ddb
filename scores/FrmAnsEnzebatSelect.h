#pragma once
#include <QDialog>

class QTableView;
class TDataSet;
class TKvpEditBox;

// Picks one discipline item of either kind, found by title and code. After
// the modal call the caller reads SelectedId (0 when cancelled) and
// SelectedTitle.
class TFrmAnsEnzebatSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsEnzebatSelect(QWidget *parent = nullptr);

    void ApplyItemSearch();
    void Accept();

    int SelectedId = 0;
    QString SelectedTitle;

    TDataSet *qrItems = nullptr;
    QTableView *DBGrid1 = nullptr;
    TKvpEditBox *SrchTitle = nullptr;
    TKvpEditBox *SrchCode = nullptr;

private:
    QStringList m_savedSql;
};
