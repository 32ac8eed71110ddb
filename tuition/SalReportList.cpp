/*
 * Implements the shared base of the tuition report lists. The constructor builds a filter grid, a
 * read-only grid view and a record counter over one dataset. Each filter widget made by the add
 * helpers calls Refresh on every change. Refresh resets the dataset to its designed SQL, appends
 * the descendant's conditions and reopens it. The static helpers turn typed text into conditions
 * or numeric literals and fill a printed report's header. Closing the window in any way calls
 * restore.
 */
#include "SalReportList.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DorvDBRecordCount.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "Report.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Wraps UTF-8 source literals, which include Persian text, so they reach QString intact.
QString listText(const char *text) { return QString::fromUtf8(text); }
}

TSalReportList::TSalReportList(QWidget *parent, const QStringList &sql)
    : QDialog(parent), m_query(new TDataSet(this)), m_designed(sql)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The designed text is set here so the grid and the counter see a query with the right fields
    // before the first Refresh.
    m_query->setSql(sql);
    auto *v = new QVBoxLayout(this);
    auto *panel = new QWidget(this);
    panel->setObjectName(listText("PnlFilter"));
    m_filters = new QGridLayout(panel);
    m_filters->setContentsMargins(0, 0, 0, 0);
    v->addWidget(panel);
    m_grid = new QTableView(this);
    m_grid->setObjectName(listText("wwDBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are drawn one and a half times the default height, in integer arithmetic: a default of
    // 30 becomes 45.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->verticalHeader()->defaultSectionSize() * 3 / 2);
    m_model = new TDataSetModel(m_query, this);
    m_model->setReadOnly(true);
    m_grid->setModel(m_model);
    m_model->attachView(m_grid);
    v->addWidget(m_grid, 1);
    m_counter = new TDorvDBRecordCount(this);
    m_counter->setObjectName(listText("DorvDBRecordCount1"));
    m_counter->setDataSet(m_query);
    m_counter->setMask(listText("ركورد #R از #N"));
    v->addWidget(m_counter);
}

TSalReportList::~TSalReportList() = default;

void TSalReportList::setColumns(const QStringList &fields, const QStringList &titles)
{
    m_model->setColumns(fields, titles);
}

// Always starts from the designed text, so conditions from an earlier search never remain. Blank
// conditions, such as the empty result of a condition builder given blank text, are skipped rather
// than joined with a dangling AND. Parameters are bound only after the final text is in place. On
// a failed open, the error is logged, the user sees a message and false is returned; the query
// stays closed.
bool TSalReportList::Refresh()
{
    m_query->close();
    m_query->setSql(m_designed);
    for (const QString &c : conditions())
        if (!c.trimmed().isEmpty())
            AddWhereCondition(m_query, c, listText("AND"));
    bindParams();
    if (!m_query->open()) {
        qWarning().noquote() << "tuition report list:" << m_query->lastError();
        MessageDlgPersian(QString(), listText("خطا در عمليات جستجو رخ داده است"), mbOK, mtError);
        return false;
    }
    return true;
}

// Shared by closeEvent and done; running it twice leaves the same state, a closed query holding
// its designed text.
void TSalReportList::restore()
{
    m_query->close();
    m_query->setSql(m_designed);
}

void TSalReportList::closeEvent(QCloseEvent *event)
{
    restore();
    QDialog::closeEvent(event);
}

// Covers the ways the dialog ends that pass through done, such as accept and reject, as well as
// closing.
void TSalReportList::done(int result)
{
    restore();
    QDialog::done(result);
}

QString TSalReportList::TextCondition(const QString &column, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return QString();
    return FoldedLikeCondition(column, typed);
}

QString TSalReportList::CodeCondition(const QString &column, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return QString();
    // Casting to numeric and truncating gives the whole-number text a user reads, for example
    // 1234.0 becomes "1234", so a typed "23" is matched against that text.
    return LikeCondition(listText("trunc(") + column + listText("::numeric)::text"), typed);
}

QString TSalReportList::AmountCondition(const QString &column, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return QString();
    // trim_scale drops trailing fractional zeros, so 1500000.00 is compared as "1500000" and a
    // typed "1500" matches it.
    return LikeCondition(listText("trim_scale(") + column + listText("::numeric)::text"), typed);
}

// Maps Persian and Arabic-Indic digits to ASCII and the Arabic decimal separator to '.', and drops
// commas, Arabic separators and spaces. Then the whole text must be a plain signed decimal:
// "۱,۵۰۰" gives "1500", "-3.5" stays, while ".5", "1/5" or "12abc" give "0". The result is
// therefore only digits, an optional minus and one point.
QString TSalReportList::DecimalLiteral(const QString &typed)
{
    QString t;
    for (QChar c : typed.trimmed()) {
        const ushort u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            t += QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            t += QChar(u'0' + (u - 0x0660));
        else if (u == 0x066B)
            t += u'.';
        else if (u == u',' || u == 0x066C || u == 0x060C || u == u' ')
            continue;
        else
            t += c;
    }
    static const QRegularExpression number(listText("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(t).hasMatch() ? t : listText("0");
}

void TSalReportList::FillReportHeader(TReport *report)
{
    // The date and time come from the database server rather than the local clock, so every
    // printed page carries the same time source.
    const QDateTime now = GetServerDate(QSqlDatabase::database());
    report->setText(listText("m_Logo"), listText("مدرسه تاويلو"));
    report->setText(listText("m_Date"), DateToJalaliStr(now));
    report->setText(listText("m_Time"), now.time().toString(listText("HH:mm")));
    report->setPicture(listText("Arm"), listText("Arm.jpg"));
}

TDataSet *TSalReportList::CenterQuery(QObject *parent)
{
    auto *ds = new TDataSet(parent);
    // The dataset is opened right away and belongs to the given parent, which must delete it.
    ds->setSql({listText("SELECT * FROM vwCenterList WHERE Center_Id = :Ar_Center_Ref")});
    ds->setParam(listText("Ar_Center_Ref"), LoginContext().CenterId);
    ds->open();
    return ds;
}

void TSalReportList::watch(QLineEdit *edit)
{
    // Every keystroke reopens the query, so each typed character runs a new search.
    connect(edit, &QLineEdit::textChanged, this, [this] { Refresh(); });
}

// Takes two grid cells: the caption at column and the box at column + 1.
TKvpEditBox *TSalReportList::addBox(const char *name, const QString &caption, int row, int column)
{
    auto *label = new QLabel(caption, this);
    auto *box = new TKvpEditBox(this);
    box->setObjectName(QString::fromLatin1(name));
    m_filters->addWidget(label, row, column);
    m_filters->addWidget(box, row, column + 1);
    watch(box);
    return box;
}

QCheckBox *TSalReportList::addTick(const char *name, const QString &caption, int row, int column)
{
    auto *tick = new QCheckBox(caption, this);
    tick->setObjectName(QString::fromLatin1(name));
    m_filters->addWidget(tick, row, column);
    connect(tick, &QCheckBox::toggled, this, [this] { Refresh(); });
    return tick;
}

TDateEdit *TSalReportList::addDate(const char *name, int row, int column)
{
    auto *holder = new QWidget(this);
    auto *h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    auto *date = new TDateEdit(holder);
    date->setObjectName(QString::fromLatin1(name));
    auto *pick = new QPushButton(listText("..."), holder);
    pick->setObjectName(QString::fromLatin1(name) + listText("Pick"));
    // Without this, a dialog could make the picker its default button, so Enter in a filter would
    // open the date picker.
    pick->setAutoDefault(false);
    pick->setFixedWidth(28);
    h->addWidget(date);
    h->addWidget(pick);
    m_filters->addWidget(holder, row, column);
    // The connection's context is the date edit, so it ends together with that widget.
    connect(pick, &QPushButton::clicked, date, [date] { PickDateForEdit(date); });
    connect(date, &TDateEdit::dateTextChanged, this, [this] { Refresh(); });
    return date;
}

QComboBox *TSalReportList::addChoice(const char *name, const QString &caption, const QStringList &items, int row,
                                     int column)
{
    auto *label = new QLabel(caption, this);
    auto *box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    // Connected only after the items are added and index 0 is set, so building the filter never
    // triggers a refresh.
    box->setCurrentIndex(0);
    m_filters->addWidget(label, row, column);
    m_filters->addWidget(box, row, column + 1);
    connect(box, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    return box;
}
