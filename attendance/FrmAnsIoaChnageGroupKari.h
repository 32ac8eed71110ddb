#pragma once
#include "AttendanceTools.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class TDataSet;
class TDataSetModel;
class TKvpEditBox;

// Puts many students or staff members into a work group at once, or takes
// them out of their group. Each change is one statement in one transaction:
// all the ticked members change, or none.
class TFrmAnsIoaChnageGroupKari : public TFormShowDialog
{
    Q_OBJECT
public:
    explicit TFrmAnsIoaChnageGroupKari(QWidget *parent = nullptr);

    int CenterId = 0;   // the login's school
    QListWidget *lbGroups = nullptr;
    QTabWidget *pages = nullptr;
    struct Page {
        TDataSet *query = nullptr;
        TDataSetModel *model = nullptr;
        QTableView *grid = nullptr;
        QList<TKvpEditBox *> boxes;
        QStringList expressions;   // searched column of each box
        QCheckBox *all = nullptr;
        QStringList designed;
    };
    Page students, staff;
    QPushButton *btnAssign = nullptr, *btnClear = nullptr;

    void FormShow() override;
    Page &shownPage() { return pages->currentIndex() == 0 ? students : staff; }
    bool Search(Page &page);
    // Sets (groupId > 0) or clears (0) the group of the ticked members of
    // the page shown, after the question.
    void ChangeGroup(bool assign);
    int ChosenGroupId() const;

private:
    void buildPage(Page &page, const QStringList &fields, const QStringList &titles,
                   const QStringList &hints, const QStringList &expressions);
};
