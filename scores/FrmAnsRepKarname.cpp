/*
 * Drives a report-card dialog: the user picks an exam in dblAzmoon or a date range, the inherited
 * student list supplies the current and marked students, and the card lines of the current student
 * are shown in one of two read-only grids. ChooseCardKind sets m_numericCard from the current
 * student's ScoreType, and every later step (which grid, which SQL, which template, whether
 * averages are prepared) follows that flag. Printing runs through PrintReportCards, which fills
 * the list's own query, prepares temporary averages per grade, opens m_cardLines for all marked
 * ids and hands them to loadCard. ExportGif reuses that preparation, then renders one card per
 * student into a folder. FormShow must run before anything loads; OpenStudentLines does nothing
 * while m_shown is false.
 */
#include "FrmAnsRepKarname.h"

#include "AnsLevelCombo.h"
#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "ReportSupport.h"
#include "ScoreValue.h"
#include "ScoresText.h"
#include "SqlCommand.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// When set, PickFolder calls this instead of opening a QFileDialog; an empty result leaves the
// path unchanged.
std::function<QString()> TFrmAnsRepKarname::FolderPicker;
// When set, PrintToPrinter passes the prepared report here and does not print it to a QPrinter
// itself.
std::function<void(TReport &)> TFrmAnsRepKarname::PrintHook;

using Scores::G;

namespace {
// Shown by PrintReportCards and ExportGif when no student is marked.
const char *const KarnameNoStudentText = "دانش آموزي را از ليست انتخاب نماييد ...";
// Prefix of every error message raised while a card is being prepared, printed or loaded.
const char *const KarnamePrepareFailedText = "اشکال در تهيه کارنامه";

// The student ids as the array literal the card routines take; the ids are
// the dataset's integers, bound as one parameter.
QString cardIdArray(const QList<int> &ids)
{
    // Builds the text cast to integer[] by the line routines; for example ids {12, 7} become
    // "{12,7}", and an empty list becomes "{}".
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return u'{' + parts.join(u',') + u'}';
}

QString cardNumberText(const QVariant &v)
{
    // A null value becomes an empty string rather than a formatted zero, so missing averages and
    // weights show blank.
    return v.isNull() ? QString() : ScoreValue::scoreText(v.toDouble());
}

// A null value that still carries the QDateTime type, so the date parameters are bound as typed
// nulls when the card is filtered by exam.
QVariant cardNoDate() { return QVariant(QMetaType(QMetaType::QDateTime)); }
}

// Creates the two line datasets with their SQL fixed at construction, while m_cardLines gets its
// SQL only when cards are printed; then builds the filter box, the print and web and settings
// tabs, and the two line grids.
TFrmAnsRepKarname::TFrmAnsRepKarname(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(G("FrmAnsRepKarname"));
    setWindowTitle(G("كارنامه تحصيلي"));
    HelpPage = G("Report_Karname.html");
    resize(1180, 680);
    TDMAnsMain *dm = DMAnsMain;

    qrScore = new TDataSet(this);
    qrScore->setObjectName(G("qrScore"));
    qrScore->setSql(linesSql(true));
    qrScoreTosifi = new TDataSet(this);
    qrScoreTosifi->setObjectName(G("qrScoreTosifi"));
    qrScoreTosifi->setSql(linesSql(false));
    // Shared by PrintReportCards and ExportGif: it holds the lines of every marked student, not
    // only the current one.
    m_cardLines = new TDataSet(this);
    m_cardLines->setObjectName(G("qrCardLines"));

    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(2, 2, 2, 2);

    // --- filter ---
    auto *filter = new QGroupBox(G("انتخاب نوع گزارش"), ClientPanel);
    auto *grid = new QGridLayout(filter);
    rbAzmoon = new QRadioButton(G("بر اساس آزمون"), filter);
    rbDate = new QRadioButton(G("بر اساس تاريخ"), filter);
    rbAzmoon->setChecked(true);
    grid->addWidget(rbAzmoon, 0, 0, 1, 2);
    grid->addWidget(rbDate, 0, 2, 1, 2);
    auto *lbAzmoon = new QLabel(G("آزمون :"), filter);
    dblAzmoon = new TAnsLevelCombo(dm->qrAzmoonList, G("Azmoon_Id"), G("AzmoonName"), filter);
    dblAzmoon->setObjectName(G("dblAzmoon"));
    grid->addWidget(lbAzmoon, 1, 0);
    grid->addWidget(dblAzmoon, 1, 1, 1, 3);
    // Adds a label, a date edit and a "..." button in row 2 at column and column + 1; the label
    // and button are returned so the exam/date switch can enable or disable them with the edits.
    auto dateBox = [&](TDateEdit *&edit, const char *name, const QString &caption, int column) {
        auto *label = new QLabel(caption, filter);
        edit = new TDateEdit(filter);
        edit->setObjectName(G(name));
        auto *pick = new QPushButton(G("..."), filter);
        pick->setFixedWidth(28);
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(pick);
        grid->addWidget(label, 2, column);
        grid->addLayout(row, 2, column + 1);
        connect(pick, &QPushButton::clicked, this, [edit] { PickDateForEdit(edit); });
        // Any change of date text reloads the current student's lines, which is why FormShow
        // blocks these signals while it sets both dates.
        connect(edit, &TDateEdit::dateTextChanged, this, [this] { OpenStudentLines(); });
        return std::pair<QLabel *, QPushButton *>(label, pick);
    };
    const auto from = dateBox(edDateAz, "edDateAz", G("از تاريخ:"), 0);
    const auto to = dateBox(edDateTa, "edDateTa", G("تا تاريخ:"), 2);
    cbConvertToBist = new QCheckBox(G("تبديل نمرات به بيست"), filter);
    cbConvertToBist->setObjectName(G("cbConvertToBist"));
    cbConvertToBist->setChecked(true);
    grid->addWidget(cbConvertToBist, 3, 0, 1, 4);
    client->addWidget(filter);
    const QList<QWidget *> dateWidgets{from.first, from.second, to.first, to.second, edDateAz, edDateTa};
    // With on true, the exam label and combo are enabled and every date widget is disabled; with
    // false, the reverse.
    auto byExam = [this, lbAzmoon, dateWidgets](bool on) {
        lbAzmoon->setEnabled(on);
        dblAzmoon->setEnabled(on);
        for (QWidget *w : dateWidgets)
            w->setEnabled(!on);
    };
    // Matches the initial check of rbAzmoon before any signal fires.
    byExam(true);
    // Only rbAzmoon is connected: the two radios share a parent, so checking rbDate unchecks
    // rbAzmoon and this fires with on false.
    connect(rbAzmoon, &QRadioButton::toggled, this, [this, byExam](bool on) {
        byExam(on);
        OpenStudentLines();
    });
    // Changing the exam, or the conversion check box below, rebinds and reopens the current lines.
    connect(dblAzmoon, &QComboBox::currentIndexChanged, this, [this] { OpenStudentLines(); });
    connect(cbConvertToBist, &QCheckBox::toggled, this, [this] { OpenStudentLines(); });

    // --- print, web site, settings ---
    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(G("PageControl1"));
    auto *printPage = new QWidget(PageControl1);
    auto *printLayout = new QVBoxLayout(printPage);
    BitBtn1 = new QPushButton(G("چاپ كارنامه"), printPage);
    BitBtn1->setObjectName(G("BitBtn1"));
    // The print button shows this menu at the cursor; its three actions run the same preparation,
    // then print, preview or design.
    pmPrint = new QMenu(this);
    N1 = pmPrint->addAction(G("ارسال مستقيم به چاپگر"));
    N2 = pmPrint->addAction(G("پيش نمايــش"));
    pm_Edit = pmPrint->addAction(G("ويرايش گزارش"));
    connect(N1, &QAction::triggered, this, &TFrmAnsRepKarname::PrintToPrinter);
    connect(N2, &QAction::triggered, this, &TFrmAnsRepKarname::Preview);
    connect(pm_Edit, &QAction::triggered, this, &TFrmAnsRepKarname::Design);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { pmPrint->popup(QCursor::pos()); });
    printLayout->addWidget(BitBtn1);
    printLayout->addStretch(1);
    PageControl1->addTab(printPage, G("چاپ کارنامه"));

    auto *webPage = new QWidget(PageControl1);
    auto *webLayout = new QVBoxLayout(webPage);
    auto *pathRow = new QHBoxLayout;
    EdtPath = new QLineEdit(webPage);
    EdtPath->setObjectName(G("EdtPath"));
    // The path is only set through PickFolder, which writes it with native separators; ExportGif
    // converts them back.
    EdtPath->setReadOnly(true);
    EdtPath->setLayoutDirection(Qt::LeftToRight);
    auto *pickPath = new QPushButton(G("..."), webPage);
    pickPath->setFixedWidth(28);
    pathRow->addWidget(EdtPath, 1);
    pathRow->addWidget(pickPath);
    webLayout->addLayout(pathRow);
    BtnGif = new QPushButton(G("انتقال کارنامه به وب سايت"), webPage);
    BtnGif->setObjectName(G("BtnGif"));
    BtnGif->setContextMenuPolicy(Qt::CustomContextMenu);
    webLayout->addWidget(BtnGif);
    webLayout->addStretch(1);
    PageControl1->addTab(webPage, G("انتقال کارنامه به وب سايت"));
    connect(pickPath, &QPushButton::clicked, this, &TFrmAnsRepKarname::PickFolder);
    connect(BtnGif, &QPushButton::clicked, this, [this] { ExportGif(); });
    // The context menu offers a single entry, and choosing it runs the same export as a plain
    // click.
    connect(BtnGif, &QWidget::customContextMenuRequested, this, [this] {
        QMenu menu(this);
        QAction *gif = menu.addAction(G("Gif ..."));
        if (menu.exec(QCursor::pos()) == gif)
            ExportGif();
    });

    auto *settingsPage = new QWidget(PageControl1);
    auto *settings = new QGridLayout(settingsPage);
    settings->addWidget(new QLabel(G("نام معلم :"), settingsPage), 0, 0);
    cbTeacher = new QComboBox(settingsPage);
    cbTeacher->setObjectName(G("cbTeacher"));
    cbTeacher->addItems({G("دبير"), G("معلم"), G("استاد"), G("آموزگار")});
    // The third item is the default teacher caption printed on numeric cards.
    cbTeacher->setCurrentIndex(2);
    settings->addWidget(cbTeacher, 0, 1);
    cbMolahezat = new QCheckBox(G("ملاحظات قابل چاپ"), settingsPage);
    cbMolahezat->setChecked(true);
    cbVali = new QCheckBox(G("چاپ نظريه و امضا ولي"), settingsPage);
    cbVali->setChecked(true);
    settings->addWidget(cbMolahezat, 1, 0, 1, 2);
    settings->addWidget(cbVali, 2, 0, 1, 2);
    mDesc = new QPlainTextEdit(settingsPage);
    mDesc->setObjectName(G("mDesc"));
    mDesc->setMaximumHeight(70);
    settings->addWidget(mDesc, 3, 0, 1, 2);
    PageControl1->addTab(settingsPage, G("تنظيمات چاپ"));
    PageControl1->setMaximumHeight(170);
    client->addWidget(PageControl1);

    // --- the current student's lines ---
    PageControl2 = new QTabWidget(ClientPanel);
    PageControl2->setObjectName(G("PageControl2"));
    tsScore = new QWidget(PageControl2);
    auto *scoreLayout = new QVBoxLayout(tsScore);
    DBGridScore = new QTableView(tsScore);
    // Column names and header captions are paired by position, seven with seven.
    auto *scoreModel = new TDataSetModel(qrScore, this);
    scoreModel->setReadOnly(true);
    scoreModel->setColumns({G("LessonCodeAmoozesh"), G("LessonName"), G("TeachName"), G("Num"), G("Zarib"),
                            G("MianginClass"), G("MianginPaye")},
                           {G("کد درس"), G("نام درس"), G("نام استاد"), G("نمره"), G("ضريب"), G("ميانگين كلاس"),
                            G("ميانگين پايه")});
    // Only these three columns go through cardNumberText, so their nulls show blank; Num is shown
    // as the dataset gives it.
    for (const char *f : {"MianginClass", "MianginPaye", "Zarib"})
        scoreModel->setFormatter(G(f), [](const QVariant &v) -> QVariant { return cardNumberText(v); });
    DBGridScore->setModel(scoreModel);
    scoreModel->attachView(DBGridScore);
    DBGridScore->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridScore->verticalHeader()->hide();
    DBGridScore->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    scoreLayout->addWidget(DBGridScore, 1);
    auto *hint = new QLabel(G("جهت تسريع در انجام محاسبات لطفا كارنامه را به تفكيك پايه يا كلاس تهيه نماييد."), tsScore);
    hint->setWordWrap(true);
    hint->setStyleSheet(G("color: maroon;"));
    scoreLayout->addWidget(hint);
    PageControl2->addTab(tsScore, G("نمره"));

    tsTosifi = new QWidget(PageControl2);
    auto *tosifiLayout = new QVBoxLayout(tsTosifi);
    DBGridTosifi = new QTableView(tsTosifi);
    auto *tosifiModel = new TDataSetModel(qrScoreTosifi, this);
    tosifiModel->setReadOnly(true);
    tosifiModel->setColumns({G("LessonName"), G("CheckListName"), G("ScoreName"), G("TeachName")},
                            {G("نام درس"), G("چك ليست"), G("سطح ارزشيابي"), G("نام استاد")});
    DBGridTosifi->setModel(tosifiModel);
    tosifiModel->attachView(DBGridTosifi);
    DBGridTosifi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridTosifi->verticalHeader()->hide();
    DBGridTosifi->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tosifiLayout->addWidget(DBGridTosifi, 1);
    PageControl2->addTab(tsTosifi, G("توصيفي"));
    // The descriptive tab starts hidden; ChooseCardKind shows exactly one of the two tabs.
    PageControl2->setTabVisible(1, false);
    client->addWidget(PageControl2, 1);
}

// FormClose returns early when not shown, so this check only skips the call.
TFrmAnsRepKarname::~TFrmAnsRepKarname()
{
    if (m_shown)
        FormClose();
}

// Reopens the exam list for the login's center, so dblAzmoon and examId see current rows before
// any lines are bound.
void TFrmAnsRepKarname::FormShow()
{
    TDMAnsMain *dm = DMAnsMain;
    dm->qrAzmoonList->close();
    dm->qrAzmoonList->setParam(G("Ar_Center_Ref"), LoginContext().CenterId);
    dm->qrAzmoonList->open();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    {
        // Without the blockers each setDateValue would trigger OpenStudentLines through
        // dateTextChanged.
        const QSignalBlocker a(edDateAz), b(edDateTa);
        edDateAz->setDateValue(today);
        edDateTa->setDateValue(today);
    }
    PageControl1->setCurrentIndex(0);
    // The design entry is available only when IsAdmin equals 1.
    pm_Edit->setEnabled(LoginContext().IsAdmin == 1);
    TFrmListStd::FormShow();
    // Captured after the base FormShow has set up the list; ExportGif builds its one-student
    // queries from this SQL.
    m_designedStudentSql = designedOwnSql();
    if (TDataSet *list = listQuery())
        connect(list, &TDataSet::afterScroll, this, &TFrmAnsRepKarname::ChooseCardKind, Qt::UniqueConnection);
    ChooseCardKind();
}

// Disconnects the scroll handler before the base class closes the list, then closes every dataset
// this form opened.
void TFrmAnsRepKarname::FormClose()
{
    if (!m_shown)
        return;
    if (TDataSet *list = listQuery())
        disconnect(list, &TDataSet::afterScroll, this, &TFrmAnsRepKarname::ChooseCardKind);
    TFrmListStd::FormClose();
    if (TDMAnsMain *dm = DMAnsMain)
        dm->qrAzmoonList->close();
    qrScore->close();
    qrScoreTosifi->close();
    m_cardLines->close();
}

bool TFrmAnsRepKarname::NumericCard() const
{
    return m_numericCard;
}

// With no active list or no current row the card is numeric; with ScoreType 1 the descriptive tab
// (index 1) is shown and selected and the numeric tab is hidden.
void TFrmAnsRepKarname::ChooseCardKind()
{
    TDataSet *list = listQuery();
    const bool has = list && list->isActive() && list->currentRow() >= 0;
    // Descriptive scoring is ScoreType 1; anything else prints numbers.
    m_numericCard = !(has && list->value(G("ScoreType")).toInt() == 1);
    PageControl2->setTabVisible(0, m_numericCard);
    PageControl2->setTabVisible(1, !m_numericCard);
    PageControl2->setCurrentIndex(m_numericCard ? 0 : 1);
    OpenStudentLines();
}

// Returns 0 when the exam list is missing, closed or has no current row.
int TFrmAnsRepKarname::examId() const
{
    TDataSet *exams = DMAnsMain ? DMAnsMain->qrAzmoonList : nullptr;
    return exams && exams->isActive() && exams->currentRow() >= 0 ? exams->value(G("Azmoon_Id")).toInt() : 0;
}

// The numeric routine takes eight parameters and the descriptive one three; bindLines fills
// whichever of them the SQL declares.
QStringList TFrmAnsRepKarname::linesSql(bool numeric) const
{
    if (numeric)
        return {G("SELECT * FROM Ans_KarnameLines(CAST(:Ar_Students AS integer[]), :Ar_IpAddress, :Ar_xYear_Ref,"),
                G("       :Ar_Azmoon_Ref, :Ar_Flag, :Ar_DateAz, :Ar_DateTa, :ConvertToBist)")};
    return {G("SELECT * FROM Ans_KarnameTosifiLines(CAST(:Ar_Students AS integer[]), :Ar_xYear_Ref, :Ar_Azmoon_Ref)")};
}

// Parameter names are compared in lower case, so one routine binds both SQL variants and skips
// names a variant lacks. By exam, Ar_Flag is 0 and both dates are typed nulls; by date, Ar_Flag is
// 1 and each date is midnight of the chosen day. ConvertToBist is 1 when the box is checked.
void TFrmAnsRepKarname::bindLines(TDataSet *lines, const QList<int> &ids) const
{
    const bool byDate = rbDate->isChecked();
    for (const QString &p : lines->paramNames()) {
        const QString n = p.toLower();
        if (n == QLatin1String("ar_students"))
            lines->setParam(p, cardIdArray(ids));
        else if (n == QLatin1String("ar_ipaddress"))
            lines->setParam(p, LoginContext().StationCode);
        else if (n == QLatin1String("ar_xyear_ref"))
            lines->setParam(p, LoginContext().YearId);
        else if (n == QLatin1String("ar_azmoon_ref"))
            lines->setParam(p, examId());
        else if (n == QLatin1String("ar_flag"))
            lines->setParam(p, byDate ? 1 : 0);
        else if (n == QLatin1String("ar_dateaz"))
            lines->setParam(p, byDate ? QVariant(QDateTime(edDateAz->dateValue().date(), QTime(0, 0))) : cardNoDate());
        else if (n == QLatin1String("ar_dateta"))
            lines->setParam(p, byDate ? QVariant(QDateTime(edDateTa->dateValue().date(), QTime(0, 0))) : cardNoDate());
        else if (n == QLatin1String("converttobist"))
            lines->setParam(p, cbConvertToBist->isChecked() ? 1 : 0);
    }
}

// Without a current student the id is 0, so the routine receives "{0}".
void TFrmAnsRepKarname::OpenStudentLines()
{
    if (!m_shown)
        return;
    TDataSet *list = listQuery();
    const int id = list && list->isActive() && list->currentRow() >= 0 ? list->value(G("Student_Id")).toInt() : 0;
    TDataSet *lines = m_numericCard ? qrScore : qrScoreTosifi;
    (m_numericCard ? qrScoreTosifi : qrScore)->close();
    lines->close();
    bindLines(lines, {id});
    lines->open();
}

// Runs both temporary-average commands for each class in one transaction on the default
// connection; the first failing command rolls everything back and its error text goes to error.
// The grade value of each pair is not passed on.
bool TFrmAnsRepKarname::prepareAverages(const QList<QPair<int, int>> &gradeClasses, QString *error)
{
    TDMAnsMain *dm = DMAnsMain;
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    const bool byDate = rbDate->isChecked();
    for (const auto &[paye, cls] : gradeClasses) {
        Q_UNUSED(paye)
        for (TSqlCommand *cm : {dm->sp_SetTempAverage, dm->sp_SetTempAveLesson}) {
            cm->setParam(G("Ar_Class_Ref"), cls);
            cm->setParam(G("Ar_IP"), LoginContext().StationCode);
            cm->setParam(G("Ar_xYear_Ref"), LoginContext().YearId);
            cm->setParam(G("Ar_Azmoon_Ref"), examId());
            cm->setParam(G("Ar_Flag"), byDate ? 1 : 0);
            // Unlike bindLines, both dates are bound even when the card is filtered by exam.
            cm->setParam(G("Ar_DateAz"), QDateTime(edDateAz->dateValue().date(), QTime(0, 0)));
            cm->setParam(G("Ar_DateTa"), QDateTime(edDateTa->dateValue().date(), QTime(0, 0)));
            if (!cm->execute()) {
                *error = cm->lastError();
                db.rollback();
                return false;
            }
        }
    }
    // A failed commit also rolls back and reports the connection's error.
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// Caches the rank rows of each grade for the exam and station; a failed open caches an empty list,
// which stays until PrintReportCards clears m_ranks.
const QList<TFrmAnsRepKarname::RankRow> &TFrmAnsRepKarname::ranksOfGrade(int payeId)
{
    auto it = m_ranks.find(payeId);
    if (it != m_ranks.end())
        return *it;
    QList<RankRow> rows;
    TDataSet *q = DMAnsMain->qrTempAve;
    q->close();
    q->setParam(G("Ar_Azmoon_Ref"), examId());
    q->setParam(G("Ar_IpAddress"), LoginContext().StationCode);
    q->setParam(G("Ar_Paye_Ref"), payeId);
    if (q->open()) {
        for (int r = 0; r < q->rowCount(); ++r) {
            RankRow row;
            row.student = q->value(r, G("Student_Ref")).toInt();
            row.classId = q->value(r, G("Class_Ref")).toInt();
            row.name = q->value(r, G("Name")).toString().trimmed();
            row.family = q->value(r, G("Family")).toString().trimmed();
            row.average = q->value(r, G("Average"));
            row.gradeClass = q->value(r, G("GradeClass")).toInt();
            row.gradePaye = q->value(r, G("GradePaye")).toInt();
            row.rotbeClass = q->value(r, G("RotbeStd_Class"));
            row.rotbePaye = q->value(r, G("RotbeStd_Paye"));
            rows << row;
        }
    }
    q->close();
    return *m_ranks.insert(payeId, rows);
}

// Fills the top-three labels, but only when the class differs from the one last filled; otherwise
// the labels keep the previous record's texts. Then the student's own class and grade ranks are
// filled, or blanked when he has no rank row.
void TFrmAnsRepKarname::SetReportCardVariables(TReport &report, int studentId, int classId, int payeId)
{
    const QList<RankRow> &rows = ranksOfGrade(payeId);
    if (classId != m_topThreeClass) {
        // The rows come in order of their rank in the class: the first three
        // ranks name every student that holds them.
        for (int rank = 1; rank <= 3; ++rank) {
            QString names, value;
            for (const RankRow &row : rows)
                if (row.classId == classId && row.gradeClass == rank) {
                    // Tied holders are all listed, each followed by '*'; two holders of rank 1
                    // give "A B*C D*", and the value is the average of the last matching row. A
                    // rank nobody holds gives empty texts.
                    names += row.name + u' ' + row.family + u'*';
                    value = cardNumberText(row.average);
                }
            m_topNames[rank - 1] = names;
            m_topValues[rank - 1] = value;
        }
        for (int i = 0; i < 3; ++i) {
            report.setText(G("lMember%1").arg(i + 1), m_topNames[i]);
            report.setText(G("lGrade%1").arg(i + 1), m_topValues[i]);
        }
        // loadCard and PrintReportCards reset this to 0, so the first student of a run always
        // fills the labels.
        m_topThreeClass = classId;
    }
    // A student without an average in the period has no ranks.
    QString gradeClass, gradePaye, stdClass, stdPaye;
    for (const RankRow &row : rows)
        if (row.student == studentId) {
            gradeClass = QString::number(row.gradeClass);
            gradePaye = QString::number(row.gradePaye);
            // A null rank is printed as an empty string rather than 0.
            stdClass = row.rotbeClass.isNull() ? QString() : QString::number(row.rotbeClass.toInt());
            stdPaye = row.rotbePaye.isNull() ? QString() : QString::number(row.rotbePaye.toInt());
            break;
        }
    report.setText(G("lGradeMoadel_Class"), gradeClass);
    report.setText(G("lGradeMoadel_Paye"), gradePaye);
    report.setText(G("lGradeStd_Class"), stdClass);
    report.setText(G("lGradeStd_Paye"), stdPaye);
}

// Picks the template by card kind, registers the student, line and school datasets under the names
// the templates use, and fills the title, remarks and settings texts. Then it hooks each student
// record to fill images, ranks and totals; on a template load failure it shows the error and
// returns false.
bool TFrmAnsRepKarname::loadCard(TReport &report, bool numeric, TDataSet *students, TDataSet *lines)
{
    if (!report.loadTemplate(numeric ? G("Karname.fr3") : G("Karname_Tosifi.fr3"))) {
        MessageDlgPersian(QString(), G(KarnamePrepareFailedText) + u'\n' + report.lastError(), mbOK, mtError);
        return false;
    }
    report.addDataset(G("FrxStudent"), students);
    report.addDataset(numeric ? G("FrxReport") : G("FrxTosifi"), lines);
    report.addDataset(G("FrxCenter"), CurrentSchoolData());
    report.setText(G("mDate"), ServerDateText());
    QString title;
    if (numeric && rbDate->isChecked()) {
        QString a = DateToJalaliStr(edDateAz->dateValue()), b = DateToJalaliStr(edDateTa->dateValue());
        // Removes U+200F right-to-left marks from the Jalali dates before they are put into the
        // title.
        a.remove(QChar(0x200F));
        b.remove(QChar(0x200F));
        title = G("كارنامه تحصيلي ") + G("از تاريخ ") + a + G(" تا تاريخ ") + b;
    } else {
        title = G("كارنامه تحصيلي ") + dblAzmoon->currentText().trimmed();
    }
    report.setText(G("mDesc"), title);
    report.setText(G("mMolahezat"), mDesc->toPlainText());
    report.setVisible(G("mMolahezat"), cbMolahezat->isChecked());
    if (numeric) {
        report.setVisible(G("mVali"), cbVali->isChecked());
        report.setText(G("mTeacher"), cbTeacher->currentText());
    }
    // Each student's own figures: his first line carries them.
    QHash<int, int> firstLine;
    // Walking the rows backwards makes each insert overwrite with a smaller row; a student on rows
    // 2 and 4 ends at 2, his first line.
    for (int r = lines->rowCount() - 1; r >= 0; --r)
        firstLine.insert(lines->value(r, G("Student_Id")).toInt(), r);
    m_topThreeClass = 0;
    TReport *rep = &report;
    // The report is the connection's context, so the handler goes away with the report; students
    // and lines must outlive the run.
    connect(&report, &TReport::beforeRecord, &report, [this, rep, numeric, students, lines, firstLine](const QString &ds) {
        if (ds.compare(QLatin1String("FrxStudent"), Qt::CaseInsensitive) != 0)
            return;
        // The emblem and the photo may change while the run lasts.
        FillEmblem(rep, G("ImageArm"));
        FillMemberPhoto(rep, G("ImageSt"), students->value(G("Code")));
        // Descriptive cards get only the emblem and photo.
        if (!numeric)
            return;
        const int id = students->value(G("Student_Id")).toInt();
        SetReportCardVariables(*rep, id, students->value(G("Class_ref")).toInt(), students->value(G("Paye_Id")).toInt());
        const int line = firstLine.value(id, -1);
        // A student without lines gets null fields, which print as empty texts.
        auto field = [&](const char *name) { return line < 0 ? QVariant() : lines->value(line, G(name)); };
        rep->setText(G("lMoadel"), cardNumberText(field("Moadel")));
        rep->setText(G("lTotal"), cardNumberText(field("Total")));
        rep->setText(G("lSumDesc"), field("Sum_Score_Desc").toString());
        rep->setText(G("lCountClass"), field("CountClass_Std").toString());
        rep->setText(G("lCountPaye"), field("CountPaye_Std").toString());
    });
    return true;
}

// Order matters: the list's own query is filled for the marked students, averages are prepared per
// grade for numeric cards, then m_cardLines is opened for all marked ids and handed to loadCard.
// The card kind comes from the current list row and applies to every marked student.
bool TFrmAnsRepKarname::PrintReportCards(TReport &report)
{
    const QList<int> ids = MarkedIds();
    if (ids.isEmpty()) {
        MessageDlgPersian(QString(), G(KarnameNoStudentText), mbOK, mtInformation);
        return false;
    }
    TKvpBusy busy(this);
    busy.setAnimationFile(G("DataLR.avi"));
    busy.setMessage1(G("لطفا كمي صبر كنيد ..."));
    busy.setMinDuration(100);
    busy.show();
    // Lets the busy window paint while user input stays blocked.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_topThreeClass = 0;
    // Rank rows and top-three labels from an earlier run are discarded, so fresh averages are
    // read.
    m_ranks.clear();
    // Closes the busy window before showing the error, and returns false for the caller.
    auto fail = [&](const QString &error) {
        busy.close();
        MessageDlgPersian(QString(), G(KarnamePrepareFailedText) + u'\n' + error, mbOK, mtError);
        return false;
    };
    TDataSet *students = ownQuery();
    if (!PrintSelectionQuery())
        return fail(students->lastError());
    const bool numeric = NumericCard();
    if (numeric) {
        // One preparation per grade among the chosen students.
        QList<QPair<int, int>> gradeClasses;
        QSet<int> seen;
        for (int r = 0; r < students->rowCount(); ++r) {
            const int paye = students->value(r, G("Paye_Id")).toInt();
            if (!seen.contains(paye)) {
                seen.insert(paye);
                gradeClasses << qMakePair(paye, students->value(r, G("Class_ref")).toInt());
            }
        }
        QString error;
        if (!prepareAverages(gradeClasses, &error))
            return fail(error);
    }
    m_cardLines->close();
    // The SQL is set on every run because the card kind may differ from the last one.
    m_cardLines->setSql(linesSql(numeric));
    bindLines(m_cardLines, ids);
    if (!m_cardLines->open())
        return fail(m_cardLines->lastError());
    busy.close();
    return loadCard(report, numeric, students, m_cardLines);
}

void TFrmAnsRepKarname::PrintToPrinter()
{
    TReport report;
    if (!PrintReportCards(report))
        return;
    // The hook takes precedence and the QPrinter path is skipped.
    if (PrintHook) {
        PrintHook(report);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!report.print(&printer))
        MessageDlgPersian(QString(), G(KarnamePrepareFailedText) + u'\n' + report.lastError(), mbOK, mtError);
}

void TFrmAnsRepKarname::Preview()
{
    TReport report;
    if (PrintReportCards(report))
        report.showPreview(this, true);
}

// qrScore's controls stay disabled while the designer is open and are re-enabled when it returns.
void TFrmAnsRepKarname::Design()
{
    ShowDesignerNotice();
    TReport report;
    if (!PrintReportCards(report))
        return;
    qrScore->disableControls();
    report.design(this);
    qrScore->enableControls();
}

void TFrmAnsRepKarname::PickFolder()
{
    // A cancelled QFileDialog also returns an empty string.
    const QString folder = FolderPicker ? FolderPicker()
                                        : QFileDialog::getExistingDirectory(this, G("Choose a Folder"), EdtPath->text());
    // A cancelled picker keeps the folder there was.
    if (!folder.isEmpty())
        EdtPath->setText(QDir::toNativeSeparators(folder));
}

// Returns how many pictures were written. An empty path first opens the picker, and a cancelled
// picker ends the export with 0.
int TFrmAnsRepKarname::ExportGif()
{
    if (MarkedIds().isEmpty()) {
        MessageDlgPersian(QString(), G(KarnameNoStudentText), mbOK, mtInformation);
        return 0;
    }
    if (EdtPath->text().trimmed().isEmpty())
        PickFolder();
    const QString folder = QDir::fromNativeSeparators(EdtPath->text().trimmed());
    if (folder.isEmpty())
        return 0;   // no folder: nothing to write into
    TReport whole;
    // The whole report is never printed: the call fills the student query, prepares averages and
    // opens m_cardLines for every marked student.
    if (!PrintReportCards(whole))
        return 0;
    const bool numeric = NumericCard();
    TDataSet *students = ownQuery();
    QSet<int> withLines;
    for (int r = 0; r < m_cardLines->rowCount(); ++r)
        withLines.insert(m_cardLines->value(r, G("Student_Id")).toInt());

    TKvpBusy busy(this);
    busy.setAnimationFile(G("DataLR.avi"));
    busy.setMessage1(G("در حال تبديل کارنامه ..."));
    busy.setOptions(TKvpBusy::abdShowAVI | TKvpBusy::abdShowMessage1 | TKvpBusy::abdShowMessage2
                    | TKvpBusy::abdShowProgress);
    busy.setProgressMin(0);
    // At least 1, so an empty student list still gives the progress bar a valid range.
    busy.setProgressMax(qMax(1, students->rowCount()));
    busy.setProgressStep(1);
    busy.show();
    int written = 0;
    QStringList failed;
    for (int r = 0; r < students->rowCount(); ++r) {
        const int id = students->value(r, G("Student_Id")).toInt();
        busy.setMessage2(students->value(r, G("Name")).toString().trimmed() + u' '
                         + students->value(r, G("Family")).toString().trimmed());
        // The progress steps for every student, including those skipped below for having no lines.
        busy.stepProgress();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!withLines.contains(id))
            continue;   // a student without card lines gets no picture
        // The student alone, in a query of his own: the card's band walks it.
        TDataSet one;
        // Each student gets a fresh query from the SQL captured in FormShow, narrowed to his id,
        // while the lines stay the shared m_cardLines of all marked students.
        one.setSql(m_designedStudentSql);
        one.setParam(G("Ar_Center_Ref"), LoginContext().CenterId);
        AddWhereCondition(&one, G("(Student_Id IN ( %1 ) )").arg(id), G("AND"));
        TReport report;
        // The file is named after the student's code text with ".gif" added, inside the chosen
        // folder.
        const QString file = QDir(folder).filePath(MemberCodeText(students->value(r, G("Code"))).trimmed()
                                                   + G(".gif"));
        // Steps run in order and the first failure records the file: open, load template, prepare,
        // export.
        if (!one.open() || !loadCard(report, numeric, &one, m_cardLines) || !report.prepare()
            || !report.exportImage(file, G("gif"), true))
            failed << file;
        else
            ++written;
    }
    busy.close();
    // Every failed file path is listed on its own line; otherwise a success message is shown.
    if (!failed.isEmpty())
        MessageDlgPersian(QString(), G("اين فايلها نوشته نشد :") + u'\n' + failed.join(u'\n'), mbOK, mtError);
    else
        MessageDlgPersian(QString(), G("عمليات انتقال با موفقيت اتمام يافت"), mbOK, mtInformation);
    return written;
}
