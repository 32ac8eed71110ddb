/*
 * Shows a searchable grid of the login year's scores, limited by f_MemberActive on the student's
 * OutPutDate, and lets the user delete marked rows, export the grid to a SYLK or HTML file, or
 * write the marked scores to a semicolon-separated file for a web portal. Every search box, both
 * range checkboxes, the range edits, F5 and the refresh item call ApplyScoreReportFilters, which
 * rebuilds qrReport from the statement kept at construction plus one AND condition and reopens it,
 * going back to the last working statement when the new one fails. The grid model marks rows
 * through its check column; DeleteChosen and ExportScoresForPortal read the Score_Id of the marked
 * rows, and the portal export reads those rows again through qrReport_Site before encoding the
 * file in code page 1256. Nothing is searched until the first show sets m_shown.
 */
#include "FrmAnsReportScore.h"
#include "ExportFolder.h"

#include "Cp1256.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "DorvDBRecordCount.h"
#include "GridExport.h"
#include "KvpEditBox.h"
#include "LoginContext.h"
#include "MarkGridModel.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsTools.h"
#include "ScoreValue.h"
#include "ShellOpen.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QColor>
#include <QCursor>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QShortcut>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Select list and joins shared by both statements; the student join is inner, so a score without
// its student row is left out, while a missing class, exam or lesson only leaves those columns
// null.
const QStringList ReportScoreColumns{
    QStringLiteral("SELECT sc.Score_Id, sc.Student_Ref, st.Name, st.Family, st.FatherName, st.Code, c.ClassName,"),
    QStringLiteral("       sc.Azmoon_Ref, az.AzmoonName, ll.LessonName, ll.LessonCodeAmoozesh, sc.Num, sc.DateSabt,"),
    QStringLiteral("       sc.DateNum, sc.AzNum, sc.Description, st.MelliCode"),
    QStringLiteral("  FROM Ans_Score sc"),
    QStringLiteral("  JOIN Ans_Student st ON st.Student_Id = sc.Student_Ref"),
    QStringLiteral("  LEFT JOIN Ans_Class c ON c.Class_Id = st.Class_ref"),
    QStringLiteral("  LEFT JOIN Ans_Azmoon az ON az.Azmoon_Id = sc.Azmoon_Ref"),
    QStringLiteral("  LEFT JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = sc.LessonCodeAmoozesh_Ref")};

QStringList reportScoreSql()
{
    // In the order the scores were entered: a year's rows sorted by name on
    // the server cost more than the search itself; a click on a column title
    // sorts them in the grid.
    return ReportScoreColumns
           + QStringList{QStringLiteral(" WHERE sc.xYear_Ref = :Ar_xYear_Ref AND f_MemberActive(st.OutPutDate)"),
                         QStringLiteral(" ORDER BY sc.Score_Id")};
}

// The portal's rows: chosen by id, whatever their year or member.
QStringList reportScoreSiteSql()
{
    // The ids travel as one array parameter, so a single statement reads any number of marked
    // scores, ordered by family, name and score date.
    return ReportScoreColumns
           + QStringList{QStringLiteral(" WHERE sc.Score_Id = ANY (CAST(:Ar_Ids AS integer[]))"),
                         QStringLiteral(" ORDER BY st.Family, st.Name, sc.DateNum, sc.Score_Id")};
}

// The right-to-left mark is stripped so JalaliStrToDate gets only the date characters.
QString reportScoreDate(const TDateEdit *edit)
{
    QString t = edit->text();
    t.remove(RightToLeftMark);
    return t.trimmed();
}

// A null or zero date gives empty text instead of the Jalali form of the zero value; the grid and
// the portal file both use it.
QString jalaliOrEmpty(const QVariant &v)
{
    if (v.isNull() || IsZeroDate(v.toDateTime()))
        return QString();
    QString t = DateToJalaliStr(v.toDateTime().date());
    t.remove(RightToLeftMark);
    return t.trimmed();
}

// A null score gives empty text, so a missing value or ceiling shows blank rather than 0.
QString scoreCellText(const QVariant &v)
{
    return v.isNull() ? QString() : ScoreValue::scoreText(v.toDouble());
}

// A field of the portal file: the separator or a line break would split
// the line, so each is written as a blank.
QString portalField(QString text)
{
    // "Ali;Reza\r\n" becomes "Ali Reza" once the trailing blanks are trimmed.
    static const QRegularExpression breaking(QStringLiteral("[;\\r\\n]"));
    return text.replace(breaking, QStringLiteral(" ")).trimmed();
}
}

TFrmAnsReportScore::TFrmAnsReportScore(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsReportScore"));
    setWindowTitle(QStringLiteral("گزارش جامع نمرات"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1100, 680);

    qrReport = new TDataSet(this);
    qrReport->setObjectName(QStringLiteral("qrReport"));
    qrReport->setSql(reportScoreSql());
    qrReport_Site = new TDataSet(this);
    qrReport_Site->setObjectName(QStringLiteral("qrReport_Site"));
    qrReport_Site->setSql(reportScoreSiteSql());
    // The designed statements are kept so each search starts from them instead of adding
    // conditions to the previous search.
    m_designedSql = qrReport->sql();
    m_designedSiteSql = qrReport_Site->sql();

    auto *search = new QGridLayout;
    // Makes a labelled search edit, the label in column col*2 and the edit beside it; every change
    // of its text searches again.
    auto box = [this, search](int row, int col, const char *caption, const char *name) {
        auto *edit = new TKvpEditBox(this);
        edit->setObjectName(QLatin1String(name));
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(edit);
        search->addWidget(label, row, col * 2);
        search->addWidget(edit, row, col * 2 + 1);
        connect(edit, &QLineEdit::textChanged, this, &TFrmAnsReportScore::ApplyScoreReportFilters);
        return edit;
    };
    SrchFamily = box(0, 0, "نام خانوادگي :", "SrchFamily");
    SrchName = box(0, 1, "نـــام :", "SrchName");
    SrchCode = box(0, 2, "کد عضويت :", "SrchCode");
    SrchFatherName = box(0, 3, "نام پدر :", "SrchFatherName");
    SrchClass = box(0, 4, "نام کلاس :", "SrchClass");
    SrchAzmoon = box(1, 0, "آزمــون :", "SrchAzmoon");
    SrchLesson = box(1, 1, "نام درس :", "SrchLesson");
    SrchNum = box(1, 2, "نمره :", "SrchNum");
    SrchAzNum = box(1, 3, "سقف :", "SrchAzNum");
    SrchDesc = box(1, 4, "توضيحات :", "SrchDesc");

    auto *ranges = new QHBoxLayout;
    cbDate = new QCheckBox(QStringLiteral("تاريخ نمره از :"), this);
    edDateAz = new TDateEdit(this);
    edDateTa = new TDateEdit(this);
    auto picker = [this](TDateEdit *edit) {
        auto *b = new QToolButton(this);
        b->setText(QStringLiteral("..."));
        connect(b, &QToolButton::clicked, edit, [edit] { PickDateForEdit(edit); });
        return b;
    };
    QToolButton *pickAz = picker(edDateAz);
    QToolButton *pickTa = picker(edDateTa);
    cbNum = new QCheckBox(QStringLiteral("نمـــرات بين :"), this);
    edNumAz = new TKvpEditBox(this);
    edNumAz->setObjectName(QStringLiteral("edNumAz"));
    // The start values 0 and 20 are the same ones boundChanged puts back.
    edNumAz->setText(QStringLiteral("0"));
    edNumTa = new TKvpEditBox(this);
    edNumTa->setObjectName(QStringLiteral("edNumTa"));
    edNumTa->setText(QStringLiteral("20"));
    for (TKvpEditBox *e : {edNumAz, edNumTa})
        e->setMaximumWidth(60);
    cbSelectAll = new QCheckBox(QStringLiteral("انتخاب همه"), this);
    ranges->addWidget(cbDate);
    ranges->addWidget(edDateAz);
    ranges->addWidget(pickAz);
    ranges->addWidget(new QLabel(QStringLiteral("تا"), this));
    ranges->addWidget(edDateTa);
    ranges->addWidget(pickTa);
    ranges->addSpacing(20);
    ranges->addWidget(cbNum);
    ranges->addWidget(edNumAz);
    ranges->addWidget(new QLabel(QStringLiteral("و"), this));
    ranges->addWidget(edNumTa);
    ranges->addSpacing(20);
    ranges->addWidget(cbSelectAll);
    ranges->addStretch();

    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    // The model reads qrReport directly and adds a check column in front, which is why column 0 is
    // set narrow below.
    auto *model = new TMarkGridModel(qrReport, this);
    model->checkTitle = QStringLiteral("انتخاب");
    m_model = model;
    m_model->setReadOnly(true);
    m_model->setCheckColumn(true);
    m_model->setColumns({QStringLiteral("Family"), QStringLiteral("Name"),
                         QStringLiteral("FatherName"), QStringLiteral("Code"), QStringLiteral("ClassName"),
                         QStringLiteral("AzmoonName"), QStringLiteral("LessonName"), QStringLiteral("Num"),
                         QStringLiteral("AzNum"), QStringLiteral("DateSabt"), QStringLiteral("DateNum"),
                         QStringLiteral("Description"), QStringLiteral("MelliCode")},
                        {QStringLiteral("نام خانوادگي"), QStringLiteral("نـــام"),
                         QStringLiteral("نام پدر"), QStringLiteral("کد عضويت"), QStringLiteral("نام کلاس"),
                         QStringLiteral("آزمــون"), QStringLiteral("نام درس"), QStringLiteral("نمره"),
                         QStringLiteral("سقف"), QStringLiteral("تاريخ ثبت"), QStringLiteral("تاريخ نمره"),
                         QStringLiteral("توضيحات"), QStringLiteral("کد ملي")});
    // Formatters change only the shown text; searching and exporting to the portal read the
    // dataset values.
    m_model->setFormatter(QStringLiteral("Code"), [](const QVariant &v) { return QVariant(MemberCodeText(v)); });
    for (const char *f : {"Num", "AzNum"})
        m_model->setFormatter(QLatin1String(f), [](const QVariant &v) { return QVariant(scoreCellText(v)); });
    for (const char *f : {"DateSabt", "DateNum"})
        m_model->setFormatter(QLatin1String(f), [](const QVariant &v) { return QVariant(jalaliOrEmpty(v)); });
    wwDBGrid1->setModel(m_model);
    m_model->attachView(wwDBGrid1);
    wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
    wwDBGrid1->verticalHeader()->setDefaultSectionSize(22);
    wwDBGrid1->setColumnWidth(0, 50);

    RecordCount = new TDorvDBRecordCount(this);
    RecordCount->setMask(QStringLiteral("ركورد #R از #N"));
    RecordCount->setDataSet(qrReport);
    BtnMenu = new QPushButton(QStringLiteral("مديريت فهرست"), this);
    Gauge1 = new QProgressBar(this);
    Gauge1->setValue(0);
    PopupMenu1 = new QMenu(this);
    QAction *del = PopupMenu1->addAction(QStringLiteral("حذف اطلاعات     Ctrl+D"));
    QAction *refresh = PopupMenu1->addAction(QStringLiteral("بازنمايش اطلاعات     F5"));
    QMenu *convert = PopupMenu1->addMenu(QStringLiteral("تبديل به ..."));
    QAction *excel = convert->addAction(QStringLiteral("Excel"));
    QAction *html = convert->addAction(QStringLiteral("Html"));
    QAction *portal = PopupMenu1->addAction(QStringLiteral("انتقال نمرات انتخاب شده به فايل وب سايت"));
    connect(del, &QAction::triggered, this, [this] { DeleteChosen(); });
    connect(refresh, &QAction::triggered, this, &TFrmAnsReportScore::ApplyScoreReportFilters);
    connect(excel, &QAction::triggered, this, [this] { ExportGrid(ExportExcel); });
    connect(html, &QAction::triggered, this, [this] { ExportGrid(ExportHtml); });
    connect(portal, &QAction::triggered, this, [this] { ExportScoresForPortal(); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this), &QShortcut::activated, this,
            [this] { DeleteChosen(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
            &TFrmAnsReportScore::ApplyScoreReportFilters);
    connect(BtnMenu, &QPushButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BtnMenu);
    bottom->addWidget(Gauge1, 1);
    bottom->addWidget(RecordCount);
    auto *main = new QVBoxLayout(this);
    main->addLayout(search);
    main->addLayout(ranges);
    main->addWidget(wwDBGrid1, 1);
    main->addLayout(bottom);

    // dateBox and numBox enable a range's edits along with its checkbox; both ranges start
    // switched off.
    auto dateBox = [=, this](bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{edDateAz, edDateTa, pickAz, pickTa})
            w->setEnabled(on);
    };
    auto numBox = [this](bool on) {
        edNumAz->setEnabled(on);
        edNumTa->setEnabled(on);
    };
    dateBox(false);
    numBox(false);
    const QDate today = QDate::currentDate();
    edDateAz->setDateValue(QDateTime(today, QTime(0, 0)));
    edDateTa->setDateValue(QDateTime(today, QTime(0, 0)));
    // Toggling a checkbox searches at once, so switching a range off also drops its condition.
    connect(cbDate, &QCheckBox::toggled, this, [this, dateBox](bool on) {
        dateBox(on);
        ApplyScoreReportFilters();
    });
    connect(cbNum, &QCheckBox::toggled, this, [this, numBox](bool on) {
        numBox(on);
        ApplyScoreReportFilters();
    });
    // Changing a date searches only while the date range is in use.
    for (TDateEdit *e : {edDateAz, edDateTa})
        connect(e, &TDateEdit::dateTextChanged, this, [this] {
            if (cbDate->isChecked())
                ApplyScoreReportFilters();
        });
    connect(edNumAz, &QLineEdit::textChanged, this, [this] { boundChanged(edNumAz, QStringLiteral("0")); });
    connect(edNumTa, &QLineEdit::textChanged, this, [this] { boundChanged(edNumTa, QStringLiteral("20")); });
    // Marks or clears every row of the current list.
    connect(cbSelectAll, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_model->markAll();
        else
            m_model->clearMarks();
    });
    // Asks for the portal file's path, starting in the folder ExportFolder proposes and handing
    // the answer back to it; an empty answer means the user cancelled.
    SaveDialog1 = [this] {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("ذخيره فايل"), ExportFolder::proposed(QString()),
                                                          QStringLiteral("*.csv"));
        ExportFolder::remember(file);
        return file;
    };
}

TFrmAnsReportScore::~TFrmAnsReportScore() = default;

void TFrmAnsReportScore::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFrmAnsReportScore::FormShow()
{
    // Only the first show searches; later shows keep the list as it stands.
    if (m_shown)
        return;
    m_shown = true;
    ApplyScoreReportFilters();
}

// A bound holds digits only (empty counts); anything else puts back its
// start value, which searches again.
void TFrmAnsReportScore::boundChanged(TKvpEditBox *box, const QString &start)
{
    // Empty text matches and later counts as 0. Typing "1a" into the lower bound puts "0" back,
    // which fires textChanged again; that call passes the check and searches if cbNum is checked.
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    if (!digits.match(box->text()).hasMatch()) {
        box->setText(start);
        return;
    }
    if (cbNum->isChecked())
        ApplyScoreReportFilters();
}

void TFrmAnsReportScore::ApplyScoreReportFilters()
{
    // Does nothing before the first show or while a search is already running.
    if (!m_shown || m_searching)
        return;
    m_searching = true;
    TSearchTerms terms;
    // Each non-empty box adds a case-insensitive contains match; the member code is matched as the
    // text of its integer part and the scores through f_ScoreText on the server.
    terms.like(SrchFamily->text(), QStringLiteral("st.Family"), lmContains, false);
    terms.like(SrchName->text(), QStringLiteral("st.Name"), lmContains, false);
    terms.like(SrchCode->text(), QStringLiteral("trunc(st.Code)::numeric::text"), lmContains, false);
    terms.like(SrchFatherName->text(), QStringLiteral("st.FatherName"), lmContains, false);
    terms.like(SrchClass->text(), QStringLiteral("c.ClassName"), lmContains, false);
    terms.like(SrchAzmoon->text(), QStringLiteral("az.AzmoonName"), lmContains, false);
    terms.like(SrchNum->text(), QStringLiteral("f_ScoreText(sc.Num)"), lmContains, false);
    terms.like(SrchAzNum->text(), QStringLiteral("f_ScoreText(sc.AzNum)"), lmContains, false);
    terms.like(SrchDesc->text(), QStringLiteral("sc.Description"), lmContains, false);
    terms.like(SrchLesson->text(), QStringLiteral("ll.LessonName"), lmContains, false);
    const bool byDate = cbDate->isChecked();
    const bool byNum = cbNum->isChecked();
    // The date range excludes its upper bound, whose value comes from ScoreValue::rangeEnd; the
    // score range uses BETWEEN, so with bounds 0 and 20 both 0 and 20 are kept.
    if (byDate)
        terms.add(QStringLiteral("sc.DateNum >= :Ar_DateAz AND sc.DateNum < :Ar_DateTa"));
    if (byNum)
        terms.add(QStringLiteral("sc.Num BETWEEN :Ar_NumAz AND :Ar_NumTa"));

    // The old statement is saved only while it is open, so a failed first search leaves the list
    // closed.
    const QStringList before = qrReport->isActive() ? qrReport->sql() : QStringList();
    qrReport->close();
    qrReport->setSql(m_designedSql);
    if (!terms.isEmpty())
        AddWhereCondition(qrReport, terms.condition(), QStringLiteral("AND"));
    qrReport->setParam(QStringLiteral("Ar_xYear_Ref"), LoginContext().YearId);
    if (byDate) {
        qrReport->setParam(QStringLiteral("Ar_DateAz"),
                           ScoreValue::rangeStart(JalaliStrToDate(reportScoreDate(edDateAz)).date()));
        qrReport->setParam(QStringLiteral("Ar_DateTa"),
                           ScoreValue::rangeEnd(JalaliStrToDate(reportScoreDate(edDateTa)).date()));
    }
    if (byNum) {
        // An empty bound counts as 0: an empty lower bound and "15" search from 0 to 15.
        qrReport->setParam(QStringLiteral("Ar_NumAz"), edNumAz->text().isEmpty() ? 0.0 : edNumAz->text().toDouble());
        qrReport->setParam(QStringLiteral("Ar_NumTa"), edNumTa->text().isEmpty() ? 0.0 : edNumTa->text().toDouble());
    }
    if (!qrReport->open() && !before.isEmpty()) {
        // A search that fails leaves the list as it was.
        qrReport->setSql(before);
        qrReport->open();
    }
    // When select-all was on, unchecking it clears the model's marks through its toggled handler.
    cbSelectAll->setChecked(false);
    m_searching = false;
}

bool TFrmAnsReportScore::DeleteChosen()
{
    // Row numbers are read before the confirmation, and their ids before anything is deleted.
    const QList<int> rows = m_model->markedRows();
    if (rows.isEmpty())
        return false;
    if (MessageDlgPersian(QString(), QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟"), mbOK | mbCancel,
                          mtConfirmation)
        != mrOk)
        return false;
    QList<int> ids;
    for (int r : rows)
        ids << qrReport->value(r, QStringLiteral("Score_Id")).toInt();
    QString error;
    // All deletes share one prepared statement inside one call of RunInTransaction; the first
    // failing prepare or exec stops the loop and returns false.
    const bool ok = RunInTransaction(
        [&ids](QSqlQuery &q) {
            if (!q.prepare(QStringLiteral("DELETE FROM Ans_Score WHERE Score_Id = ?")))
                return false;
            for (int id : ids) {
                q.bindValue(0, id);
                if (!q.exec())
                    return false;
            }
            return true;
        },
        &error);
    // Marks are cleared and the list is searched again whether or not the delete succeeded; the
    // message text is the same for any failure.
    m_model->clearMarks();
    cbSelectAll->setChecked(false);
    if (!ok)
        MessageDlgPersian(QString(),
                          QStringLiteral("اشكال در حذف اطلاعات ") + QStringLiteral("\r\n")
                              + QStringLiteral("ركورد جاري داراي اطلاعات در جداول ديگر مي باشد."),
                          mbOK, mtError);
    ApplyScoreReportFilters();
    return ok;
}

QString TFrmAnsReportScore::ExportGrid(ExportKind kind, bool open)
{
    // Exports what the grid currently shows into the temp folder under a fixed name per kind, so
    // each export replaces the previous file of that kind.
    const GridExport::Table table = GridExport::collect(wwDBGrid1, windowTitle());
    const QByteArray data = kind == ExportExcel ? GridExport::toSylk(table) : GridExport::toHtml(table);
    const QString dir = GetTempDir();
    const QString path = dir.isEmpty() ? QString()
                                       : dir + (kind == ExportExcel ? QStringLiteral("Tavilo.slk") : QStringLiteral("Score.html"));
    QString error;
    // With no temp folder or a failed write the user sees the path and the error, and an empty
    // string is returned.
    if (path.isEmpty() || !GridExport::writeFile(path, data, &error)) {
        MessageDlgPersian(QString(), QStringLiteral("فايل خروجي ايجاد نشد :") + u'\n' + path
                              + (error.isEmpty() ? QString() : u'\n' + error),
                          mbOK, mtError);
        return QString();
    }
    // The path is returned whether or not the file is opened.
    if (open)
        ShellOpen::openFile(path);
    return path;
}

// Builds a header line and one line per row with six fields; step runs after each row. Every line
// ends with CRLF, the last included, and the whole text is encoded in code page 1256.
QByteArray TFrmAnsReportScore::PortalFileBytes(const TDataSet *rows, const std::function<void()> &step)
{
    QStringList lines{QStringLiteral("کد دانش آموزي;کد درس;نمره;سقف نمره;تاريخ نمره;نام آزمون")};
    for (int r = 0; r < rows->rowCount(); ++r) {
        auto v = [&](const char *field) { return rows->value(r, QLatin1String(field)); };
        lines << QStringList{portalField(MemberCodeText(v("Code"))), portalField(v("LessonCodeAmoozesh").toString()),
                             portalField(scoreCellText(v("Num"))), portalField(scoreCellText(v("AzNum"))),
                             portalField(jalaliOrEmpty(v("DateNum"))), portalField(v("AzmoonName").toString())}
                     .join(u';');
        if (step)
            step();
    }
    return Cp1256::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

bool TFrmAnsReportScore::ExportScoresForPortal()
{
    // Ids are read before clearMarks, because the marks are the only record of which rows were
    // chosen.
    const QList<int> rows = m_model->markedRows();
    if (rows.isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("رکوردي جهت انتقال به فايل انتحاب نشده ...!"), mbOK, mtWarning);
        return false;
    }
    QStringList ids;
    for (int r : rows)
        ids << QString::number(qrReport->value(r, QStringLiteral("Score_Id")).toInt());
    m_model->clearMarks();
    cbSelectAll->setChecked(false);
    qrReport_Site->close();
    qrReport_Site->setSql(m_designedSiteSql);
    // Ids 5, 9 and 12 become "{5,9,12}", which the statement casts to integer[].
    qrReport_Site->setParam(QStringLiteral("Ar_Ids"), QString(u'{' + ids.join(u',') + u'}'));
    if (!qrReport_Site->open()) {
        MessageDlgPersian(QString(), QStringLiteral("اشكال در تهيه گزارش") + u'\n' + qrReport_Site->lastError(), mbOK,
                          mtError);
        return false;
    }
    // Cancelling here leaves the marks cleared and writes no file.
    QString file = SaveDialog1 ? SaveDialog1() : QString();
    if (file.isEmpty())
        return false;
    // The check ignores case, so "scores.CSV" keeps its name and "scores" becomes "scores.csv".
    if (!file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        file += QStringLiteral(".csv");
    // max keeps the range at least 1 when no rows come back; each written row advances the bar by
    // one.
    Gauge1->setRange(0, std::max(1, qrReport_Site->rowCount()));
    Gauge1->setValue(0);
    const QByteArray bytes = PortalFileBytes(qrReport_Site, [this] { Gauge1->setValue(Gauge1->value() + 1); });
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        MessageDlgPersian(QString(), QStringLiteral("اشکال در نوشتن فايل ...") + u'\n' + file + u'\n' + out.errorString(),
                          mbOK, mtError);
        return false;
    }
    MessageDlgPersian(QString(), QStringLiteral("اطلاعات در فايل منتقل گرديد."), mbOK, mtConfirmation);
    return true;
}
