#pragma once
#include "CloseQueryDialog.h"

#include <QStringList>

class QPushButton;
class QTableView;
class TDataSetModel;
class TKvpEditBox;

// The group picker: the year's tuition groups whose name holds the typed
// text. The caller shows it modally and reads PayRollGroup_Id (0 when the
// user left without choosing).
class TFrmSalPayRollGroupList : public TCloseQueryDialog
{
    Q_OBJECT
public:
    explicit TFrmSalPayRollGroupList(QWidget *parent = nullptr);

    int PayRollGroup_Id = 0;

    void RefreshList();
    void Choose();
    void FormClose() override;

    TKvpEditBox *edtGroupName = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_designed;
    TDataSetModel *m_model = nullptr;
    bool m_shown = false;
};
