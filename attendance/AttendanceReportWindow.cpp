/*
 * Builds the attendance-report window: a students' tab and a staff tab, each an embedded pick
 * list, beside a column with the time-range box, an optional confirmation text and the Print and
 * Edit buttons. FormShow runs on the first non-spontaneous show. It returns to the students' tab
 * and enables Edit for administrators only. FormClose closes both lists once, whether it is
 * reached from a close or from the destructor. Print and Edit take the ticked ids of the shown tab
 * and clear the ticks, then build a new report from them. With nothing ticked, the last report
 * built is used again.
 */
#include "AttendanceReportWindow.h"

#include "AttendanceTools.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "FrmListPrs.h"
#include "FrmListStd.h"
#include "KvpBusy.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "QueryText.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "Tools.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A pick list living as a page of the window instead of a window of its
// own: no frame, no keys or shortcuts of its own (Esc and F1 belong to the
// report window), no client panel.
template <class List>
class TEmbeddedList : public List
{
public:
    // Qt::Widget lets the list sit inside a tab. Switching off delete-on-close keeps a close from
    // deleting a page the tab widget holds. Removing the actions drops their shortcuts.
    explicit TEmbeddedList(QWidget *parent)
        : List(parent)
    {
        this->setWindowFlags(Qt::Widget);
        this->setAttribute(Qt::WA_DeleteOnClose, false);
        for (QAction *action : this->actions())
            this->removeAction(action);
        this->ClientPanel->hide();
    }

protected:
    // Skips the list's own key handling. QWidget's handler ignores the key, so it passes up to the
    // report window.
    void keyPressEvent(QKeyEvent *event) override { QWidget::keyPressEvent(event); }
};

// The students' page searches the start of each column, as the staff's does.
class TStudentPage : public TEmbeddedList<TFrmListStd>
{
public:
    explicit TStudentPage(QWidget *parent)
        : TEmbeddedList<TFrmListStd>(parent)
    {
        // Columns are set only when the list has a grid model.
        if (gridModel())
            gridModel()->setColumns({QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("PayeName"),
                                     QStringLiteral("ClassName"), QStringLiteral("GroupName")},
                                    {QStringLiteral("نام خانوادگي"), QStringLiteral("نام"),
                                     QStringLiteral("پايه تحصيلي"), QStringLiteral("نام كلاس"),
                                     QStringLiteral("گروه كاري")});
    }

protected:
    QString searchCondition() const override
    {
        // Each term matches the start of its column.
        TSearchTerms terms;
        terms.like(SrchFamily->text(), QStringLiteral("v.Family"), lmStartsWith, true);
        terms.like(SrchName->text(), QStringLiteral("v.Name"), lmStartsWith, true);
        terms.like(SrchClass->text(), QStringLiteral("cl.ClassName"), lmStartsWith, true);
        terms.like(SrchPaye->text(), QStringLiteral("v.PayeName"), lmStartsWith, true);
        return terms.condition();
    }
};

class TStaffPage : public TEmbeddedList<TFrmListPrs>
{
public:
    explicit TStaffPage(QWidget *parent)
        : TEmbeddedList<TFrmListPrs>(parent)
    {
        if (gridModel())
            gridModel()->setColumns({QStringLiteral("Family"), QStringLiteral("Name"), QStringLiteral("Code"),
                                     QStringLiteral("JobName_Ref"), QStringLiteral("GroupName")},
                                    {QStringLiteral("نام خانوادگي"), QStringLiteral("نام"), QStringLiteral("کد عضويت"),
                                     QStringLiteral("شغل"), QStringLiteral("گروه كاري")});
        // The Code column is shown through MemberCodeText.
        if (gridModel())
            gridModel()->setFormatter(QStringLiteral("Code"), [](const QVariant &v) { return QVariant(MemberCodeText(v)); });
    }
};
}

TAttendanceReportWindow::TAttendanceReportWindow(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    // A dialog frame with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);
    // Tahoma at the window's current point size.
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(font().pointSize());
    setFont(f);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    StdList = new TStudentPage(pages);
    PrsList = new TStaffPage(pages);
    StdList->cbSelectAll->setText(QStringLiteral("همه"));
    pages->addTab(StdList, QStringLiteral("دانش آموزان"));
    pages->addTab(PrsList, QStringLiteral("پرسنل"));

    auto *side = new QWidget(this);
    m_side = new QVBoxLayout(side);
    m_side->setContentsMargins(4, 4, 4, 4);
    gbRange = new QGroupBox(QStringLiteral("تعيين محدوده زماني"), side);
    gbRange->setObjectName(QStringLiteral("gbRange"));
    m_side->addWidget(gbRange);
    cbButtonDesc = new QCheckBox(QStringLiteral("متن تاييد زير گزارش"), side);
    cbButtonDesc->setObjectName(QStringLiteral("cbButtonDesc"));
    m_side->addWidget(cbButtonDesc);
    mButtonDescText = new QPlainTextEdit(side);
    mButtonDescText->setObjectName(QStringLiteral("mButtonDesc"));
    mButtonDescText->setMaximumHeight(90);
    m_side->addWidget(mButtonDescText);
    m_side->addStretch();
    auto *buttons = new QHBoxLayout;
    BtnPrint = new QPushButton(QStringLiteral("چاپ"), side);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnEdit = new QPushButton(QStringLiteral("ويرايش..."), side);
    BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    // Enter moves on; it never starts a report by itself.
    for (QPushButton *b : {BtnPrint, BtnEdit})
        b->setAutoDefault(false);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnEdit);
    buttons->addStretch();
    m_side->addLayout(buttons);

    // Right to left: the pages on the right, the range and buttons on the left.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The 3:1 stretch gives the pages three quarters of the width.
    layout->addWidget(pages, 3);
    layout->addWidget(side, 1);
    resize(1000, 600);

    // Calls SrchFamilyChange on the newly shown list only once the window has been shown, so
    // adding the tabs in the constructor triggers nothing.
    connect(pages, &QTabWidget::currentChanged, this, [this] {
        if (m_shown)
            shownList()->SrchFamilyChange();
    });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintReport(0); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { PrintReport(1); });
}

TAttendanceReportWindow::~TAttendanceReportWindow()
{
    // FormClose checks m_shown, so the lists are closed once even when the window was already
    // closed.
    if (m_shown)
        FormClose();
}

TMemberPickList *TAttendanceReportWindow::shownList() const
{
    // Index 1 is the staff tab; any other index gives the students' list.
    return pages->currentIndex() == 1 ? static_cast<TMemberPickList *>(PrsList) : StdList;
}

void TAttendanceReportWindow::showEvent(QShowEvent *event)
{
    TCloseQueryDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimized, are skipped. m_shown keeps FormShow to
    // once until FormClose resets it.
    if (!event->spontaneous() && !m_shown)
        FormShow();
}

// Builds the range box's grid with a month row. Months 1 to 12 become items 0 to 11, and the combo
// spans monthColumns columns. The combo is handed back through cbMonth.
QGridLayout *TAttendanceReportWindow::monthRangeGrid(QComboBox **cbMonth, int monthColumns)
{
    auto *grid = new QGridLayout(gbRange);
    *cbMonth = new QComboBox(gbRange);
    (*cbMonth)->setObjectName(QStringLiteral("cbMonth"));
    for (int m = 1; m <= 12; ++m)
        (*cbMonth)->addItem(JalaliMonthName(m));
    grid->addWidget(new QLabel(QStringLiteral("ماه :"), gbRange), 0, 0);
    grid->addWidget(*cbMonth, 0, 1, 1, monthColumns);
    return grid;
}

void TAttendanceReportWindow::showRunBusy(TKvpBusy &busy)
{
    busy.setAnimationFile(QStringLiteral("DataLR.avi"));
    busy.setMessage1(QStringLiteral("لطفا كمي صبر كنيد ..."));
    busy.setMinDuration(100);
    busy.show();
}

void TAttendanceReportWindow::keyPressEvent(QKeyEvent *event)
{
    // F1 opens the students' list help page on either tab. Other keys, Esc among them, go to the
    // dialog's handler.
    if (!HelpKeyPressed(this, event, StdList->HelpPage))
        TCloseQueryDialog::keyPressEvent(event);
}

void TAttendanceReportWindow::FormShow()
{
    m_shown = true;
    m_closed = false;
    pages->setCurrentIndex(0);
    BtnEdit->setEnabled(LoginContext().IsAdmin != 0);
}

void TAttendanceReportWindow::FormClose()
{
    // A second call returns here, so each list's FormClose runs once.
    if (!m_shown)
        return;
    m_shown = false;
    StdList->FormClose();
    PrsList->FormClose();
}

// Collects Student_Id of the shown tab's marked rows, in MarkedRowsInOrder's order, skipping nulls
// and repeats. For example, ids 10, 10 and 12 give [10, 12]. The marks and the select-all tick are
// then cleared, so the next click with nothing ticked reuses the stored report.
QList<int> TAttendanceReportWindow::TakeTickedIds()
{
    TMemberPickList *list = shownList();
    QList<int> ids;
    if (!list->listQuery())
        return ids;
    for (int row : MarkedRowsInOrder(list)) {
        const QVariant id = list->listQuery()->value(row, QStringLiteral("Student_Id"));
        if (!id.isNull() && !ids.contains(id.toInt()))
            ids << id.toInt();
    }
    if (list->gridModel())
        list->gridModel()->clearMarks();
    list->cbSelectAll->setChecked(false);
    return ids;
}

QString TAttendanceReportWindow::buttonDescText() const
{
    // The text below the report is empty unless its tick is set.
    return cbButtonDesc->isChecked() ? mButtonDescText->toPlainText() : QString();
}

// Output 0 shows the report, 1 designs it, 2 exports pdfFile, and 3 only builds it. A failed
// RunReport returns false and keeps the earlier report.
bool TAttendanceReportWindow::PrintReport(int output, const QString &pdfFile)
{
    const QList<int> ids = TakeTickedIds();
    if (!ids.isEmpty()) {
        std::unique_ptr<TReport> report = RunReport(ids);
        if (!report)
            return false;
        m_report = std::move(report);
    }
    if (!m_report)
        return false;
    if (output == 2)
        return m_report->exportPdf(pdfFile);
    if (output == 3)
        return true;
    ShowOrDesignReport(m_report.get(), this, output == 1, true);
    return true;
}
