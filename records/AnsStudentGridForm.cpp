/*
 * Builds the window shared by the student grids: qrStudent shown in DBGrid1 through a
 * TMarkGridModel, a bottom bar with the menu button and record counter, a popup menu for refresh
 * and exports, and F5/F1 shortcuts. A descendant fills m_body, calls setUpGrid and implements
 * buildSearch. The first show stores the query's SQL as the designed text. Before each
 * buildSearch, runSearch puts that text back, so conditions never pile up. FormClose restores it
 * once more. Title clicks sort through the dataset with alternating direction. Mouse events on the
 * grid go through MarkGridMouse for marking and double clicks.
 */
#include "AnsStudentGridForm.h"

#include "LoginContext.h"
#include "DataSet.h"
#include "MarkGridMouse.h"
#include "DorvDBRecordCount.h"
#include "FrmList.h"
#include "GridExport.h"
#include "HelpViewer.h"
#include "MarkGridModel.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "ShellOpen.h"
#include "SysUtil.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

TAnsStudentGridForm::TAnsStudentGridForm(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(font().pointSize());
    setFont(f);
    resize(980, 600);

    qrStudent = new TDataSet(this);
    qrStudent->setObjectName(QStringLiteral("qrStudent"));
    // Before every open, any parameter spelled Ar_Center_Ref in any case gets the logged-in
    // center. A descendant's SQL only has to name the parameter.
    connect(qrStudent, &TDataSet::beforeOpen, this, [this] {
        for (const QString &name : qrStudent->paramNames())
            if (name.compare(QLatin1String("Ar_Center_Ref"), Qt::CaseInsensitive) == 0)
                qrStudent->setParam(name, LoginContext().CenterId);
    });
    // After each open the recorded sort is forgotten, so the next title click starts again with
    // descending.
    connect(qrStudent, &TDataSet::afterOpen, this, [this] { m_sortText.clear(); });

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 8);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Events on the grid's viewport reach eventFilter below, which handles marking and double
    // clicks.
    DBGrid1->viewport()->installEventFilter(this);

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("Panel1"));
    auto *bottom = new QHBoxLayout(m_bottom);
    bottom->setContentsMargins(4, 2, 4, 2);
    BitBtnMain = new QPushButton(QStringLiteral("مديريت فهرست"), m_bottom);
    BitBtnMain->setObjectName(QStringLiteral("BitBtnMain"));
    BitBtnMain->setAutoDefault(false);
    DorvDBRecordCount1 = new TDorvDBRecordCount(m_bottom);
    DorvDBRecordCount1->setObjectName(QStringLiteral("DorvDBRecordCount1"));
    DorvDBRecordCount1->setMask(QStringLiteral("ركورد #R از #N"));
    DorvDBRecordCount1->setDataSet(qrStudent);
    bottom->addWidget(BitBtnMain);
    bottom->addStretch();
    bottom->addWidget(DorvDBRecordCount1);

    m_body = new QWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_body, 1);
    layout->addWidget(m_bottom);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setLayoutDirection(Qt::RightToLeft);
    NRefresh = PopupMenu1->addAction(QStringLiteral("بازنمايش اطلاعات     F5"));
    NRefresh->setObjectName(QStringLiteral("NRefresh"));
    N7 = PopupMenu1->addMenu(QStringLiteral("تبديل به ..."));
    Excel1 = N7->addAction(QStringLiteral("Excel"));
    Html1 = N7->addAction(QStringLiteral("Html"));
    ext1 = N7->addAction(QStringLiteral("Text"));
    ext1->setVisible(false);
    connect(NRefresh, &QAction::triggered, this, &TAnsStudentGridForm::NRefreshClick);
    connect(Excel1, &QAction::triggered, this, [this] { exportGrid(ExportSylk); });
    connect(Html1, &QAction::triggered, this, [this] { exportGrid(ExportHtml); });
    connect(ext1, &QAction::triggered, this, [this] { exportGrid(ExportText); });
    connect(BitBtnMain, &QPushButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos)); });
    // Before setUpGrid there is no model, and header clicks are ignored.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_model)
            DBGrid1TitleButtonClick(m_model->columnField(section));
    });

    // Each shortcut is an action on the dialog with window context, so it fires wherever the focus
    // is inside the window.
    auto key = [this](const QKeySequence &seq) {
        auto *a = new QAction(this);
        a->setShortcut(seq);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    connect(key(QKeySequence(Qt::Key_F5)), &QAction::triggered, this, &TAnsStudentGridForm::NRefreshClick);
    connect(key(QKeySequence(Qt::Key_F1)), &QAction::triggered, this, [this] { ShowHelpPage(this, HelpPage); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Delete));   // the grid never deletes a row
}

void TAnsStudentGridForm::setUpGrid(const QStringList &fields, const QStringList &titles)
{
    m_model = new TMarkGridModel(qrStudent, this);
    QStringList shown = fields, shownTitles = titles;
    // A leading "Selected" field is not a data column: its title becomes the check column's title.
    // Both lists drop their first entry, so {Selected, Code, Name} shows a check column and then
    // Code and Name.
    const bool check = !fields.isEmpty() && fields.first() == QLatin1String("Selected");
    if (check) {
        m_model->checkTitle = titles.value(0);
        shown.removeFirst();
        shownTitles.removeFirst();
    }
    m_model->setCheckColumn(check);
    m_model->setColumns(shown, shownTitles);
    // Both date columns are shown as Jalali strings; a null date is shown empty.
    for (const char *date : {"BirthDate", "OutPutDate"})
        m_model->setFormatter(QLatin1String(date), [](const QVariant &v) -> QVariant {
            return v.isNull() ? QString() : DateToJalaliStr(v.toDateTime());
        });
    m_model->setFormatter(QStringLiteral("Code"), [](const QVariant &v) -> QVariant { return MemberCodeText(v); });
    DBGrid1->setModel(m_model);
    m_model->attachView(DBGrid1);
    // Drops any link from the header's sort indicator to the model. Sorting then happens only
    // through DBGrid1TitleButtonClick, which sets the indicator itself.
    disconnect(DBGrid1->horizontalHeader(), &QHeaderView::sortIndicatorChanged, m_model, nullptr);
    // Column 0 is the check column when there is one.
    if (check)
        DBGrid1->setColumnWidth(0, 48);
}

void TAnsStudentGridForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show made from code searches. A spontaneous show, such as a restore by the
    // window system, or a repeated show does nothing until FormClose clears m_shown.
    if (!event->spontaneous() && !m_shown)
        FormShow();
}

void TAnsStudentGridForm::FormShow()
{
    m_closed = false;
    // Taken before the first runSearch, so the stored text has no search conditions in it.
    m_designed = qrStudent->sql();
    m_shown = true;
    runSearch();
}

void TAnsStudentGridForm::FormClose()
{
    // Without a show, m_designed was never filled and must not overwrite the query's SQL.
    if (!m_shown)
        return;
    m_shown = false;
    qrStudent->close();
    qrStudent->setSql(m_designed);
}

bool TAnsStudentGridForm::runSearch()
{
    if (!m_shown)
        return false;
    // Closes first and restores the designed text before buildSearch. Without the restore, each
    // search would add its conditions to the previous search's.
    qrStudent->close();
    qrStudent->setSql(m_designed);
    buildSearch();
    // On failure the user sees the dataset's last error, and false is returned.
    if (qrStudent->open())
        return true;
    MessageDlgPersian(QString(), QStringLiteral("خطا در عمليات جستجو رخ داده است") + u'\n' + qrStudent->lastError(),
                      mbOK, mtWarning);
    return false;
}

void TAnsStudentGridForm::NRefreshClick()
{
    // Reopens with the current text and parameters and does not rebuild the search; beforeOpen
    // sets the center again.
    qrStudent->close();
    qrStudent->open();
}

void TAnsStudentGridForm::DBGrid1DblClick()
{
    if (qrStudent->isActive() && qrStudent->currentRow() >= 0)
        ShowMemberDetails(qrStudent->value(QStringLiteral("Code")), qrStudent->value(QStringLiteral("Student_Id")));
}

void TAnsStudentGridForm::DBGrid1TitleButtonClick(const QString &field)
{
    // An empty field, such as the check column's, or a field the query lacks does nothing.
    if (field.isEmpty() || !qrStudent->isActive() || !qrStudent->hasField(field))
        return;
    // Uses the dataset's own spelling of the field, so m_sortText and columnOfField compare
    // against one name.
    const QString name = qrStudent->fieldNames().at(qrStudent->fieldIndex(field));
    // Only a click on the column last sorted descending sorts ascending; any other click sorts
    // descending. For Family: first click "Family DESC", second "Family ASC", third "Family DESC"
    // again.
    const bool ascending = m_sortText == name + QLatin1String(" DESC");
    m_sortText = name + (ascending ? QLatin1String(" ASC") : QLatin1String(" DESC"));
    const Qt::SortOrder order = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    qrStudent->sort(name, order);
    // Blocked so that setting the indicator emits no sortIndicatorChanged.
    const QSignalBlocker block(DBGrid1->horizontalHeader());
    DBGrid1->horizontalHeader()->setSortIndicator(m_model->columnOfField(name), order);
}

void TAnsStudentGridForm::exportGrid(ExportKind kind)
{
    // The rows and columns are collected from the grid view with the window title, then encoded in
    // the chosen format.
    const GridExport::Table table = GridExport::collect(DBGrid1, windowTitle());
    const QByteArray data = kind == ExportSylk ? GridExport::toSylk(table)
                          : kind == ExportHtml ? GridExport::toHtml(table)
                                               : GridExport::toText(table);
    const QString path = TFrmList::exportFileName(kind == ExportSylk ? TFrmList::ExportSylk
                                                  : kind == ExportHtml ? TFrmList::ExportHtml
                                                                       : TFrmList::ExportText);
    QString error;
    // An empty path is reported the same way as a failed write, with the writer's error added when
    // there is one.
    if (path.isEmpty() || !GridExport::writeFile(path, data, &error)) {
        MessageDlgPersian(QString(), QStringLiteral("فايل خروجي ايجاد نشد :") + u'\n' + path
                              + (error.isEmpty() ? QString() : u'\n' + error),
                          mbOK, mtError);
        return;
    }
    ShellOpen::openFile(path);
}

bool TAnsStudentGridForm::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other watched objects, or any event before the model exists, are handled as usual.
    if (watched != DBGrid1->viewport() || !m_model)
        return QDialog::eventFilter(watched, event);
    QModelIndex at;
    // Pass leaves the event to the view, and Marked consumes it. DoubleClick opens the details
    // only on a valid cell; the event is consumed either way.
    switch (MarkGridMouse(DBGrid1, m_model, event, &at)) {
    case TMarkGridMouse::Pass:
        return QDialog::eventFilter(watched, event);
    case TMarkGridMouse::Marked:
        return true;
    case TMarkGridMouse::DoubleClick:
        break;
    }
    if (at.isValid())
        DBGrid1DblClick();
    return true;
}
