/*
 * A dialog that sends the login school's records to a web portal and clears them there, with one
 * page per kind of record in a stacked widget. The connection page checks the site and its version
 * before the menu appears. Each data page shows a query, a progress bar, an upload button and
 * usually a delete-all button, all kept in maps by page name. Members, scores, courses and
 * discipline records go in batches through TPortalBatches, which remembers unconfirmed batches per
 * page and site, so a second press resends only those. Classes, discipline items and marked exams
 * go one request at a time.
 */
#include "FrmTaviloWebService.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DorvDBRecordCount.h"
#include "FrmListStd.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "PortalBatches.h"
#include "QueryText.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Every caption and SQL fragment goes through T, so the UTF-8 source text becomes a QString.
QString T(const char *text) { return QString::fromUtf8(text); }

// A member counts as active when it has no output date, or when its output date equals either of
// these two fixed dates, which the condition treats like no date. The class list uses the same
// test, so a class is shown only while some active member has it as Class_Ref.
const char *const ActiveMember = "(s.OutPutDate IS NULL OR s.OutPutDate::date IN (DATE '1900-01-01', DATE '1899-12-30'))";

// A date as the portal takes it: ten characters year first, or nothing.
QString portalDate(const QVariant &value)
{
    // A null or zero date sends an empty string rather than a converted one.
    if (value.isNull() || IsZeroDate(value.toDateTime()))
        return {};
    // The Jalali text loses its right-to-left marks first. Anything that is not exactly ten
    // characters long afterwards is dropped to empty, so the portal gets either a full date or
    // nothing.
    const QString text = DateToJalaliStr(value.toDateTime()).remove(RightToLeftMark).trimmed();
    return text.size() == 10 ? text : QString();
}
}

TFrmTaviloWebService::TFrmTaviloWebService(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(T("FrmTaviloWebService"));
    setWindowTitle(T("انتقال مستقيم اطلاعات به وب سايت تاويلو"));
    setLayoutDirection(Qt::RightToLeft);
    resize(900, 600);
    // School and year are read from the login once, and every query below is bound to them, so
    // another school or year needs a new dialog.
    m_centerId = LoginContext().CenterId;
    m_yearId = LoginContext().YearId;
    m_client = new TPortalClient(this);
    m_batches = new TPortalBatches(this);

    // Each query is a TDataSet owned by the dialog, named and given its text here. None of them is
    // opened yet.
    auto query = [this](const char *name, const QStringList &sql) {
        auto *ds = new TDataSet(this);
        ds->setObjectName(T(name));
        ds->setSql(sql);
        return ds;
    };
    // The base text is kept so that ApplyPortalMemberSearch can restore it before adding search
    // conditions each time. PersonType is bound from the member-kind combo.
    m_studentSql = {T("SELECT s.*, (SELECT ClassName FROM Ans_Class WHERE Class_Id = s.Class_Ref) AS ClassName"),
                    T("  FROM Ans_Student s"),
                    T(" WHERE s.PersonType = :Ar_PersonType AND s.Center_Ref = :Ar_Center_Ref AND ") + T(ActiveMember),
                    T(" ORDER BY s.Family, s.Name")};
    qrStudent = query("qrStudent", m_studentSql);
    qrClass = query("qrClass", {T("SELECT v.Class_Id, v.ClassName FROM vwClass v"),
                                T(" WHERE v.Center_Id = :Ar_Center_ID"),
                                T("   AND v.Class_Id IN (SELECT s.Class_Ref FROM Ans_Student s WHERE ") + T(ActiveMember) + T(")"),
                                T(" ORDER BY v.ClassName")});
    // A lesson is offered when it shares at least one ticked school level with the school,
    // comparing the same five level columns on both sides.
    qrLesson = query("qrLesson", {T("SELECT l.* FROM Ans_LessonList l, Ans_Center c"),
                                  T(" WHERE c.Center_Id = :Ar_Center_Ref"),
                                  T("   AND ((l.Ebt = 1 AND c.Ebt = 1) OR (l.Rah = 1 AND c.Rah = 1) OR (l.Dab = 1 AND c.Dab = 1)"),
                                  T("        OR (l.Hon = 1 AND c.Hon = 1) OR (l.Pish = 1 AND c.Pish = 1))"),
                                  T(" ORDER BY l.LessonCodeAmoozesh")});
    qrAzmoon = query("qrAzmoon", {T("Select *"), T("From Ans_Azmoon"), T("Where Center_Ref = :Ar_Center_Ref"),
                                  T("Order By AzmoonCode")});
    // Selects only non-zero scores of the login's year and school. The lesson joins on
    // LessonCodeAmoozesh, the value uploadScores sends as the lesson key. The text is kept in
    // m_scoreSql so the filter can restore it.
    m_scoreSql = {T("SELECT st.Family, st.Name, st.Code, c.ClassName, a.AzmoonName, l.LessonName, l.LessonCodeAmoozesh,"),
                  T("       sc.Num, sc.AzNum, sc.DateSabt, sc.DateNum, sc.Description, st.MelliCode"),
                  T("  FROM Ans_Score sc"),
                  T("  JOIN Ans_Student st ON st.Student_Id = sc.Student_Ref"),
                  T("  LEFT JOIN Ans_Class c ON c.Class_Id = st.Class_Ref"),
                  T("  LEFT JOIN Ans_Azmoon a ON a.Azmoon_Id = sc.Azmoon_Ref"),
                  T("  LEFT JOIN Ans_LessonList l ON l.LessonCodeAmoozesh = sc.LessonCodeAmoozesh_Ref"),
                  T(" WHERE sc.xYear_Ref = :Ar_xYear_Ref AND COALESCE(sc.Num, 0) <> 0 AND st.Center_Ref = :Ar_Center_Ref"),
                  T(" ORDER BY st.Family, st.Name, sc.Score_Id")};
    qrScore = query("qrScore", m_scoreSql);
    qrEnzebatItems = query("qrEnzebatItems", {T("Select *"), T("From Ans_Enzebat"), T("Order By Code")});
    // Selects discipline records of the year between the two dates bound by
    // OpenPortalDisciplineRecords, skipping rows whose xDelete is 1. The student's Code comes back
    // as UserName, the value sent as the member.
    qrEnzebatStd = query("qrEnzebatStd",
                         {T("SELECT st.Code AS UserName, e.xDate, e.xDesc, i.Code"),
                          T("  FROM Ans_StdEnzebat e"),
                          T("  JOIN Ans_Student st ON st.Student_Id = e.Student_Ref"),
                          T("  LEFT JOIN Ans_Enzebat i ON i.Enz_Id = e.Enz_Ref"),
                          T(" WHERE e.xYear_Ref = :Ar_xYear_Ref AND e.xDate BETWEEN :Ar_DateAz AND :Ar_DateTa"),
                          T("   AND COALESCE(e.xDelete, 0) <> 1 AND st.Center_Ref = :Ar_Center_Ref"),
                          T(" ORDER BY e.xDate")});

    auto *layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);
    // Each page is stored under its bare name in m_pageByName, where ShowPortalPage and
    // currentPage look it up. The names given here must therefore match the strings passed around
    // elsewhere.
    auto addPage = [this](const char *name, QWidget *page) {
        page->setObjectName(T("TabSheet_") + T(name));
        m_pages->addWidget(page);
        m_pageByName.insert(T(name), page);
    };
    // Every page except connection and menu gets this button at its foot. It returns to the menu
    // without touching any query.
    auto backLink = [this](QWidget *page) {
        auto *b = new QPushButton(T("برگشت به منو"), page);
        connect(b, &QPushButton::clicked, this, [this] { ShowPortalPage(T("Menu")); });
        return b;
    };

    // Connection.
    auto *connect_ = new QWidget(this);
    auto *form = new QFormLayout(connect_);
    edtDbName = new QLineEdit(connect_);
    edtCodeSchool = new QLineEdit(connect_);
    // The admin user name is fixed and its field disabled, so only the domain and the password can
    // be typed.
    edtUserName = new QLineEdit(T("admin"), connect_);
    edtUserName->setEnabled(false);
    edtPassword = new QLineEdit(connect_);
    edtPassword->setEchoMode(QLineEdit::Password);
    btnConnect = new QPushButton(T("ارتباط"), connect_);
    lbMessage_Connect = new QLabel(connect_);
    lbMessage_Connect->setStyleSheet(T("color: red;"));
    lbMessage_Connect->setWordWrap(true);
    form->addRow(new QLabel(T("انتقال مستقيم اطلاعات به وب سايت تاويلو"), connect_));
    form->addRow(T("نام دامنه بدون www : "), edtDbName);
    form->addRow(T("نام کاربري مدير سايت :"), edtUserName);
    form->addRow(T("رمز عبور مدير سايت :"), edtPassword);
    form->addRow(QString(), btnConnect);
    form->addRow(lbMessage_Connect);
    edtCodeSchool->hide();   // the school code always travels empty
    addPage("Connect", connect_);
    connect(btnConnect, &QPushButton::clicked, this, &TFrmTaviloWebService::btnConnectClick);

    // Menu.
    auto *menu = new QWidget(this);
    auto *menuLayout = new QVBoxLayout(menu);
    menuLayout->addWidget(new QLabel(T("لطفا از اين سرويس با دقت استفاده نماييد."), menu));
    // Each pair is a menu caption and the name of the page its button shows; these names must
    // match those given to addPage.
    const QList<QPair<const char *, const char *>> items{
        {"مديريت اعضاي سايت", "User"}, {"مديريت نمرات", "Score"}, {"مديريت کلاس ها", "Class"},
        {"مديريت دروس", "Course"}, {"مديريت آزمونها (گروه کارنامه)", "Azmoon"},
        {"مديريت عناوين انضباطي", "EnzebatItems"}, {"عملکرد انضباطي دانش آموزان", "EnzebatStd"}};
    for (const auto &[caption, page] : items) {
        auto *b = new QPushButton(T(caption), menu);
        const QString target = T(page);
        connect(b, &QPushButton::clicked, this, [this, target] { ShowPortalPage(target); });
        menuLayout->addWidget(b);
    }
    auto *exit = new QPushButton(T("خروج"), menu);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    menuLayout->addWidget(exit);
    menuLayout->addStretch();
    addPage("Menu", menu);

    // Members.
    auto *memberExtra = new QWidget(this);
    auto *memberRow = new QHBoxLayout(memberExtra);
    // The cbUserType index is bound as PersonType: 0 means students and 1 staff. ComboBox2 picks
    // the staff kind sent on upload, and ComboBox1 picks the kind of member removed by the delete
    // button. Neither of these two is tied to cbUserType.
    cbUserType = new QComboBox(memberExtra);
    cbUserType->addItems({T("دانش آموز"), T("پرسنل")});
    ComboBox2 = new QComboBox(memberExtra);
    ComboBox2->addItems({T("دبير"), T("کاربر وب لاگ")});
    ComboBox1 = new QComboBox(memberExtra);
    ComboBox1->addItems({T("دانش آموز"), T("اوليا"), T("دبير"), T("کاربر وب لاگ")});
    SrchFamily = new QLineEdit(memberExtra);
    SrchFamily->setPlaceholderText(T("نام خانوادگي"));
    SrchName = new QLineEdit(memberExtra);
    SrchName->setPlaceholderText(T("نام"));
    SrchClass = new QLineEdit(memberExtra);
    SrchClass->setPlaceholderText(T("نام کلاس"));
    memberRow->addWidget(new QLabel(T("نوع اعضا "), memberExtra));
    memberRow->addWidget(cbUserType);
    // The user kind concerns staff only: shown for them alone.
    pnlUserType = new QWidget(memberExtra);
    pnlUserType->setObjectName(T("pnlUserType"));
    auto *userTypeRow = new QHBoxLayout(pnlUserType);
    userTypeRow->setContentsMargins(0, 0, 0, 0);
    userTypeRow->addWidget(new QLabel(T("نوع کاربر"), pnlUserType));
    userTypeRow->addWidget(ComboBox2);
    memberRow->addWidget(pnlUserType);
    memberRow->addWidget(SrchFamily);
    memberRow->addWidget(SrchName);
    memberRow->addWidget(SrchClass);
    memberRow->addWidget(new QLabel(T("حذف :"), memberExtra));
    memberRow->addWidget(ComboBox1);
    // No model pointer is asked for, so the members grid is read-only with no mark column. Its
    // model is then taken from the page's table view so its fourth column can be switched between
    // class and job.
    QWidget *userPage = dataPage(T("User"), T("مديريت اعضا"), qrStudent, {T("Family"), T("Name"), T("Code"), T("ClassName")},
                                 {T("نام خانوادگي"), T("نام"), T("کد"), T("نام کلاس")}, T("انتقال اطلاعات به سايت"),
                                 T("حذف اعضا"), memberExtra);
    memberModel = qobject_cast<TDataSetModel *>(userPage->findChild<QTableView *>()->model());
    addPage("User", userPage);
    for (QLineEdit *box : {SrchFamily, SrchName, SrchClass})
        connect(box, &QLineEdit::textChanged, this, &TFrmTaviloWebService::ApplyPortalMemberSearch);
    // Switching kinds swaps the fourth column and reruns the search, because PersonType and the
    // class-or-job filter both depend on the kind.
    connect(cbUserType, &QComboBox::currentIndexChanged, this, [this] {
        // Staff have a job where students have a class.
        const bool staff = cbUserType->currentIndex() == 1;
        pnlUserType->setVisible(staff);
        memberModel->setColumns({T("Family"), T("Name"), T("Code"), staff ? T("JobName_Ref") : T("ClassName")},
                                {T("نام خانوادگي"), T("نام"), T("کد"), staff ? T("نام شغل") : T("نام کلاس")});
        ApplyPortalMemberSearch();
    });
    // Students are the initial kind, so the staff panel starts hidden; the index-change handler
    // runs only on later changes.
    pnlUserType->setVisible(false);

    // Scores.
    auto *scoreExtra = new QWidget(this);
    auto *scoreRow = new QHBoxLayout(scoreExtra);
    const char *const scoreHints[] = {"نام خانوادگي", "نام", "کلاس", "آزمون", "درس"};
    // The five boxes match the five columns in ApplyPortalScoreFilter by index. Reordering one
    // array without the other would filter the wrong column.
    for (int i = 0; i < 5; ++i) {
        srchScore[i] = new QLineEdit(scoreExtra);
        srchScore[i]->setPlaceholderText(T(scoreHints[i]));
        scoreRow->addWidget(srchScore[i]);
        connect(srchScore[i], &QLineEdit::textChanged, this, &TFrmTaviloWebService::ApplyPortalScoreFilter);
    }
    // The date range is on by default, so the first filter already limits scores to the range
    // between DateAz and DateTa.
    cbDateScore = new QCheckBox(T("تاريخ نمره از :"), scoreExtra);
    cbDateScore->setChecked(true);
    DateAz = new TDateEdit(scoreExtra);
    DateTa = new TDateEdit(scoreExtra);
    scoreRow->addWidget(cbDateScore);
    scoreRow->addWidget(DateAz);
    scoreRow->addWidget(new QLabel(T("تا"), scoreExtra));
    scoreRow->addWidget(DateTa);
    connect(cbDateScore, &QCheckBox::toggled, this, &TFrmTaviloWebService::ApplyPortalScoreFilter);
    connect(DateAz, &TDateEdit::dateTextChanged, this, &TFrmTaviloWebService::ApplyPortalScoreFilter);
    connect(DateTa, &TDateEdit::dateTextChanged, this, &TFrmTaviloWebService::ApplyPortalScoreFilter);
    // An empty delete caption leaves the scores page without a delete button and keeps Score out
    // of deleteButton.
    addPage("Score", dataPage(T("Score"), T("انتقال نمرات"), qrScore,
                              {T("Family"), T("Name"), T("Code"), T("ClassName"), T("AzmoonName"), T("LessonName"), T("Num"),
                               T("AzNum"), T("DateSabt"), T("DateNum"), T("Description"), T("MelliCode")},
                              {T("نام خانوادگي"), T("نام"), T("کد"), T("کلاس"), T("آزمون"), T("درس"), T("نمره"), T("سقف"),
                               T("تاريخ ثبت"), T("تاريخ نمره"), T("توضيحات"), T("کد ملي")},
                              T("انتقال نمرات به سايت"), QString(), scoreExtra));

    addPage("Class", dataPage(T("Class"), T("کلاسهاي مدرسه تاويلو"), qrClass, {T("ClassName")}, {T("نام کلاس")},
                              T("انتقال کلاس هاي مدرسه تاويلو"), T("حذف کليه کلاس هاي سايت")));
    addPage("Course", dataPage(T("Course"), T("سرفصل دروس مدرسه تاويلو"), qrLesson,
                               {T("LessonCodeAmoozesh"), T("LessonName"), T("Zarib")}, {T("کد درس"), T("نام درس"), T("ضريب")},
                               T("انتقال کليه درس ها"), T("حذف کليه دروس سايت")));
    // Only the exam page passes a model pointer. That makes its grid editable, with a mark column
    // and a select-all box, and uploadExams reads the marked rows from azmoonModel.
    addPage("Azmoon", dataPage(T("Azmoon"), T("آزمون هاي مدرسه تاويلو"), qrAzmoon, {T("AzmoonCode"), T("AzmoonName")},
                               {T("کد آزمون"), T("نام آزمون")}, T("انتقال آزمون هاي انتخاب شده"),
                               T("حذف کليه آزمون هاي سايت"), nullptr, &azmoonModel));
    addPage("EnzebatItems", dataPage(T("EnzebatItems"), T("عناوين انضباطي مدرسه تاويلو"), qrEnzebatItems,
                                     {T("Code"), T("xDesc"), T("Score"), T("NumEghmaz")},
                                     {T("کد"), T("عنوان"), T("بارم"), T("اغماض")}, T("انتقال عناوين انضباطي به سايت"),
                                     T("حذف کليه عناوين انضباطي سايت")));
    auto *enzExtra = new QWidget(this);
    auto *enzRow = new QHBoxLayout(enzExtra);
    DateAz_Enz = new TDateEdit(enzExtra);
    DateTa_Enz = new TDateEdit(enzExtra);
    enzRow->addWidget(new QLabel(T("از تاريخ :"), enzExtra));
    enzRow->addWidget(DateAz_Enz);
    enzRow->addWidget(new QLabel(T("تا تاريخ"), enzExtra));
    enzRow->addWidget(DateTa_Enz);
    enzRow->addStretch();
    // Changing either date reopens the discipline records at once; ShowPortalPage does not reopen
    // this query.
    connect(DateAz_Enz, &TDateEdit::dateTextChanged, this, &TFrmTaviloWebService::OpenPortalDisciplineRecords);
    connect(DateTa_Enz, &TDateEdit::dateTextChanged, this, &TFrmTaviloWebService::OpenPortalDisciplineRecords);
    addPage("EnzebatStd", dataPage(T("EnzebatStd"), T("عملکرد انضباطي دانش آموزان"), qrEnzebatStd,
                                   {T("UserName"), T("xDate"), T("Code"), T("xDesc")},
                                   {T("کد عضو"), T("تاريخ"), T("کد مورد"), T("شرح")},
                                   T("انتقال موارد انضباطي دانش آموزان"), T("حذف کليه موارد انضباطي دانش آموزان"), enzExtra));
    // Runs after all pages exist, so every data page gets a back button below its upload row.
    for (auto *page : m_pageByName)
        if (page != connect_ && page != menu)
            page->layout()->addWidget(backLink(page));

    // Members, scores, courses and discipline records upload in batches. Each press asks the batch
    // store whether the page still has unconfirmed batches for this site, and if so sends only
    // those. The lookups by name rely on dataPage having registered each button.
    connect(uploadButton.value(T("User")), &QPushButton::clicked, this,
            [this] { uploadMembers(m_batches->hasUnconfirmed(batchKey(T("User")))); });
    connect(uploadButton.value(T("Score")), &QPushButton::clicked, this,
            [this] { uploadScores(m_batches->hasUnconfirmed(batchKey(T("Score")))); });
    connect(uploadButton.value(T("Course")), &QPushButton::clicked, this,
            [this] { uploadCourses(m_batches->hasUnconfirmed(batchKey(T("Course")))); });
    connect(uploadButton.value(T("EnzebatStd")), &QPushButton::clicked, this,
            [this] { uploadDisciplineRecords(m_batches->hasUnconfirmed(batchKey(T("EnzebatStd")))); });
    // Classes, exams and discipline items upload without the batch store, so they have no retry
    // mode.
    connect(uploadButton.value(T("Class")), &QPushButton::clicked, this, &TFrmTaviloWebService::uploadClasses);
    connect(uploadButton.value(T("Azmoon")), &QPushButton::clicked, this, &TFrmTaviloWebService::uploadExams);
    connect(uploadButton.value(T("EnzebatItems")), &QPushButton::clicked, this,
            &TFrmTaviloWebService::uploadDisciplineItems);
    // Each delete button passes its page name to deleteAll, which chooses the request from it.
    for (auto it = deleteButton.cbegin(); it != deleteButton.cend(); ++it) {
        const QString page = it.key();
        connect(it.value(), &QPushButton::clicked, this, [this, page] { deleteAll(page); });
    }
    // The dialog starts on the connection page; the menu appears only after btnConnectClick has
    // checked the site.
    ShowPortalPage(T("Connect"));
}

TFrmTaviloWebService::~TFrmTaviloWebService()
{
    // Stops batches and single requests still in flight. The handlers return early on aborted
    // outcomes or answers, so no message box follows.
    m_batches->abort();
    m_client->abort();
}

// Builds one data page and records its progress bar, its upload button and, when deleteCaption is
// non-empty, its delete button under name. A non-null modelOut turns on the mark column, makes the
// grid editable and adds a select-all box; without it the grid is read-only. The upload button
// keeps its caption in a property so setBusy can restore it after showing the retry caption.
QWidget *TFrmTaviloWebService::dataPage(const QString &name, const QString &title, TDataSet *rows,
                                        const QStringList &fields, const QStringList &titles,
                                        const QString &uploadCaption, const QString &deleteCaption, QWidget *extra,
                                        TDataSetModel **modelOut)
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(title, page));
    if (extra)
        v->addWidget(extra);
    auto *grid = new QTableView(page);
    auto *model = new TDataSetModel(rows, this);
    model->setCheckColumn(modelOut != nullptr);
    model->setColumns(fields, titles);
    model->setReadOnly(modelOut == nullptr);
    grid->setModel(model);
    model->attachView(grid);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(grid, 1);
    auto *count = new TDorvDBRecordCount(page);
    count->setDataSet(rows);
    v->addWidget(count);
    if (modelOut) {
        *modelOut = model;
        auto *all = new QCheckBox(T("انتخاب همه"), page);
        connect(all, &QCheckBox::toggled, this, [model](bool on) { on ? model->markAll() : model->clearMarks(); });
        v->addWidget(all);
    }
    auto *bar = new QProgressBar(page);
    bar->setValue(0);
    gauge.insert(name, bar);
    v->addWidget(bar);
    auto *row = new QHBoxLayout;
    auto *up = new QPushButton(uploadCaption, page);
    up->setProperty("caption", uploadCaption);
    uploadButton.insert(name, up);
    row->addWidget(up);
    if (!deleteCaption.isEmpty()) {
        auto *del = new QPushButton(deleteCaption, page);
        deleteButton.insert(name, del);
        row->addWidget(del);
    }
    row->addStretch();
    v->addLayout(row);
    return page;
}

TPortalCredentials TFrmTaviloWebService::credentials() const
{
    QString domain = edtDbName->text().trimmed();
    if (domain.startsWith(T("www."), Qt::CaseInsensitive))
        domain.remove(0, 4);
    return {domain, QString(), edtUserName->text(), edtPassword->text()};
}

// Batches are remembered per page kind and per site, so unconfirmed batches for one domain never
// start a retry on another. For example, "User" with domain "Abc" gives "User|abc"; the case is
// folded, so "Abc" and "abc" share a key.
QString TFrmTaviloWebService::batchKey(const QString &kind) const
{
    return kind + QLatin1Char('|') + credentials().dbName.toLower();
}

// Reverse lookup in the name map; a widget not in the map gives an empty name.
QString TFrmTaviloWebService::currentPage() const
{
    return m_pageByName.key(m_pages->currentWidget());
}

// Unknown names are ignored. Showing a page reloads its rows: the member and score pages rebuild
// their filtered queries, the class, course and exam queries reopen with the login's school, and
// discipline items reopen unfiltered. The discipline records page is not reloaded here, because
// its dates drive it.
void TFrmTaviloWebService::ShowPortalPage(const QString &name)
{
    QWidget *page = m_pageByName.value(name);
    if (!page)
        return;
    m_pages->setCurrentWidget(page);
    if (name == QLatin1String("User")) {
        ApplyPortalMemberSearch();
    } else if (name == QLatin1String("Score")) {
        ApplyPortalScoreFilter();
    } else if (name == QLatin1String("Class")) {
        qrClass->close();
        qrClass->setParam(T("Ar_Center_ID"), m_centerId);
        qrClass->open();
    } else if (name == QLatin1String("Course")) {
        qrLesson->close();
        qrLesson->setParam(T("Ar_Center_Ref"), m_centerId);
        qrLesson->open();
    } else if (name == QLatin1String("Azmoon")) {
        qrAzmoon->close();
        qrAzmoon->setParam(T("Ar_Center_Ref"), m_centerId);
        qrAzmoon->open();
    } else if (name == QLatin1String("EnzebatItems")) {
        qrEnzebatItems->close();
        qrEnzebatItems->open();
    }
}

// Besides locking the pages, refreshes every upload button. A button shows the retry caption where
// the batch store still holds unconfirmed batches for that page and site, and otherwise the
// caption saved by dataPage. It also runs at the end of each upload, so the captions follow the
// outcome.
void TFrmTaviloWebService::setBusy(bool busy)
{
    m_busy = busy;
    m_pages->setEnabled(!busy);
    for (auto it = uploadButton.cbegin(); it != uploadButton.cend(); ++it) {
        const bool retry = m_batches->hasUnconfirmed(batchKey(it.key()));
        it.value()->setText(retry ? T("ارسال دوباره موارد ناموفق") : it.value()->property("caption").toString());
    }
}

void TFrmTaviloWebService::closeEvent(QCloseEvent *event)
{
    // Whatever is under way stops here; its answers are no longer awaited.
    m_batches->abort();
    m_client->abort();
    QDialog::closeEvent(event);
}

// Makes two requests in a row. ConnectDB must succeed with a non-zero number, then GetDbVersion
// must return a number. Any failure keeps the connection page up, with the answer's own message
// added only when the request itself failed. Each exit path unlocks the dialog first.
void TFrmTaviloWebService::btnConnectClick()
{
    setBusy(true);
    lbMessage_Connect->clear();
    const QString refused = T("امکان برقراري ارتباط با سايت وجود ندارد ...");
    m_client->ConnectDB(credentials(), [this, refused](const TPortalAnswer &a) {
        if (!a.ok || a.toInt() == 0) {
            setBusy(false);
            lbMessage_Connect->setText(a.ok ? refused : refused + QLatin1Char('\n') + a.message());
            return;
        }
        m_client->GetDbVersion(credentials().dbName, [this, refused](const TPortalAnswer &v) {
            setBusy(false);
            bool number = false;
            const double version = v.text.toDouble(&number);
            if (!v.ok || !number) {
                lbMessage_Connect->setText(v.ok ? refused : refused + QLatin1Char('\n') + v.message());
                return;
            }
            // The 1e-9 margin lets a version read as 1.48 pass despite floating-point rounding:
            // 1.47 is refused and 1.5 passes.
            if (version < 1.48 - 1e-9) {
                lbMessage_Connect->setText(T("نگارش وب سايت شما قديمي است. با پشتيباني تماس بگيريد"));
                return;
            }
            ShowPortalPage(T("Menu"));
        });
    });
}

// Rebuilds the member query from m_studentSql each time, so earlier search conditions don't pile
// up, then adds one LIKE condition per non-empty box. For staff the class box searches
// JobName_Ref. Students must also have a class, so members without one are neither listed nor
// sent.
void TFrmTaviloWebService::ApplyPortalMemberSearch()
{
    qrStudent->close();
    qrStudent->setSql(m_studentSql);
    qrStudent->setParam(T("Ar_PersonType"), cbUserType->currentIndex());
    qrStudent->setParam(T("Ar_Center_Ref"), m_centerId);
    const bool staff = cbUserType->currentIndex() == 1;
    if (!SrchFamily->text().trimmed().isEmpty())
        AddWhereCondition(qrStudent, LikeCondition(T("s.Family"), SrchFamily->text()), T("AND"));
    if (!SrchName->text().trimmed().isEmpty())
        AddWhereCondition(qrStudent, LikeCondition(T("s.Name"), SrchName->text()), T("AND"));
    if (!SrchClass->text().trimmed().isEmpty())
        AddWhereCondition(qrStudent, LikeCondition(staff ? T("s.JobName_Ref")
                                                         : T("(SELECT ClassName FROM Ans_Class WHERE Class_Id = s.Class_Ref)"),
                                                   SrchClass->text()), T("AND"));
    if (!staff)
        AddWhereCondition(qrStudent, T("COALESCE(s.Class_Ref, 0) <> 0"), T("AND"));
    // A failed open shows a warning and leaves the query closed; uploadMembers then reruns the
    // search before sending.
    if (!qrStudent->open())
        MessageDlgPersian(QString(), T("خطا در عمليات جستجو رخ داده است"), mbOK, mtWarning);
}

// Uses the same rebuild pattern as the member search: base text, year and school, one LIKE per
// non-empty box, then the date range when ticked. The range runs from the start of DateAz's day to
// 23:59:59 on DateTa's day, so two equal dates give that whole day. The date editors are enabled
// only while the range applies.
void TFrmTaviloWebService::ApplyPortalScoreFilter()
{
    qrScore->close();
    qrScore->setSql(m_scoreSql);
    qrScore->setParam(T("Ar_xYear_Ref"), m_yearId);
    qrScore->setParam(T("Ar_Center_Ref"), m_centerId);
    const char *const columns[] = {"st.Family", "st.Name", "c.ClassName", "a.AzmoonName", "l.LessonName"};
    for (int i = 0; i < 5; ++i)
        if (!srchScore[i]->text().trimmed().isEmpty())
            AddWhereCondition(qrScore, LikeCondition(T(columns[i]), srchScore[i]->text()), T("AND"));
    DateAz->setEnabled(cbDateScore->isChecked());
    DateTa->setEnabled(cbDateScore->isChecked());
    if (cbDateScore->isChecked()) {
        AddWhereCondition(qrScore, T("sc.DateNum Between :DateAz and :DateTa"), T("AND"));
        qrScore->setParam(T("DateAz"), QDateTime(DateAz->dateValue().date(), QTime(0, 0)));
        qrScore->setParam(T("DateTa"), QDateTime(DateTa->dateValue().date(), QTime(23, 59, 59)));
    }
    qrScore->open();
}

// Binds year, school and a whole-day range from the two discipline date editors, then reopens. It
// runs on each date change and before every upload of this page.
void TFrmTaviloWebService::OpenPortalDisciplineRecords()
{
    qrEnzebatStd->close();
    qrEnzebatStd->setParam(T("Ar_xYear_Ref"), m_yearId);
    qrEnzebatStd->setParam(T("Ar_Center_Ref"), m_centerId);
    qrEnzebatStd->setParam(T("Ar_DateAz"), QDateTime(DateAz_Enz->dateValue().date(), QTime(0, 0)));
    qrEnzebatStd->setParam(T("Ar_DateTa"), QDateTime(DateTa_Enz->dateValue().date(), QTime(23, 59, 59)));
    qrEnzebatStd->open();
}

// Ends every batched upload. It unlocks the dialog, then reports success, or else the failure text
// with the number of batches that did not arrive and, when there is one, the last failure's
// message. Because setBusy runs first, the upload button already shows the retry caption when
// batches remain unconfirmed.
void TFrmTaviloWebService::finishBatches(const QString &page, const QString &success, const QString &failure,
                                         bool ok, int failed, const TPortalAnswer &lastFailure)
{
    setBusy(false);
    if (ok) {
        MessageDlgPersian(QString(), success, mbOK, mtConfirmation);
        return;
    }
    QString text = failure;
    if (failed > 0)
        text += T("\n%1 دسته به سايت نرسيد؛ با دکمه ارسال دوباره فقط همان ها فرستاده مي شوند.").arg(failed);
    if (lastFailure.failure != TPortalAnswer::NoFailure)
        text += QLatin1Char('\n') + lastFailure.message();
    MessageDlgPersian(QString(), text, mbOK, mtWarning);
    Q_UNUSED(page)
}

// Sends the member query's rows as batches of parallel columns, with the batch store choosing
// first and count for each batch. type is 0 for students, and for staff 2 plus the ComboBox2
// index, so index 1 gives 3.
void TFrmTaviloWebService::uploadMembers(bool retry)
{
    if (!qrStudent->isActive())
        ApplyPortalMemberSearch();
    const int type = cbUserType->currentIndex() == 0 ? 0 : 2 + ComboBox2->currentIndex();
    QProgressBar *bar = gauge.value(T("User"));
    // The maximum is at least 1 so that an empty query doesn't give QProgressBar a 0..0 range,
    // which it draws as a busy indicator.
    bar->setRange(0, std::max(1, qrStudent->rowCount()));
    bar->setValue(0);
    setBusy(true);
    m_batches->run(
        batchKey(T("User")), qrStudent->rowCount(), retry,
        [this, type](int first, int count, TPortalClient::Callback answer) {
            // Builds fifteen parallel columns with one entry per row. The last field has no name,
            // so that column is always a list of empty strings. Code goes through MemberCodeText,
            // BirthDate through portalDate, and every other field as plain text.
            QList<QStringList> arrays(15);
            static const char *const fields[] = {"Name", "Family", "FatherName", "Code", "Password", "BirthDate", "Email",
                                                 "Tel1", "Address", "Sex", "Mobile", "FatherMobile", "ModerMobile",
                                                 "ClassName", ""};
            for (int r = first; r < first + count; ++r)
                for (int f = 0; f < 15; ++f) {
                    const QVariant v = *fields[f] ? qrStudent->value(r, T(fields[f])) : QVariant();
                    arrays[f] << (f == 3   ? MemberCodeText(v)
                                  : f == 5 ? portalDate(v)
                                           : v.toString());
                }
            for (QStringList &a : arrays)
                a = TPortalBatches::padded(a);
            m_client->AddUsers(credentials(), type, arrays, std::move(answer));
        },
        {}, [bar](int done) { bar->setValue(done); },
        [this](const TPortalBatches::Outcome &o) {
            // Aborted runs end without any message.
            if (o.aborted)
                return;
            finishBatches(T("User"), T("اطلاعات اعضا با موفقيت انتقال يافت."), T("خطا در اجراي سرويس ..."),
                          o.failed == 0, o.failed, o.lastFailure);
        });
}

// Showing the course page first reopens qrLesson for the login's school, so the rows sent are
// current. Zarib is written in its shortest form: 1.5 stays "1.5" and 2.0 becomes "2".
void TFrmTaviloWebService::uploadCourses(bool retry)
{
    ShowPortalPage(T("Course"));
    QProgressBar *bar = gauge.value(T("Course"));
    bar->setRange(0, std::max(1, qrLesson->rowCount()));
    bar->setValue(0);
    setBusy(true);
    m_batches->run(
        batchKey(T("Course")), qrLesson->rowCount(), retry,
        [this](int first, int count, TPortalClient::Callback answer) {
            QStringList code, name, zarib;
            for (int r = first; r < first + count; ++r) {
                code << qrLesson->value(r, T("LessonCodeAmoozesh")).toString().trimmed();
                name << qrLesson->value(r, T("LessonName")).toString();
                zarib << QString::number(qrLesson->value(r, T("Zarib")).toDouble(), 'g', QLocale::FloatingPointShortest);
            }
            m_client->AddCourse(credentials(), TPortalBatches::padded(code), TPortalBatches::padded(name),
                                TPortalBatches::padded(zarib), std::move(answer));
        },
        {}, [bar](int done) { bar->setValue(done); },
        [this](const TPortalBatches::Outcome &o) {
            if (!o.aborted)
                finishBatches(T("Course"), T("اطلاعات دروس با موفقيت انتقال يافت"), T("خطا در اجراي سرويس ..."),
                              o.failed == 0, o.failed, o.lastFailure);
        });
}

// A fresh run first clears the portal's temporary score table with DeleteTempScore; a retry skips
// that and sends only the unconfirmed batches. A batch counts only when its answer's number is
// non-zero.
void TFrmTaviloWebService::uploadScores(bool retry)
{
    if (!qrScore->isActive())
        ApplyPortalScoreFilter();
    QProgressBar *bar = gauge.value(T("Score"));
    bar->setRange(0, std::max(1, qrScore->rowCount()));
    bar->setValue(0);
    setBusy(true);
    // cleared carries the clearing answer through to the final outcome, where it decides the
    // result when there were no rows to send.
    auto batches = [this, bar, retry](const TPortalAnswer &cleared) {
        m_batches->run(
            batchKey(T("Score")), qrScore->rowCount(), retry,
            [this](int first, int count, TPortalClient::Callback answer) {
                QStringList azmoon, lesson, date, student;
                QList<double> score, saghf;
                for (int r = first; r < first + count; ++r) {
                    azmoon << qrScore->value(r, T("AzmoonName")).toString();
                    lesson << qrScore->value(r, T("LessonCodeAmoozesh")).toString().trimmed();
                    score << qrScore->value(r, T("Num")).toDouble();
                    saghf << qrScore->value(r, T("AzNum")).toDouble();
                    date << portalDate(qrScore->value(r, T("DateNum")));
                    student << MemberCodeText(qrScore->value(r, T("Code")));
                }
                m_client->AddScore(credentials(), TPortalBatches::padded(azmoon), TPortalBatches::padded(lesson),
                                   TPortalBatches::padded(score), TPortalBatches::padded(saghf),
                                   TPortalBatches::padded(date), TPortalBatches::padded(student), std::move(answer));
            },
            [](const TPortalAnswer &a) { return a.toInt() != 0; }, [bar](int done) { bar->setValue(done); },
            [this, cleared, retry](const TPortalBatches::Outcome &o) {
                if (o.aborted)
                    return;
                // With no batch the cleared table is the whole outcome.
                const bool ok = o.batches == 0 ? (cleared.ok && cleared.toInt() != 0) || retry : o.failed == 0;
                // For example, with no scores in the range, a clearing answer of 0 reports failure
                // even though nothing was sent, while a retry with no batches reports success.
                finishBatches(T("Score"), T("اطلاعات نمرات با موفقيت انتقال يافت"),
                              T("خطايي در انتقال نمرات روي داده است"), ok, o.failed, o.lastFailure);
            });
    };
    if (retry) {
        // The portal's score table was cleared by the run that failed; the
        // batches it confirmed are there already.
        batches(TPortalAnswer());
        return;
    }
    // A failed clear stops the upload before any batch and shows the answer's message; the batch
    // store is never started.
    m_client->DeleteTempScore(credentials(), [this, batches](const TPortalAnswer &a) {
        if (!a.ok) {
            setBusy(false);
            MessageDlgPersian(QString(), T("خطا در اجراي سرويس ...\n") + a.message(), mbOK, mtError);
            return;
        }
        batches(a);
    });
}

void TFrmTaviloWebService::uploadDisciplineRecords(bool retry)
{
    // Always reopens the discipline records with the current dates first. As with scores, a batch
    // counts only when its answer's number is non-zero.
    OpenPortalDisciplineRecords();
    QProgressBar *bar = gauge.value(T("EnzebatStd"));
    bar->setRange(0, std::max(1, qrEnzebatStd->rowCount()));
    bar->setValue(0);
    setBusy(true);
    m_batches->run(
        batchKey(T("EnzebatStd")), qrEnzebatStd->rowCount(), retry,
        [this](int first, int count, TPortalClient::Callback answer) {
            QStringList student, code, date, desc;
            for (int r = first; r < first + count; ++r) {
                student << MemberCodeText(qrEnzebatStd->value(r, T("UserName")));
                code << qrEnzebatStd->value(r, T("Code")).toString().trimmed();
                date << portalDate(qrEnzebatStd->value(r, T("xDate")));
                desc << qrEnzebatStd->value(r, T("xDesc")).toString();
            }
            m_client->AddEnzebatStd(credentials(), TPortalBatches::padded(student), TPortalBatches::padded(code),
                                    TPortalBatches::padded(date), TPortalBatches::padded(desc), std::move(answer));
        },
        [](const TPortalAnswer &a) { return a.toInt() != 0; }, [bar](int done) { bar->setValue(done); },
        [this](const TPortalBatches::Outcome &o) {
            if (!o.aborted)
                finishBatches(T("EnzebatStd"), T("انتقال کليه موارد انضباطي انجام شد"), T("خطا در انتقال موارد انضباطي"),
                              o.failed == 0, o.failed, o.lastFailure);
        });
}

// Sends rows one request at a time, each only after the previous answer, and stops at the first
// failure. step holds itself through the shared pointer, which keeps the chain alive across the
// asynchronous answers. The bar shows the number of rows confirmed, and with no rows the success
// message appears at once.
void TFrmTaviloWebService::uploadOneByOne(const QString &page, TDataSet *rows,
                                          std::function<void(int, TPortalClient::Callback)> send,
                                          const QString &success, const QString &failure)
{
    QProgressBar *bar = gauge.value(page);
    bar->setRange(0, std::max(1, rows->rowCount()));
    bar->setValue(0);
    setBusy(true);
    auto step = std::make_shared<std::function<void(int)>>();
    *step = [this, rows, send, bar, step, success, failure](int row) {
        if (row >= rows->rowCount()) {
            setBusy(false);
            MessageDlgPersian(QString(), success, mbOK, mtInformation);
            return;
        }
        send(row, [this, row, bar, step, failure](const TPortalAnswer &a) {
            // An aborted request ends the chain silently.
            if (a.failure == TPortalAnswer::Aborted)
                return;
            if (!a.ok) {
                // The first failure ends the run: the rest would fail alike.
                setBusy(false);
                MessageDlgPersian(QString(), failure + QLatin1Char('\n') + a.message(), mbOK, mtWarning);
                return;
            }
            bar->setValue(row + 1);
            (*step)(row + 1);
        });
    };
    (*step)(0);
}

void TFrmTaviloWebService::uploadClasses()
{
    ShowPortalPage(T("Class"));
    // Sends each class's name with its Class_Id as text. ShowPortalPage has just reopened the
    // query for the login's school.
    uploadOneByOne(T("Class"), qrClass, [this](int row, TPortalClient::Callback answer) {
        m_client->AddClass(credentials(), qrClass->value(row, T("ClassName")).toString(),
                           QString::number(qrClass->value(row, T("Class_Id")).toInt()), std::move(answer));
    }, T("انتقال کليه کلاس ها با موفقيت انجام شد"), T("خطا در انتقال کلاس ها ..."));
}

void TFrmTaviloWebService::uploadDisciplineItems()
{
    ShowPortalPage(T("EnzebatItems"));
    uploadOneByOne(T("EnzebatItems"), qrEnzebatItems, [this](int row, TPortalClient::Callback answer) {
        const double score = qrEnzebatItems->value(row, T("Score")).toDouble();
        // Items of type 0 count against the student.
        const double barom = qrEnzebatItems->value(row, T("Type")).toInt() != 0 ? score : -score;
        // The item's Score is sent as barom, negated for type 0: a score of 2 sends -2 with type 0
        // and 2 with any other type.
        m_client->AddEnzebatItem(credentials(), qrEnzebatItems->value(row, T("xDesc")).toString(),
                                 qrEnzebatItems->value(row, T("Code")).toString().trimmed(), barom,
                                 qrEnzebatItems->value(row, T("NumEghmaz")).toInt(), std::move(answer));
    }, T("انتقال کليه موارد انضباطي انجام شد"), T("خطا در انتقال موارد انضباطي"));
}

// Sends only the rows marked in the exam grid, one AddAzmoon at a time. Unlike uploadOneByOne, a
// failure is counted and the next exam still goes. At the end the marks are cleared and the
// message says how many marked exams failed, with the last failure's message. When nothing is
// marked, a warning appears and no request is made.
void TFrmTaviloWebService::uploadExams()
{
    const QList<int> rows = azmoonModel->markedRows();
    if (rows.isEmpty()) {
        MessageDlgPersian(QString(), T("آزموني جهت انتقال انتخاب نشده !."), mbOK, mtWarning);
        return;
    }
    QProgressBar *bar = gauge.value(T("Azmoon"));
    // The list cannot be empty here, so the range is at least 0..1.
    bar->setRange(0, int(rows.size()));
    bar->setValue(0);
    setBusy(true);
    auto failed = std::make_shared<int>(0);
    auto last = std::make_shared<TPortalAnswer>();
    auto step = std::make_shared<std::function<void(int)>>();
    *step = [this, rows, bar, failed, last, step](int i) {
        if (i >= rows.size()) {
            azmoonModel->clearMarks();
            setBusy(false);
            if (*failed == 0)
                MessageDlgPersian(QString(), T("اطلاعات آزمون ها با موفقيت منتقل گرديد."), mbOK, mtConfirmation);
            else
                MessageDlgPersian(QString(), T("خطا در اجراي سرويس ...\n%1 آزمون از %2 آزمون منتقل نشد.\n")
                                                 .arg(*failed).arg(rows.size()) + last->message(),
                                  mbOK, mtError);
            return;
        }
        const int r = rows.at(i);
        m_client->AddAzmoon(credentials(), qrAzmoon->value(r, T("AzmoonCode")).toString().trimmed(),
                            qrAzmoon->value(r, T("AzmoonName")).toString(), [=](const TPortalAnswer &a) {
                                if (a.failure == TPortalAnswer::Aborted)
                                    return;
                                if (!a.ok) {
                                    ++*failed;
                                    *last = a;
                                }
                                bar->setValue(i + 1);
                                (*step)(i + 1);
                            });
    };
    (*step)(0);
}

// Clears one kind of record on the portal after a confirmation; a page missing from the table,
// such as Score, does nothing. Deleting members also drops the remembered unconfirmed member
// batches, so the next member upload starts fresh, and ComboBox1 picks which kind of member goes.
// The final else serves EnzebatStd, the only name left after the table check.
void TFrmTaviloWebService::deleteAll(const QString &page)
{
    struct Kind { const char *question, *success, *failure; };
    static const QHash<QString, Kind> kinds{
        {T("User"), {"اعضاي اين نوع در سايت همگي حذف مي شوند", "اطلاعات اعضا با موفقيت حذف گرديد", "خطا در حذف اطلاعات اعضا"}},
        {T("Class"), {"کليه کلاس هاي سايت حذف مي شوند", "کليه کلاس ها حذف گرديد", "خطا در حذف کلاس ها ..."}},
        {T("Course"), {"کليه دروس سايت حذف مي شوند", "کليه دروس حذف گرديد", "خطا در حذف دروس ..."}},
        {T("Azmoon"), {"کليه آزمون هاي سايت حذف مي شوند", "کليه آزمون هاي سايت حذف گرديد", "خطا در حذف آزمون ..."}},
        {T("EnzebatItems"), {"کليه عناوين انضباطي سايت حذف مي شوند", "کليه عناوين انضباطي حذف گرديد",
                             "خطا در حذف عناوين انضباطي"}},
        {T("EnzebatStd"), {"کليه موارد انضباطي دانش آموزان در سايت حذف مي شوند",
                           "کليه موارد انضباطي سال جاري سايت حذف شد", "خطا در حذف موارد انضباطي"}},
    };
    if (!kinds.contains(page))
        return;
    const Kind k = kinds.value(page);
    // Nothing on the portal is deleted without the office saying so.
    if (MessageDlgPersian(QString(), T(k.question) + T(". آيا ادامه مي دهيد ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    setBusy(true);
    const QString success = T(k.success), failure = T(k.failure);
    // Shared answer handler: aborted answers are dropped; otherwise the dialog unlocks and shows
    // the success text or the failure text with the answer's message.
    auto done = [this, success, failure](const TPortalAnswer &a) {
        if (a.failure == TPortalAnswer::Aborted)
            return;
        setBusy(false);
        if (a.ok)
            MessageDlgPersian(QString(), success, mbOK, mtInformation);
        else
            MessageDlgPersian(QString(), failure + QLatin1Char('\n') + a.message(), mbOK, mtWarning);
    };
    const TPortalCredentials c = credentials();
    if (page == QLatin1String("User")) {
        m_batches->forget(batchKey(page));
        m_client->DeleteUsers(c, ComboBox1->currentIndex(), done);
    } else if (page == QLatin1String("Class")) m_client->DeleteClass(c, done);
    else if (page == QLatin1String("Course")) m_client->DeleteCourse(c, done);
    else if (page == QLatin1String("Azmoon")) m_client->DeleteAzmoon(c, done);
    else if (page == QLatin1String("EnzebatItems")) m_client->DeleteEnzebatItem(c, done);
    else m_client->DeleteEnzebatStd(c, done);
}
