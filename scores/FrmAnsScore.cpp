/*
 * Runs the score-entry window for one exam, class and lesson (or check-list item). The left side
 * picks the exam and walks a chain of master-detail queries from Shakhe through Reshte, Paye and
 * class to lesson and check-list item; each check-list open or scroll reopens the score list
 * through openList. Every typed value goes through PostScore, which writes one row and its audit
 * line in a transaction, or applyToAll, which checks every row and then writes them all in one
 * UPDATE. For users without the change right, IsRowLocked freezes rows that already hold a score
 * registered on another day. FormShow must run before the list opens, because openList does
 * nothing until m_shown is set; FormClose closes the queries again.
 */
#include "FrmAnsScore.h"

#include "AnsMainDM.h"
#include "BrDateForm.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DorvDBRecordCount.h"
#include "FrmList.h"
#include "GridExport.h"
#include "HelpViewer.h"
#include "WindowRegistry.h"
#include "KvpDBTreeView.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "QueryText.h"
#include "SqlCommand.h"
#include "ScoreValue.h"
#include "ShellOpen.h"
#include "SysUtil.h"

#include <QComboBox>
#include <QListWidget>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Every Persian text and SQL statement in this file passes through this conversion from a UTF-8
// literal.
QString SC(const char *text) { return QString::fromUtf8(text); }

// Message texts shared by PostScore, applyToAll, PrepareScoreList and BitBtn3Click.
const char *const ScoreError = "خطا در ورود نمره";
const char *const ScoreWarning = "هشدار";
const char *const BadCeiling = "سقف نمرات بايد عددي بزرگتر از صفر باشد";
// %1 is filled with the family name of the first locked row that applyToAll meets.
const char *const LockedRow = "نمره ثبت شده دانش آموز «%1» قابل تغيير نمي باشد؛ هيچ تغييري ذخيره نشد.";

// A null that still carries the double type, so a NULL bound into Num or AzNum keeps a column type
// instead of being an invalid variant.
QVariant nullDouble() { return QVariant(QMetaType::fromType<double>()); }

// Typing in the grid goes through the window's own write, which may refuse;
// the grid's copy changes only after the database took the value.
class TScoreDelegate : public QStyledItemDelegate
{
public:
    // Parented to the window, so the delegate is destroyed with it; the model is kept to map
    // columns to field names.
    TScoreDelegate(TFrmAnsScore *window, TDataSetModel *model)
        : QStyledItemDelegate(window), m_window(window), m_model(model) {}
    // The level column offers the evaluation levels and an empty entry.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Fields are compared in lower case, so any casing of these four column names opens an
        // editor; every other column returns no editor.
        static const QStringList typed{SC("num"), SC("aznum"), SC("scorename"), SC("datenum")};
        if (!typed.contains(m_model->columnField(index.column()).toLower()))
            return nullptr;   // names and codes are not typed here
        // The editor does not know its own index, so its column (x) and row (y) are stored here
        // for eventFilter to find the next student's cell.
        QWidget *editor = makeEditor(parent, option, index);
        if (editor)
            editor->setProperty("scoreCell", QPoint(index.column(), index.row()));
        return editor;
    }
    // Enter in a score writes it and goes on to the next student's score.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        // The view installs the delegate as an event filter on each editor it opens, so key
        // presses inside an editor arrive here first.
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const QPoint cell = editor->property("scoreCell").toPoint();
            const QString field = m_model->columnField(cell.x());
            // Only Num and ScoreName move on with Enter; AzNum and DateNum editors fall through to
            // the default handling.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter)
                && (field.compare(SC("Num"), Qt::CaseInsensitive) == 0
                    || field.compare(SC("ScoreName"), Qt::CaseInsensitive) == 0)) {
                // commitData runs setModelData and so PostScore before the editor closes; the move
                // to the next row happens whether or not PostScore accepted the value.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                QTableView *grid = m_window->wwDBGrid1;
                // Same column, next row; on the last row the index is invalid and editing simply
                // ends there.
                const QModelIndex next = m_model->index(cell.y() + 1, cell.x());
                if (next.isValid()) {
                    grid->setCurrentIndex(next);
                    grid->edit(next);
                }
                // Consuming the key keeps the base filter from committing and closing the same
                // editor a second time.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
    // ScoreName gets a combo box; Num, AzNum and DateNum get a plain line edit.
    QWidget *makeEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        Q_UNUSED(option);
        // Scores, ceilings and Jalali dates are typed as text and read by the write.
        if (m_model->columnField(index.column()).compare(SC("ScoreName"), Qt::CaseInsensitive) != 0)
            return new QLineEdit(parent);
        auto *combo = new QComboBox(parent);
        // The blank first entry lets a level be cleared, since PostScore turns a blank ScoreName
        // into NULL.
        combo->addItem(QString());
        // Runs on the default connection each time a level editor opens; levels with the highest
        // ScoreValueAz come first and levels without one last, then by name.
        QSqlQuery q(SC("SELECT ScoreName FROM Ans_ScoreType ORDER BY ScoreValueAz DESC NULLS LAST, ScoreName"));
        while (q.next())
            combo->addItem(q.value(0).toString().trimmed());
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // findText gives -1 for a value not in the list, which falls back to index 0, the
            // blank entry.
            combo->setCurrentIndex(std::max(0, combo->findText(index.data().toString().trimmed())));
            return;
        }
        // The score is edited as it is shown, never as the float's long text.
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // index.data() is the formatter's text (the shown score, the Jalali date), so the
            // editor starts with exactly what the cell displayed.
            line->setText(index.data().toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // A combo gives its text; a line edit gives its user property, which is its text. The
        // model itself is never written here.
        QVariant value;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            value = combo->currentText();
        else
            value = editor->property(editor->metaObject()->userProperty().name());
        // PostScore updates the database and then the dataset row, so a refused value leaves the
        // grid as it was.
        m_window->PostScore(index.row(), m_model->columnField(index.column()), value);
    }
    // A score above its ceiling is red; a row this user may no longer change
    // is grey, which goes first.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // For example, Num 21 over AzNum 20 paints the row red unless the row is locked; a null in
        // either field never counts as over. Other odd rows get the light green stripe.
        QStyledItemDelegate::initStyleOption(option, index);
        const TDataSet *ds = m_model->dataSet();
        const int row = index.row();
        if (m_window->IsRowLocked(row))
            option->backgroundBrush = QColor(234, 234, 234);
        else if (!ds->value(row, SC("Num")).isNull() && !ds->value(row, SC("AzNum")).isNull()
                 && ds->value(row, SC("Num")).toDouble() > ds->value(row, SC("AzNum")).toDouble())
            option->backgroundBrush = QColor(Qt::red);
        else if (row % 2)
            option->backgroundBrush = QColor(231, 241, 231);
    }

private:
    TFrmAnsScore *m_window;
    TDataSetModel *m_model;
};
}

// Only builds queries, widgets and connections; nothing is opened until FormShow.
TFrmAnsScore::TFrmAnsScore(QWidget *parent)
    : TShownListsDialog(parent)
{
    setObjectName(SC("FrmAnsScore"));
    setWindowTitle(SC("ورود نمرات "));
    setLayoutDirection(Qt::RightToLeft);
    resize(1100, 680);

    // Each query is owned by the window and named after its member, with its SQL given as a list
    // of lines.
    auto query = [this](const char *name, const QStringList &sql) {
        auto *ds = new TDataSet(this);
        ds->setObjectName(SC(name));
        ds->setSql(sql);
        return ds;
    };
    // A blank row with a NULL id and the smallest integer as Row sorts first, so the exam combo
    // always starts with an empty entry. Its name trims to empty, which PrepareScoreList and
    // BitBtn1Click read as no exam chosen.
    qrAzmoonList = query("qrAzmoonList", {SC("SELECT NULL::integer AS Azmoon_Id, ' '::varchar AS AzmoonName, -2147483648 AS Row"),
                                          SC("UNION ALL"),
                                          SC("SELECT Azmoon_Id, AzmoonName, Row FROM Ans_Azmoon WHERE Center_Ref = :Ar_Center_Ref"),
                                          SC("ORDER BY Row")});
    qrShakhe = query("qrShakhe", {SC("SELECT Shakhe_Id, ShakheName FROM Ans_Shakhe WHERE Center_Ref = :Ar_Center_Ref"),
                                  SC(" ORDER BY ShakheName")});
    qrReshte = query("qrReshte", {SC("SELECT Reshte_Id, ReshteName FROM Ans_Reshte WHERE Shakhe_Ref = :Ar_Shakhe_Ref"),
                                  SC(" ORDER BY ReshteName")});
    qrPaye = query("qrPaye", {SC("SELECT Paye_Id, PayeName FROM Ans_Paye WHERE Reshte_Ref = :Ar_Reshte_Ref"),
                              SC(" ORDER BY PayeName")});
    // ScoreType defaults to 0, which numericList reads as a numeric list; the four exam names feed
    // the window title when the class changes.
    qrClass = query("qrClass", {SC("SELECT c.Class_Id, c.ClassName, c.Paye_Ref, COALESCE(c.ScoreType, 0) AS ScoreTypeReal,"),
                                SC("       a1.AzmoonName AS AzmoonName1, a2.AzmoonName AS AzmoonName2,"),
                                SC("       a3.AzmoonName AS AzmoonName3, a4.AzmoonName AS AzmoonName4"),
                                SC("  FROM Ans_Class c"),
                                SC("  LEFT JOIN Ans_Azmoon a1 ON a1.Azmoon_Id = c.Azmoon_Ref1"),
                                SC("  LEFT JOIN Ans_Azmoon a2 ON a2.Azmoon_Id = c.Azmoon_Ref2"),
                                SC("  LEFT JOIN Ans_Azmoon a3 ON a3.Azmoon_Id = c.Azmoon_Ref3"),
                                SC("  LEFT JOIN Ans_Azmoon a4 ON a4.Azmoon_Id = c.Azmoon_Ref4"),
                                SC(" WHERE c.Paye_Ref = :Ar_Paye_Ref"), SC(" ORDER BY c.ClassName")});
    qrLesson = query("qrLesson", {SC("SELECT l.Lesson_Id, l.LessonCodeAmoozesh_Ref, ll.LessonName"),
                                  SC("  FROM Ans_Lesson l"),
                                  SC("  JOIN Ans_LessonList ll ON ll.LessonCodeAmoozesh = l.LessonCodeAmoozesh_Ref"),
                                  SC(" WHERE l.Paye_Ref = :Ar_Paye_Ref"), SC(" ORDER BY ll.LessonName")});
    qrCheckList = query("qrCheckList", {SC("SELECT CheckList_Id, CheckListName, LessonCodeAmoozesh_Ref FROM Ans_CheckList"),
                                        SC(" WHERE LessonCodeAmoozesh_Ref = :Ar_Lesson"), SC(" ORDER BY CheckListName")});
    // Joining on the class as well as the student keeps only students who are in this row's class.
    // Rows are ordered by name and then Score_Id, so a student's repeated rows stay together. The
    // parameters are filled in beforeOpen at each open.
    qrScore = query("qrScore", {SC("SELECT sc.Score_Id, sc.Num, s.Student_Id, s.Name, s.Family, s.Code, s.FatherName,"),
                                SC("       sc.LessonCodeAmoozesh_Ref, sc.AzNum, sc.DateNum, sc.DateSabt, sc.ScoreName,"),
                                SC("       sc.Description, sc.CheckList_Ref"),
                                SC("  FROM Ans_Score sc"),
                                SC("  JOIN Ans_Student s ON s.Student_Id = sc.Student_Ref AND s.Class_Ref = sc.Class_Ref"),
                                SC(" WHERE sc.LessonCodeAmoozesh_Ref = :Ar_LessonCodeAmoozesh_Ref AND sc.Azmoon_Ref = :Ar_Azmoon_Ref"),
                                SC("   AND sc.Class_Ref = :Ar_Class_Ref AND sc.xYear_Ref = :Ar_xYear_Ref"),
                                SC(" ORDER BY s.Family, s.Name, sc.Score_Id")});
    // Each detail takes its named parameter from the given field of its master's current row.
    qrReshte->setMaster(qrShakhe, {{SC("Ar_Shakhe_Ref"), SC("Shakhe_Id")}});
    qrPaye->setMaster(qrReshte, {{SC("Ar_Reshte_Ref"), SC("Reshte_Id")}});
    qrClass->setMaster(qrPaye, {{SC("Ar_Paye_Ref"), SC("Paye_Id")}});
    // Lessons follow the selected class's Paye_Ref, not the Paye tree level directly.
    qrLesson->setMaster(qrClass, {{SC("Ar_Paye_Ref"), SC("Paye_Ref")}});
    // Check-list items are found by the lesson's LessonCodeAmoozesh_Ref.
    qrCheckList->setMaster(qrLesson, {{SC("Ar_Lesson"), SC("LessonCodeAmoozesh_Ref")}});

    // --- left: what the list is --------------------------------------------------------
    auto *left = new QWidget(this);
    // Kept so the zoom button can hide the whole left panel.
    pnlLeft = left;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(new QLabel(SC("ليست آزمونها"), left));
    cbAzmoon = new QComboBox(left);
    leftLayout->addWidget(cbAzmoon);
    leftLayout->addWidget(new QLabel(SC("انتخاب كلاس"), left));
    tvClass = new TKvpDBTreeView(left);
    // Four tree levels, each with its shown field, its query and its key field.
    tvClass->DataSources = {{SC("ShakheName"), qrShakhe, SC("Shakhe_Id")}, {SC("ReshteName"), qrReshte, SC("Reshte_Id")},
                            {SC("PayeName"), qrPaye, SC("Paye_Id")}, {SC("ClassName"), qrClass, SC("Class_Id")}};
    leftLayout->addWidget(tvClass, 2);
    leftLayout->addWidget(new QLabel(SC("انتخاب درس/چك ليست"), left));
    tvLesson = new TKvpDBTreeView(left);
    // Level 0 is the lesson and level 1 its check-list item; currentItem reads only level 1 nodes.
    tvLesson->DataSources = {{SC("LessonName"), qrLesson, SC("Lesson_Id")},
                             {SC("CheckListName"), qrCheckList, SC("CheckList_Id")}};
    leftLayout->addWidget(tvLesson, 2);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(SC("تاريخ امتحان :"), left));
    DateEdit = new TDateEdit(left);
    dateRow->addWidget(DateEdit);
    SpeedButton4 = new QPushButton(SC("اعمال تاريخ"), left);
    dateRow->addWidget(SpeedButton4);
    leftLayout->addLayout(dateRow);
    BitBtn1 = new QPushButton(SC("آماده سازي ليست "), left);
    BitBtn1->setToolTip(SC("اسامي دانش آموزان جهت ورود نمرات به ليست اضافه مي شود"));
    BtnDelete = new QPushButton(SC("حذف ليست جاري"), left);
    BtnDelete->setToolTip(SC("اسامي کليه دانش آموزان از ليست جاري حذف مي گردد"));
    leftLayout->addWidget(BitBtn1);
    leftLayout->addWidget(BtnDelete);

    // --- right: the list ---------------------------------------------------------------
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    auto *search = new QHBoxLayout;
    SrchCode = new QLineEdit(right);
    SrchFamily = new QLineEdit(right);
    SrchName = new QLineEdit(right);
    search->addWidget(new QLabel(SC("كد عضويت"), right));
    search->addWidget(SrchCode);
    search->addWidget(new QLabel(SC("نام خانوادگي"), right));
    search->addWidget(SrchFamily);
    search->addWidget(new QLabel(SC("نام"), right));
    search->addWidget(SrchName);
    // Filled by fillDateFilter with the list's exam dates each time the list opens.
    cbDateFilter = new QComboBox(right);
    cbDateFilter->setToolTip(SC("انتخاب تاريخ جهت جستجو"));
    search->addWidget(cbDateFilter);
    BtnZoom = new QPushButton(SC("بزرگ نمايي ليست"), right);
    BtnZoom->setCheckable(true);
    search->addWidget(BtnZoom);
    rightLayout->addLayout(search);
    wwDBGrid1 = new QTableView(right);
    m_model = new TDataSetModel(qrScore, this);
    // Seven grid columns bound by field name, each with its Persian caption; the delegate and
    // openList find columns through these field names.
    m_model->setColumns({SC("Family"), SC("Name"), SC("Code"), SC("Num"), SC("AzNum"), SC("ScoreName"), SC("DateNum")},
                        {SC("نام خانوادگي"), SC("نام"), SC("كد عضويت"), SC("نمره"), SC("از"), SC("نمره توصيفي"),
                         SC("تاريخ امتحان")});
    // Code is shown as a whole number by truncation, so a stored 1234.0 shows as "1234"; DateNum
    // is shown as Jalali text.
    m_model->setFormatter(SC("Num"), [](const QVariant &v) { return QVariant(ScoreValue::shownText(v)); });
    m_model->setFormatter(SC("Code"), [](const QVariant &v) {
        return v.isNull() ? QVariant() : QVariant(QString::number(qint64(v.toDouble())));
    });
    m_model->setFormatter(SC("DateNum"), [](const QVariant &v) {
        return v.isNull() ? QVariant() : QVariant(DateToJalaliStr(v.toDateTime()));
    });
    // Editing must be allowed for the delegate to open editors, even though the model is never
    // written directly.
    m_model->setReadOnly(false);   // typed values go through the delegate's write
    wwDBGrid1->setModel(m_model);
    m_model->attachView(wwDBGrid1);
    wwDBGrid1->setItemDelegate(new TScoreDelegate(this, m_model));
    wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
    wwDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    rightLayout->addWidget(wwDBGrid1, 1);
    auto *remark = new QHBoxLayout;
    remark->addWidget(new QLabel(SC("توضيحات : F9"), right));
    DBMemo1 = new QPlainTextEdit(right);
    DBMemo1->setMaximumHeight(60);
    remark->addWidget(DBMemo1, 1);
    BtnSave = new QPushButton(SC("ذخيره F2"), right);
    BtnCopyDesc = new QPushButton(SC("کپي براي همه"), right);
    remark->addWidget(BtnSave);
    remark->addWidget(BtnCopyDesc);
    rightLayout->addLayout(remark);

    // Three tabs under the list: settings (the ceiling, the colours' legend,
    // the record counter), the list menu, and help.
    PageControl2 = new QTabWidget(right);
    auto *settings = new QWidget(PageControl2);
    auto *settingsLayout = new QVBoxLayout(settings);
    auto *ceiling = new QHBoxLayout;
    lbCeilingFrom = new QLabel(SC("سقف نمرات از "), settings);
    ceiling->addWidget(lbCeilingFrom);
    // The default ceiling, used by PrepareScoreList and single re-adds.
    NumericEdit1 = new QLineEdit(SC("20"), settings);
    NumericEdit1->setMaximumWidth(70);
    ceiling->addWidget(NumericEdit1);
    lbCeilingTo = new QLabel(SC("محاسبه گردد"), settings);
    ceiling->addWidget(lbCeilingTo);
    BitBtn3 = new QPushButton(SC("تاييد"), settings);
    BitBtn3->setToolTip(SC("عدد روبرو براي تمامي دانش آموزان ليست بالا اعمال مي گردد"));
    ceiling->addWidget(BitBtn3);
    ceiling->addStretch();
    settingsLayout->addLayout(ceiling);
    auto *legend = new QHBoxLayout;
    auto swatch = [settings](const QColor &colour, const char *text) {
        auto *mark = new QLabel(settings);
        mark->setFixedSize(14, 14);
        mark->setStyleSheet(SC("background-color: %1; border: 1px solid gray;").arg(colour.name()));
        auto *caption = new QLabel(SC(text), settings);
        return QPair<QLabel *, QLabel *>(mark, caption);
    };
    // The swatches repeat the delegate's colours: red for a score above its ceiling, grey for a
    // locked row.
    for (const auto &[mark, caption] : {swatch(QColor(Qt::red), "خطاي نمره"),
                                        swatch(QColor(234, 234, 234), "غير قابل تغيير")}) {
        legend->addWidget(mark);
        legend->addWidget(caption);
        legend->addSpacing(12);
    }
    legend->addStretch();
    lbRecord = new TDorvDBRecordCount(settings);
    lbRecord->setDataSet(qrScore);
    legend->addWidget(lbRecord);
    settingsLayout->addLayout(legend);
    PageControl2->addTab(settings, SC("تنظيمات"));
    auto *tools = new QWidget(PageControl2);
    auto *toolsLayout = new QHBoxLayout(tools);
    BtnListMenu = new QPushButton(SC("مديريت فهرست"), tools);
    toolsLayout->addWidget(BtnListMenu);
    toolsLayout->addStretch();
    PageControl2->addTab(tools, SC("امكانات"));
    auto *helpTab = new QWidget(PageControl2);
    auto *helpLayout = new QVBoxLayout(helpTab);
    for (const char *line : {"در صورتيكه دانش آموزي بيشتر از يك نمره در يك درس دارد از راست كليكجهت اضافه و كم نمودن به ليست استفاده نماييد.",
                             "لطفا جهت اعلام غيبت دانش آموزنمره (1-) منهاي يك را وارد نماييد"}) {
        auto *label = new QLabel(SC(line), helpTab);
        label->setWordWrap(true);
        helpLayout->addWidget(label);
    }
    helpLayout->addStretch();
    PageControl2->addTab(helpTab, SC("راهنمايي"));
    // Capped at its initial size hint so the tabs do not grow when the window grows.
    PageControl2->setMaximumHeight(PageControl2->sizeHint().height());
    rightLayout->addWidget(PageControl2);
    lbStatus = new QLabel(right);
    rightLayout->addWidget(lbStatus);

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    auto *main = new QVBoxLayout(this);
    main->addWidget(split);

    PopupMenu1 = new QMenu(this);
    // The grid's context menu: re-add rows, delete a row, copy a score to all rows, open the
    // report, export, and reload.
    connect(PopupMenu1->addAction(SC("اضافه نمودن مجدد اين دانش آموز به ليست")), &QAction::triggered, this,
            &TFrmAnsScore::N2Click);
    connect(PopupMenu1->addAction(SC("اضافه نمودن كليه دانش آموزان به ليست")), &QAction::triggered, this,
            &TFrmAnsScore::N4Click);
    connect(PopupMenu1->addAction(SC("حذف دانش آموز از ليست")), &QAction::triggered, this, &TFrmAnsScore::N1Click);
    connect(PopupMenu1->addAction(SC("كپي اين نمره براي تمام ليست")), &QAction::triggered, this,
            &TFrmAnsScore::N8Click);
    connect(PopupMenu1->addAction(SC("گزارش ليست نمره به تفکيک درس")), &QAction::triggered, this,
            &TFrmAnsScore::N11Click);
    QMenu *exportMenu = PopupMenu1->addMenu(SC("تبديل به ..."));
    // Each export writes a file and opens it; the result path is not used here.
    connect(exportMenu->addAction(SC("Excel")), &QAction::triggered, this, [this] { ExportGrid(ExportExcel); });
    connect(exportMenu->addAction(SC("Html")), &QAction::triggered, this, [this] { ExportGrid(ExportHtml); });
    connect(exportMenu->addAction(SC("Text")), &QAction::triggered, this, [this] { ExportGrid(ExportText); });
    PopupMenuCheckList = new QMenu(this);
    // Both entries run the same PrepareScoreList.
    connect(PopupMenuCheckList->addAction(SC("ارزشيابي كيفي")), &QAction::triggered, this,
            &TFrmAnsScore::PrepareScoreList);
    connect(PopupMenuCheckList->addAction(SC("ارزشيابي نمره")), &QAction::triggered, this,
            &TFrmAnsScore::PrepareScoreList);
    QAction *reload = PopupMenu1->addAction(SC("بازنمايش اطلاعات"));
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    // Added to the window as well as the menu, so F5 works without opening the menu.
    addAction(reload);
    connect(reload, &QAction::triggered, this, &TFrmAnsScore::ApplyScoreSearch);
    connect(wwDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(wwDBGrid1->viewport()->mapToGlobal(p)); });

    // Combo entries were added in qrAzmoonList's row order, so the index is also the row to make
    // current before the list reloads.
    connect(cbAzmoon, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && qrAzmoonList->isActive())
            qrAzmoonList->setCurrentRow(index);
        reloadList();
    });
    // The title lists the class's four exam names joined with '-'. The lesson tree is reloaded
    // because qrLesson depends on this class's Paye_Ref.
    connect(qrClass, &TDataSet::afterScroll, this, [this] {
        QStringList exams;
        for (int i = 1; i <= 4; ++i)
            exams << qrClass->value(SC("AzmoonName%1").arg(i)).toString().trimmed();
        setWindowTitle(SC("آزمونهاي فعال :") + exams.join(QLatin1Char('-')));
        tvLesson->ReloadNodes();
    });
    connect(qrLesson, &TDataSet::afterScroll, this, [this] {
        lbStatus->setText(SC(" پايه : ") + qrPaye->value(SC("PayeName")).toString().trimmed() + SC("-")
                          + SC(" كلاس : ") + names("class") + SC("-") + SC(" درس : ") + names("lesson"));
    });
    // This is the path by which a lesson or item choice reaches the grid: any check-list open or
    // scroll reopens the list without search conditions.
    connect(qrCheckList, &TDataSet::afterOpen, this, [this] { reloadList(); });
    connect(qrCheckList, &TDataSet::afterScroll, this, [this] { reloadList(); });
    connect(qrScore, &TDataSet::currentRowChanged, this, [this] {
        // The memo is not bound to the dataset; it only mirrors the current row, and its text is
        // stored only through BtnSave or F2.
        DBMemo1->setPlainText(qrScore->currentRow() >= 0 ? qrScore->value(SC("Description")).toString() : QString());
    });
    connect(qrScore, &TDataSet::beforeOpen, this, [this] {
        qrScore->setParam(SC("Ar_LessonCodeAmoozesh_Ref"), currentLesson());
        // A missing class or exam row sends 0, which matches no score rows.
        qrScore->setParam(SC("Ar_Class_Ref"),
                          qrClass->isActive() && qrClass->currentRow() >= 0 ? qrClass->value(SC("Class_Id")).toInt() : 0);
        qrScore->setParam(SC("Ar_xYear_Ref"), LoginContext().YearId);
        qrScore->setParam(SC("Ar_Azmoon_Ref"), qrAzmoonList->isActive() && qrAzmoonList->currentRow() >= 0
                                                  ? qrAzmoonList->value(SC("Azmoon_Id")).toInt() : 0);
        // Ar_CheckList_Ref exists only when openList added the item condition, so it is set only
        // for lists with check-list items.
        if (qrScore->paramNames().contains(SC("Ar_CheckList_Ref"), Qt::CaseInsensitive))
            qrScore->setParam(SC("Ar_CheckList_Ref"), qrCheckList->value(SC("CheckList_Id")).toInt());
    });
    // Each keystroke reopens the list with every search condition.
    for (QLineEdit *box : {SrchCode, SrchFamily, SrchName})
        connect(box, &QLineEdit::textChanged, this, &TFrmAnsScore::ApplyScoreSearch);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAnsScore::BitBtn1Click);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmAnsScore::BtnDeleteClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmAnsScore::BitBtn3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TFrmAnsScore::SpeedButton4Click);
    connect(BtnCopyDesc, &QPushButton::clicked, this, &TFrmAnsScore::BtnCopyDescClick);
    connect(BtnSave, &QPushButton::clicked, this, [this] {
        if (qrScore->currentRow() < 0)
            return;
        // The memo text becomes the current row's Description through the same checked write as a
        // typed score; the confirmation shows only on success.
        if (PostScore(qrScore->currentRow(), SC("Description"), DBMemo1->toPlainText()))
            MessageDlgPersian(QString(), SC("توضيحات ذخيره شد"), mbOK, mtInformation);
    });
    auto *save = new QAction(this);
    save->setShortcut(QKeySequence(Qt::Key_F2));
    addAction(save);
    // F2 clicks the button, so it takes the same path.
    connect(save, &QAction::triggered, BtnSave, &QPushButton::click);
    auto *help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
    connect(help, &QAction::triggered, this, [this] { ShowHelpPage(this, SC("Amaliat_Score.html")); });
    // Choosing another exam date reopens the list filtered to that day.
    connect(cbDateFilter, &QComboBox::currentIndexChanged, this, &TFrmAnsScore::ApplyScoreSearch);
    // The list alone, as wide as the window, and back.
    connect(BtnZoom, &QPushButton::toggled, this, [this](bool wide) { pnlLeft->setVisible(!wide); });
    connect(BtnListMenu, &QPushButton::clicked, this, [this] { PopupMenu1->popup(QCursor::pos()); });
    // The viewport's double clicks are watched so a date cell opens the date picker.
    wwDBGrid1->viewport()->installEventFilter(this);
    auto *remarkKey = new QAction(this);
    remarkKey->setShortcut(QKeySequence(Qt::Key_F9));
    addAction(remarkKey);
    connect(remarkKey, &QAction::triggered, this, [this] { DBMemo1->setFocus(); });
}

TFrmAnsScore::~TFrmAnsScore()
{
    // FormClose returns at once if the window was never shown.
    FormClose();
}

void TFrmAnsScore::FormShow()
{
    // The setup runs once; later shows do nothing.
    if (m_shown)
        return;
    m_shown = true;
    // The server's date at opening is the DateSabt of every write from this window and the day
    // IsRowLocked compares against; it also starts the date box.
    m_openTime = GetServerDate(QSqlDatabase::database());
    const TLoginContext &ctx = LoginContext();
    // A teacher sees only the classes and lessons he teaches.
    if (ctx.OwnStudentRef != -1) {
        AddWhereCondition(qrClass, SC("Class_ID IN (Select Class_Ref From Ans_TeacherLesson Where Student_Ref = %1)")
                                       .arg(ctx.OwnStudentRef), SC("AND"));
        AddWhereCondition(qrLesson, SC("LessonCodeAmoozesh IN (Select LessonCodeAmoozesh_Ref From Ans_TeacherLesson"
                                      " Where Student_Ref = %1)").arg(ctx.OwnStudentRef), SC("AND"));
    }
    // Taken before openList adds any condition, so every reopen starts again from this bare
    // statement.
    m_scoreSql = qrScore->sql();
    DateEdit->setDateValue(QDateTime(m_openTime.date(), QTime(0, 0)));
    LoadScoreEditRight();
    qrAzmoonList->setParam(SC("Ar_Center_Ref"), ctx.CenterId);
    qrAzmoonList->open();
    // Signals stay blocked while the combo is refilled, so the list is not reloaded before the
    // class queries are open. Index 0 is the blank exam row.
    cbAzmoon->blockSignals(true);
    cbAzmoon->clear();
    for (int r = 0; r < qrAzmoonList->rowCount(); ++r)
        cbAzmoon->addItem(qrAzmoonList->value(r, SC("AzmoonName")).toString());
    cbAzmoon->setCurrentIndex(0);
    qrAzmoonList->setCurrentRow(0);
    cbAzmoon->blockSignals(false);
    qrShakhe->setParam(SC("Ar_Center_Ref"), ctx.CenterId);
    // Opening the top query lets the detail queries follow through their masters before the trees
    // read them.
    qrShakhe->open();
    tvClass->ReloadNodes();
    tvLesson->ReloadNodes();
    // The list is reopened once more here, so the grid follows the selection even if no check-list
    // signal fired.
    reloadList();
}

void TFrmAnsScore::FormClose()
{
    if (!m_shown)
        return;
    m_shown = false;
    // Details are closed before their masters.
    for (TDataSet *ds : {qrScore, qrCheckList, qrLesson, qrClass, qrPaye, qrReshte, qrShakhe, qrAzmoonList})
        ds->close();
}

void TFrmAnsScore::LoadScoreEditRight()
{
    const TLoginContext &ctx = LoginContext();
    // The built-in administrator, or a missing data module, keeps the change right.
    m_mayChange = true;
    if (ctx.UserId != BuiltInAdminId && DMAnsMain) {
        TDataSet *q = DMAnsMain->qrAccess;
        q->close();
        q->setParam(SC("AR_USER_REF"), ctx.UserId);
        q->setParam(SC("AR_ACTIONNAME"), SC("ActAnsAmalScore"));
        if (q->open()) {
            for (int r = 0; r < q->rowCount(); ++r) {
                // Only the character right after '*' counts: "1" takes the right away and anything
                // else gives it, so "x*1" gives false. Later rows override earlier ones, and the
                // loop stops at the first row without '*'.
                const QString ctl = q->value(r, SC("RecCtrl")).toString();
                const qsizetype star = ctl.indexOf(QLatin1Char('*'));
                if (star < 0)
                    break;
                m_mayChange = ctl.mid(star + 1, 1) != SC("1");
            }
            q->close();
        }
    }
    // Deleting the whole list needs the change right.
    BtnDelete->setEnabled(m_mayChange);
}

bool TFrmAnsScore::IsRowLocked(int row) const
{
    // Nothing is locked for a user who may change scores.
    if (m_mayChange || row < 0 || row >= qrScore->rowCount())
        return false;
    const QVariant num = qrScore->value(row, SC("Num"));
    const QVariant sabt = qrScore->value(row, SC("DateSabt"));
    // A row without a score or without a registration date stays open.
    if (num.isNull() || sabt.isNull())
        return false;
    // Compared as Jalali day text, so the time of day is ignored: a score saved yesterday is
    // locked today, one saved this morning is not.
    return DateToJalaliStr(sabt.toDateTime()) != DateToJalaliStr(m_openTime);
}

QString TFrmAnsScore::currentLesson() const
{
    // The lesson code is returned as text, or "0" when no lesson row is current, which matches no
    // scores.
    return qrLesson->isActive() && qrLesson->currentRow() >= 0
               ? qrLesson->value(SC("LessonCodeAmoozesh_Ref")).toString() : SC("0");
}

int TFrmAnsScore::currentItem() const
{
    const QModelIndex node = tvLesson->selectedNode();
    // A lesson node (level 0) or no selection means no item, 0; only an item node gives its key.
    if (!node.isValid() || tvLesson->levelOf(node) != 1)
        return 0;
    return tvLesson->keyOf(node).toInt();
}

QString TFrmAnsScore::names(const char *what) const
{
    const QString w = SC(what);
    // "class" and "lesson" give those names; any other word, "exam" in every call here, gives the
    // exam name. An unset query gives empty text.
    if (w == SC("class"))
        return qrClass->isActive() && qrClass->currentRow() >= 0 ? qrClass->value(SC("ClassName")).toString().trimmed() : QString();
    if (w == SC("lesson"))
        return qrLesson->isActive() && qrLesson->currentRow() >= 0 ? qrLesson->value(SC("LessonName")).toString().trimmed() : QString();
    return qrAzmoonList->isActive() && qrAzmoonList->currentRow() >= 0
               ? qrAzmoonList->value(SC("AzmoonName")).toString().trimmed() : QString();
}

QDateTime TFrmAnsScore::dateBoxValue() const
{
    QString t = DateEdit->text();
    // A leading right-to-left mark in the box's text would make the Jalali parse fail, so it is
    // dropped first.
    if (t.startsWith(RightToLeftMark))
        t.remove(0, 1);
    return JalaliStrToDate(t);
}

bool TFrmAnsScore::numericList() const
{
    // A list is numeric unless a current class row has a non-zero ScoreTypeReal, so with no class
    // the list counts as numeric.
    return !(qrClass->isActive() && qrClass->currentRow() >= 0 && qrClass->value(SC("ScoreTypeReal")).toInt() != 0);
}

void TFrmAnsScore::reloadList()
{
    // Reopens without the search boxes or the date filter, even when they hold values, until the
    // next ApplyScoreSearch.
    openList(false);
}

// The list is opened once, with every condition in place: the item, and for
// a search the typed texts and the chosen date. Whether the list has item
// rows and which exam dates it holds come from one look at its rows.
void TFrmAnsScore::openList(bool withSearch)
{
    // Before FormShow the queries are not set up, so nothing opens.
    if (!m_shown)
        return;
    qrScore->close();
    // Putting back the bare statement keeps conditions from piling up over reopens.
    qrScore->setSql(m_scoreSql);
    // A lesson with check-list items shows the current item's rows.
    const bool items = qrCheckList->isActive() && !qrCheckList->isEmpty();
    // With items, only the current item's rows are shown; without them, only rows whose
    // CheckList_Ref is NULL or 0.
    AddWhereCondition(qrScore, items ? SC("(sc.CheckList_Ref = :Ar_CheckList_Ref)") : SC("(COALESCE(sc.CheckList_Ref,0)=0)"),
                      SC("AND"));
    QSqlQuery q;
    // One grouped look at the same lesson, exam, class and year, ignoring item and search, gives
    // each distinct exam date and whether any row has an item. With dates d1 without items and d2
    // with items, m_descriptive becomes true and the filter offers d1 and d2. If the query fails,
    // the list counts as numeric and only the blank date is offered.
    q.prepare(SC("SELECT DateNum, bool_or(COALESCE(CheckList_Ref, 0) <> 0) FROM Ans_Score"
                 " WHERE LessonCodeAmoozesh_Ref = ? AND Azmoon_Ref = ? AND Class_Ref = ? AND xYear_Ref = ?"
                 " GROUP BY DateNum ORDER BY DateNum"));
    q.addBindValue(currentLesson());
    q.addBindValue(qrAzmoonList->isActive() && qrAzmoonList->currentRow() >= 0 ? qrAzmoonList->value(SC("Azmoon_Id")).toInt() : 0);
    q.addBindValue(qrClass->isActive() && qrClass->currentRow() >= 0 ? qrClass->value(SC("Class_Id")).toInt() : 0);
    q.addBindValue(LoginContext().YearId);
    m_descriptive = false;
    QList<QVariant> dates;
    if (q.exec()) {
        while (q.next()) {
            m_descriptive = m_descriptive || q.value(1).toBool();
            if (!q.value(0).isNull())
                dates << q.value(0);
        }
    }
    // Filled before the search reads cbDateFilter, so a choice kept by fillDateFilter still
    // filters this opening.
    fillDateFilter(dates);
    if (withSearch) {
        QStringList parts;
        if (!SrchCode->text().trimmed().isEmpty())
            parts << LikeCondition(SC("trunc(s.Code)::bigint::text"), SrchCode->text().trimmed(), lmStartsWith);
        if (!SrchFamily->text().trimmed().isEmpty())
            parts << LikeCondition(SC("s.Family"), SrchFamily->text().trimmed(), lmStartsWith);
        if (!SrchName->text().trimmed().isEmpty())
            parts << LikeCondition(SC("s.Name"), SrchName->text().trimmed(), lmStartsWith);
        if (!parts.isEmpty())
            AddWhereCondition(qrScore, SC("(") + parts.join(SC(" AND ")) + SC(")"), SC("AND"));
        const QVariant day = cbDateFilter->currentData();
        // The blank entry holds a null variant and adds no condition.
        if (!day.isNull() && day.isValid()) {
            AddWhereCondition(qrScore, SC("sc.DateNum = :Ar_DateNum"), SC("AND"));
            qrScore->setParam(SC("Ar_DateNum"), day);
        }
    }
    qrScore->open();
    // Descriptive lists show the level column and hide the score, ceiling and ceiling controls;
    // numeric lists show the reverse.
    const int scoreColumn = m_model->columnOfField(SC("ScoreName"));
    wwDBGrid1->setColumnHidden(scoreColumn, !m_descriptive);
    wwDBGrid1->setColumnHidden(m_model->columnOfField(SC("Num")), m_descriptive);
    wwDBGrid1->setColumnHidden(m_model->columnOfField(SC("AzNum")), m_descriptive);
    for (QWidget *ceilingPart : std::initializer_list<QWidget *>{lbCeilingFrom, NumericEdit1, lbCeilingTo, BitBtn3})
        ceilingPart->setVisible(!m_descriptive);
    // A date typed in a row belongs to the list that was shown.
    m_dateTypedId = 0;
}

// A double click on a row's exam date opens the date picker for it; the
// picked date is written as a typed one.
bool TFrmAnsScore::eventFilter(QObject *watched, QEvent *event)
{
    // Only double clicks on a DateNum cell are taken; the event is consumed so the grid does not
    // start its own edit. Anything else goes to the base class.
    if (watched == wwDBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex cell = wwDBGrid1->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (cell.isValid() && m_model->columnField(cell.column()).compare(SC("DateNum"), Qt::CaseInsensitive) == 0) {
            wwDBGrid1->setCurrentIndex(cell);
            PickRowDate(cell.row());
            return true;
        }
    }
    return TShownListsDialog::eventFilter(watched, event);
}

bool TFrmAnsScore::PickRowDate(int row)
{
    // Rows out of range and locked rows are refused before the picker opens.
    if (row < 0 || row >= qrScore->rowCount() || IsRowLocked(row))
        return false;
    TBrDateForm picker(this);
    const QVariant day = qrScore->value(row, SC("DateNum"));
    // The picker starts on the row's date, or on the date box's text when the row has none.
    picker.SetDateText(day.isNull() ? DateEdit->text() : DateToJalaliStr(day.toDateTime()));
    if (picker.exec() != QDialog::Accepted)
        return false;
    // The picked Jalali text is parsed and checked in PostScore, which also marks the row as
    // having a typed date.
    return PostScore(row, SC("DateNum"), picker.GetDateText());
}

void TFrmAnsScore::ApplyScoreSearch()
{
    // Reopens with the search boxes and the chosen date applied.
    openList(true);
}

// The list's distinct exam dates, after an empty entry for all of them; the
// chosen date stays chosen while the list still holds it.
void TFrmAnsScore::fillDateFilter(const QList<QVariant> &dates)
{
    // The choice is remembered before clearing. Blocking signals matters because an index change
    // calls ApplyScoreSearch, which would reopen the list and refill this combo again.
    const QVariant chosen = cbDateFilter->currentData();
    const QSignalBlocker block(cbDateFilter);
    cbDateFilter->clear();
    cbDateFilter->addItem(QString(), QVariant());
    for (const QVariant &day : dates)
        cbDateFilter->addItem(DateToJalaliStr(day.toDateTime()), day);
    // A date no longer in the list gives -1 and falls back to the blank entry, meaning all dates.
    const int again = chosen.isValid() ? cbDateFilter->findData(chosen) : -1;
    cbDateFilter->setCurrentIndex(std::max(0, again));
}

void TFrmAnsScore::N11Click()
{
    // The report window is created by class name; if none is found, an error is shown.
    QWidget *w = CreateFormByClass(SC("TFrmAnsRepScoreClass"), this);
    if (!w) {
        MessageDlgPersian(SC("خطاي سيستمي"), SC("كلاس پيدا نشد !"), mbOK, mtError);
        return;
    }
    // Each entry pairs a control name in the report window with the text to select there, taken
    // from this window's current rows.
    const QList<QPair<const char *, QString>> preset{
        {"dblShakheList", qrShakhe->value(SC("ShakheName")).toString()},
        {"dblReshteList", qrReshte->value(SC("ReshteName")).toString()},
        {"dblPayeList", qrPaye->value(SC("PayeName")).toString()},
        {"dblClassList", names("class")},
        {"dblAzmoon", names("exam")},
        {"DBLookupListBox1", names("lesson")}};
    for (const auto &[name, value] : preset) {
        if (auto *combo = w->findChild<QComboBox *>(QLatin1String(name)))
            combo->setCurrentIndex(combo->findText(value.trimmed()));
        else if (auto *list = w->findChild<QListWidget *>(QLatin1String(name))) {
            const QList<QListWidgetItem *> found = list->findItems(value.trimmed(), Qt::MatchExactly);
            if (!found.isEmpty())
                list->setCurrentItem(found.first());
        }
        // Each preset control is disabled whether or not a match was found, so the report stays on
        // this window's selection.
        if (QWidget *control = w->findChild<QWidget *>(QLatin1String(name)))
            control->setEnabled(false);
    }
    if (auto *dialog = qobject_cast<QDialog *>(w))
        dialog->exec();
    // The report is shown modally when it is a dialog and deleted after it closes.
    delete w;
}

void TFrmAnsScore::BitBtn1Click()
{
    // A descriptive class with an exam chosen first asks which kind of list to prepare; both menu
    // entries lead to PrepareScoreList.
    if (!numericList() && !names("exam").isEmpty())
        PopupMenuCheckList->popup(QCursor::pos());
    else
        PrepareScoreList();
}

QString TFrmAnsScore::ExportGrid(ExportKind kind, bool open)
{
    // The grid is collected as shown, with the window title, then encoded as SYLK, HTML or text by
    // kind.
    const GridExport::Table table = GridExport::collect(wwDBGrid1, windowTitle());
    const QByteArray data = kind == ExportExcel ? GridExport::toSylk(table)
                          : kind == ExportHtml  ? GridExport::toHtml(table)
                                                : GridExport::toText(table);
    const QString path = TFrmList::exportFileName(kind == ExportExcel ? TFrmList::ExportSylk
                                                  : kind == ExportHtml ? TFrmList::ExportHtml
                                                                       : TFrmList::ExportText);
    QString error;
    // An empty path or a failed write shows the path and any error text, and returns empty text.
    if (path.isEmpty() || !GridExport::writeFile(path, data, &error)) {
        MessageDlgPersian(QString(), SC("فايل خروجي ايجاد نشد :") + u'\n' + path
                              + (error.isEmpty() ? QString() : u'\n' + error),
                          mbOK, mtError);
        return QString();
    }
    if (open)
        ShellOpen::openFile(path);
    return path;
}

void TFrmAnsScore::PrepareScoreList()
{
    // The blank exam row counts as no exam.
    if (names("exam").isEmpty()) {
        MessageDlgPersian(QString(), SC("ابتدا آزمون مورد نظر را انتخاب نماييد"), mbOK, mtWarning);
        return;
    }
    // With no lesson or class, nothing happens and no message is shown.
    if (!qrLesson->isActive() || qrLesson->isEmpty() || !qrClass->isActive() || qrClass->currentRow() < 0)
        return;
    // Checked before the call, so an unreadable ceiling never reaches the procedure.
    const auto ceiling = ScoreValue::ceilingFromText(NumericEdit1->text());
    if (!ceiling) {
        MessageDlgPersian(SC(ScoreWarning), SC(BadCeiling), mbOK, mtError);
        return;
    }
    TSqlCommand *sp = DMAnsMain->SP_CreateGrpScoreList;
    sp->setParam(SC("Ar_xYear_Ref"), LoginContext().YearId);
    sp->setParam(SC("Ar_Class_Ref"), qrClass->value(SC("Class_Id")).toInt());
    sp->setParam(SC("Ar_Azmoon_Ref"), qrAzmoonList->value(SC("Azmoon_Id")).toInt());
    sp->setParam(SC("Ar_LessonCodeAmoozesh_Ref"), currentLesson());
    // The ceiling, the date box's date and the current item (0 on a lesson node) go to the
    // procedure, which adds the class's students to the list.
    sp->setParam(SC("Ar_AzNum"), *ceiling);
    sp->setParam(SC("Ar_User_Ref"), LoginContext().UserId);
    sp->setParam(SC("Ar_DateNum"), dateBoxValue());
    sp->setParam(SC("Ar_CheckList_Ref"), currentItem());
    if (!sp->execute()) {
        MessageDlgPersian(QString(), SC("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return;
    }
    // The list is reopened without search; no students means no audit line.
    reloadList();
    if (qrScore->isEmpty()) {
        MessageDlgPersian(SC("پيام"), SC("دانش آموزي در ليست انتخاب واحد درس فوق وجود ندارد."), mbOK, mtInformation);
        return;
    }
    DMAnsMain->WriteAuditLog(SC("آماده سازي ليست نمرات :") + names("class") + SC(" - آزمون : ") + names("exam")
                             + SC(" - درس : ") + names("lesson"));
}

TFrmAnsScore::Change TFrmAnsScore::rowValues(int row) const
{
    // A snapshot of the five writable fields as the dataset holds them; typed stays empty until a
    // score is typed.
    Change c;
    c.num = qrScore->value(row, SC("Num"));
    c.azNum = qrScore->value(row, SC("AzNum"));
    c.scoreName = qrScore->value(row, SC("ScoreName"));
    c.dateNum = qrScore->value(row, SC("DateNum"));
    c.description = qrScore->value(row, SC("Description"));
    return c;
}

// One row's update with its audit line; the caller holds the transaction.
bool TFrmAnsScore::writeRow(int row, const Change &c, bool withAudit)
{
    // Every field of the Change is written, not only the changed one, and DateSabt is always the
    // window's opening time.
    QSqlQuery q;
    q.prepare(SC("UPDATE Ans_Score SET Num = ?, AzNum = ?, User_Ref = ?, DateNum = ?, DateSabt = ?, ScoreName = ?,"
                " CheckList_Ref = ?, Description = ? WHERE Score_Id = ?"));
    q.addBindValue(c.num.isNull() ? nullDouble() : QVariant(c.num.toDouble()));
    q.addBindValue(c.azNum.isNull() ? nullDouble() : QVariant(c.azNum.toDouble()));
    q.addBindValue(LoginContext().UserId);
    q.addBindValue(c.dateNum.isNull() ? QVariant(QMetaType::fromType<QDateTime>()) : c.dateNum);
    q.addBindValue(m_openTime);
    q.addBindValue(c.scoreName.isNull() ? QVariant(QMetaType::fromType<QString>()) : c.scoreName);
    const int item = qrScore->value(row, SC("CheckList_Ref")).toInt();
    // The row's item is kept only in a descriptive list with a non-zero item; otherwise
    // CheckList_Ref is written as NULL.
    q.addBindValue(m_descriptive && item ? QVariant(item) : QVariant(QMetaType::fromType<int>()));
    q.addBindValue(c.description.isNull() ? QVariant(QMetaType::fromType<QString>()) : c.description);
    q.addBindValue(qrScore->value(row, SC("Score_Id")).toInt());
    // Exactly one row must change, so a row deleted elsewhere since the list opened fails the
    // write.
    if (!q.exec() || q.numRowsAffected() != 1)
        return false;
    if (withAudit)
        DMAnsMain->WriteAuditLog(SC("ورود نمره  (") + c.typed + SC(")") + SC(" براي ")
                                 + qrScore->value(row, SC("Name")).toString().trimmed() + SC(" ")
                                 + qrScore->value(row, SC("Family")).toString().trimmed() + SC(" - كلاس : ")
                                 + names("class") + SC(" ") + SC(" - درس :") + names("lesson"));
    return true;
}

bool TFrmAnsScore::PostScore(int row, const QString &field, const QVariant &typed)
{
    // Rows out of range and locked rows are refused without a message.
    if (row < 0 || row >= qrScore->rowCount())
        return false;
    if (IsRowLocked(row))
        return false;
    Change c = rowValues(row);
    const QString f = field.toLower();
    static const QStringList writable{SC("num"), SC("aznum"), SC("scorename"), SC("datenum"), SC("description")};
    // Fields are compared in lower case, and anything else is refused.
    if (!writable.contains(f))
        return false;
    if (f == SC("num")) {
        const QString text = typed.toString();
        // cutTypedScore reads the typed text; a missing ceiling counts as 20 for this check. An
        // empty value is checked as 0 and stored as NULL.
        const ScoreValue::TypedScore cut = ScoreValue::cutTypedScore(text);
        const double azNum = c.azNum.isNull() ? 20 : c.azNum.toDouble();
        if (!cut.ok || (numericList() && !ScoreValue::acceptsScore(cut.value.value_or(0), azNum))) {
            MessageDlgPersian(SC(ScoreWarning), SC(ScoreError), mbOK, mtError);
            return false;
        }
        c.num = cut.value ? QVariant(*cut.value) : nullDouble();
        // The typed text goes only into the audit line, and only in numeric lists.
        c.typed = m_descriptive ? QString() : text.trimmed();
    } else if (f == SC("aznum")) {
        // A ceiling that ceilingFromText cannot read is refused with the BadCeiling message.
        const auto ceiling = ScoreValue::ceilingFromText(typed.toString());
        if (!ceiling) {
            MessageDlgPersian(SC(ScoreWarning), SC(BadCeiling), mbOK, mtError);
            return false;
        }
        c.azNum = *ceiling;
    } else if (f == SC("scorename")) {
        // A blank level is stored as a typed NULL so the column is cleared.
        c.scoreName = typed.toString().trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : typed;
    } else if (f == SC("description")) {
        c.description = typed.toString();
    }
    // A write stamps the date box's date, unless the row's own date was typed
    // in the grid: that date is kept until the row is next written with it.
    const int scoreId = qrScore->value(row, SC("Score_Id")).toInt();
    if (f == SC("datenum")) {
        // Text from the line edit or the picker is parsed as Jalali; any other variant is taken as
        // a date and time.
        const QDateTime day = typed.typeId() == QMetaType::QString ? JalaliStrToDate(typed.toString()) : typed.toDateTime();
        if (!day.isValid()) {
            MessageDlgPersian(SC(ScoreWarning), SC("تاريخ امتحان صحيح نمي باشد"), mbOK, mtError);
            return false;
        }
        c.dateNum = day;
    } else if (scoreId != m_dateTypedId) {
        c.dateNum = dateBoxValue();
    }
    // A new ceiling must still hold the row's score.
    if (numericList() && !c.num.isNull() && !ScoreValue::acceptsScore(c.num.toDouble(), c.azNum.toDouble())) {
        MessageDlgPersian(SC(ScoreWarning), SC(ScoreError), mbOK, mtError);
        return false;
    }

    QSqlDatabase db = QSqlDatabase::database();
    // The update and its audit line share one transaction; any failed step rolls both back and
    // shows ScoreError.
    if (!db.transaction() || !writeRow(row, c, true) || !db.commit()) {
        db.rollback();
        MessageDlgPersian(SC(ScoreWarning), SC(ScoreError), mbOK, mtError);
        return false;
    }
    // The stored values are copied into the dataset row so the grid shows them without reopening,
    // and the current row is put back so the cursor does not jump.
    const int keep = qrScore->currentRow();
    qrScore->setCurrentRow(row);
    qrScore->setValue(SC("Num"), c.num);
    qrScore->setValue(SC("AzNum"), c.azNum);
    qrScore->setValue(SC("ScoreName"), c.scoreName);
    qrScore->setValue(SC("DateNum"), c.dateNum);
    qrScore->setValue(SC("DateSabt"), m_openTime);
    qrScore->setValue(SC("Description"), c.description);
    qrScore->post();
    qrScore->setCurrentRow(keep);
    // Only a date write marks the row; any other write clears the mark, whichever row it touched.
    m_dateTypedId = f == SC("datenum") ? scoreId : 0;
    return true;
}

// Every row is checked before anything is written: a refused row leaves the
// whole list as it was.
bool TFrmAnsScore::applyToAll(const QString &field, const QVariant &value, const QString &auditLine)
{
    // An inactive or empty list changes nothing.
    if (!qrScore->isActive() || qrScore->isEmpty())
        return false;
    const QString f = field.toLower();
    QList<Change> changes;
    for (int r = 0; r < qrScore->rowCount(); ++r) {
        // One locked row stops the whole change and names that student.
        if (IsRowLocked(r)) {
            MessageDlgPersian(SC(ScoreWarning), SC(LockedRow).arg(qrScore->value(r, SC("Family")).toString().trimmed()),
                              mbOK, mtWarning);
            return false;
        }
        Change c = rowValues(r);
        if (f == SC("num")) {
            c.num = value;
            // The audit text is the value's score text, since nothing was typed per row.
            c.typed = value.isNull() ? QString() : ScoreValue::scoreText(value.toDouble());
        } else if (f == SC("aznum")) {
            c.azNum = value;
        } else if (f == SC("scorename")) {
            c.scoreName = value;
        } else if (f == SC("description")) {
            c.description = value;
        }
        // The date rule is the same as in PostScore: a row with a typed date keeps it, all others
        // get the date box's date.
        if (f == SC("datenum"))
            c.dateNum = value;
        else if (qrScore->value(r, SC("Score_Id")).toInt() != m_dateTypedId)
            c.dateNum = dateBoxValue();
        // One row whose score fails acceptsScore against its new ceiling stops everything before
        // any write.
        if (numericList() && !c.num.isNull() && !ScoreValue::acceptsScore(c.num.toDouble(), c.azNum.toDouble())) {
            MessageDlgPersian(SC(ScoreWarning), SC(ScoreError), mbOK, mtError);
            return false;
        }
        changes << c;
    }
    // All rows in one statement and all audit lines in another, so a list
    // of forty is written in a few round trips.
    QJsonArray rows;
    // The lines are written as one JSON array; the header line, when given, comes first.
    QJsonArray lines;
    if (!auditLine.isEmpty())
        lines << auditLine.trimmed();
    for (int r = 0; r < changes.size(); ++r) {
        const Change &c = changes[r];
        // changes was built in row order, so index r is still dataset row r.
        const int item = qrScore->value(r, SC("CheckList_Ref")).toInt();
        QJsonObject o;
        o[SC("id")] = qrScore->value(r, SC("Score_Id")).toInt();
        o[SC("num")] = c.num.isNull() ? QJsonValue() : QJsonValue(c.num.toDouble());
        o[SC("aznum")] = c.azNum.isNull() ? QJsonValue() : QJsonValue(c.azNum.toDouble());
        // Each object's keys match the recordset columns below; NULL fields become JSON null and
        // dates become ISO text with milliseconds.
        o[SC("datenum")] = c.dateNum.isNull() ? QJsonValue()
                                              : QJsonValue(c.dateNum.toDateTime().toString(SC("yyyy-MM-ddTHH:mm:ss.zzz")));
        o[SC("scorename")] = c.scoreName.isNull() ? QJsonValue() : QJsonValue(c.scoreName.toString());
        o[SC("item")] = m_descriptive && item ? QJsonValue(item) : QJsonValue();
        o[SC("descr")] = c.description.isNull() ? QJsonValue() : QJsonValue(c.description.toString());
        rows << o;
        lines << QString(SC("ورود نمره  (") + c.typed + SC(")") + SC(" براي ")
                  + qrScore->value(r, SC("Name")).toString().trimmed() + SC(" ")
                  + qrScore->value(r, SC("Family")).toString().trimmed() + SC(" - كلاس : ") + names("class") + SC(" ")
                  + SC(" - درس :") + names("lesson")).trimmed();
    }
    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    if (ok) {
        QSqlQuery q;
        // One UPDATE joins Ans_Score to the JSON rows by Score_Id, so a list of forty rows is one
        // statement.
        q.prepare(SC("UPDATE Ans_Score s SET Num = v.num, AzNum = v.aznum, User_Ref = ?, DateNum = v.datenum,"
                     " DateSabt = ?, ScoreName = v.scorename, CheckList_Ref = v.item, Description = v.descr"
                     "  FROM json_to_recordset(?::json) AS v(id integer, num double precision, aznum double precision,"
                     "       datenum timestamp, scorename varchar, item integer, descr varchar)"
                     " WHERE s.Score_Id = v.id"));
        q.addBindValue(LoginContext().UserId);
        q.addBindValue(m_openTime);
        q.addBindValue(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
        // Every row must be hit: with 40 rows and one deleted elsewhere, 39 rows change and the
        // whole change rolls back.
        ok = q.exec() && q.numRowsAffected() == changes.size();
    }
    if (ok) {
        // The audit lines never fail the change they describe.
        const TLoginContext &ctx = LoginContext();
        QSqlQuery log;
        log.exec(SC("SAVEPOINT score_audit"));
        // One INSERT adds every line in array order; StationCode goes to the Ip column and texts
        // are cut to the column widths. A failure rolls back only to the savepoint, so the
        // transaction can still commit.
        log.prepare(SC("INSERT INTO Ans_Log (User_Ref, LogDate, Ip, StationName, xDescLOg, LogType)"
                       " SELECT ?, clock_timestamp()::timestamp(3), left(?, 50), left(?, 50), left(t, 300), left(?, 50)"
                       "   FROM json_array_elements_text(?::json) WITH ORDINALITY AS l(t, n) ORDER BY n"));
        log.addBindValue(ctx.UserId);
        log.addBindValue(ctx.StationCode);
        log.addBindValue(ctx.StationName);
        log.addBindValue(ctx.ActionCaption.trimmed());
        log.addBindValue(QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Compact)));
        QSqlQuery end;
        end.exec(log.exec() ? SC("RELEASE SAVEPOINT score_audit") : SC("ROLLBACK TO SAVEPOINT score_audit"));
    }
    // A failed commit is also rolled back and reported.
    if (!ok || !db.commit()) {
        db.rollback();
        MessageDlgPersian(SC(ScoreWarning), SC(ScoreError), mbOK, mtError);
        return false;
    }
    // Every row was stamped, so no typed date is kept any longer.
    m_dateTypedId = 0;
    return true;
}

void TFrmAnsScore::BitBtn3Click()
{
    // The ceiling is checked before asking, so a bad value gets no confirmation.
    const auto ceiling = ScoreValue::ceilingFromText(NumericEdit1->text());
    if (!ceiling) {
        MessageDlgPersian(SC(ScoreWarning), SC(BadCeiling), mbOK, mtError);
        return;
    }
    if (qrScore->isEmpty()
        || MessageDlgPersian(QString(), SC("سقف نمرات تغيير نمايد ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    // The audit line takes the old ceiling from the first row only.
    const QString line = SC("تغيير سقف نمرات  - كلاس : ") + names("class") + SC(" ") + SC(" - درس :") + names("lesson")
                         + SC(" - آزمون: ") + names("exam") + SC(" از: ")
                         + ScoreValue::scoreText(qrScore->value(0, SC("AzNum")).toDouble()) + SC(" به :")
                         + NumericEdit1->text();
    applyToAll(SC("AzNum"), *ceiling, line);
    // The list is reopened with search whether or not the change was written.
    ApplyScoreSearch();
}

void TFrmAnsScore::SpeedButton4Click()
{
    // The first row's old date goes into the audit line; the date box's date goes to every row.
    if (qrScore->isEmpty()
        || MessageDlgPersian(QString(), SC("تاريخ امتحان تغيير يابد ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    const QString line = SC("تغيير تاريخ امتحان - كلاس : ") + names("class") + SC(" ") + SC(" - درس :") + names("lesson")
                         + SC(" - آزمون: ") + names("exam") + SC(" از: ")
                         + DateToJalaliStr(qrScore->value(0, SC("DateNum")).toDateTime()) + SC(" به :") + DateEdit->text();
    applyToAll(SC("DateNum"), dateBoxValue(), line);
    ApplyScoreSearch();
}

void TFrmAnsScore::N8Click()
{
    // The current row's value is copied to every row, as a level in descriptive lists and as a
    // score otherwise, with no header audit line.
    if (qrScore->isEmpty() || qrScore->currentRow() < 0
        || MessageDlgPersian(QString(), SC("آيا اطمينان داريد ؟"), mbOK | mbCancel, mtInformation) != mrOk)
        return;
    if (m_descriptive)
        applyToAll(SC("ScoreName"), qrScore->value(SC("ScoreName")), QString());
    else
        applyToAll(SC("Num"), qrScore->value(SC("Num")), QString());
    ApplyScoreSearch();
}

void TFrmAnsScore::BtnCopyDescClick()
{
    // The memo's text becomes every row's description, including empty text.
    if (qrScore->isEmpty()
        || MessageDlgPersian(QString(), SC("آيا اطمينان داريد ؟"), mbOK | mbCancel, mtInformation) != mrOk)
        return;
    applyToAll(SC("Description"), DBMemo1->toPlainText(), QString());
    ApplyScoreSearch();
}

void TFrmAnsScore::N1Click()
{
    // Deletes the current row's record by Score_Id; the list is reopened whether or not the delete
    // worked.
    if (qrScore->isEmpty() || qrScore->currentRow() < 0
        || MessageDlgPersian(QString(), SC("حذف اين دانش آموز از ليست را تاييد مي کنيد ؟"), mbOK | mbCancel,
                             mtConfirmation) != mrOk)
        return;
    QSqlQuery q;
    q.prepare(SC("DELETE FROM Ans_Score WHERE Score_Id = ?"));
    q.addBindValue(qrScore->value(SC("Score_Id")).toInt());
    if (!q.exec())
        MessageDlgPersian(QString(), SC("اشکال در حذف اطلاعات !"), mbOK, mtError);
    ApplyScoreSearch();
}

bool TFrmAnsScore::readdRows(const QList<int> &rows, bool boxCeiling)
{
    // Each row in the list gets a new record with no score for the same student, all in one
    // transaction; the loop stops at the first failure and everything rolls back.
    const auto box = ScoreValue::ceilingFromText(NumericEdit1->text());
    QSqlDatabase db = QSqlDatabase::database();
    bool ok = db.transaction();
    for (int r : rows) {
        if (!ok)
            break;
        QSqlQuery q;
        q.prepare(SC("INSERT INTO Ans_Score (Student_Ref, LessonCodeAmoozesh_Ref, Azmoon_Ref, Num, AzNum, xYear_Ref,"
                    " User_Ref, Class_Ref, DateNum, CheckList_Ref) VALUES (?, ?, ?, NULL, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(qrScore->value(r, SC("Student_Id")).toInt());
        q.addBindValue(currentLesson());
        // The exam and class come from the current rows of their queries, not from the row being
        // copied.
        q.addBindValue(qrAzmoonList->value(SC("Azmoon_Id")).toInt());
        // One student: the box's ceiling; the whole list: each row's own.
        q.addBindValue(boxCeiling && box ? *box : qrScore->value(r, SC("AzNum")).toDouble());
        q.addBindValue(LoginContext().YearId);
        q.addBindValue(LoginContext().UserId);
        q.addBindValue(qrClass->value(SC("Class_Id")).toInt());
        q.addBindValue(dateBoxValue());
        const int item = qrScore->value(r, SC("CheckList_Ref")).toInt();
        // The item rule matches writeRow: the row's item only in a descriptive list with a
        // non-zero item.
        q.addBindValue(m_descriptive && item ? QVariant(item) : QVariant(QMetaType::fromType<int>()));
        ok = q.exec();
    }
    if (!ok || !db.commit()) {
        db.rollback();
        MessageDlgPersian(QString(), SC("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return false;
    }
    return true;
}

void TFrmAnsScore::N2Click()
{
    if (qrScore->isEmpty() || qrScore->currentRow() < 0
        || MessageDlgPersian(QString(), SC("اين دانش آموز مجددا به ليست اضافه گردد ؟"), mbOK | mbCancel,
                             mtConfirmation) != mrOk)
        return;
    // The current student gets one more record, which uses the box's ceiling.
    readdRows({qrScore->currentRow()}, true);
    ApplyScoreSearch();
}

void TFrmAnsScore::N4Click()
{
    if (qrScore->isEmpty()
        || MessageDlgPersian(QString(), SC("كليه دانش آموزان مجدد به ليست اضافه شوند ؟"), mbOK | mbCancel,
                             mtConfirmation) != mrOk)
        return;
    QList<int> rows;
    // Every shown row is copied, so a list of 30 rows gains 30 rows and each student one more
    // line; each keeps its own ceiling.
    for (int r = 0; r < qrScore->rowCount(); ++r)
        rows << r;
    readdRows(rows, false);
    ApplyScoreSearch();
}

void TFrmAnsScore::BtnDeleteClick()
{
    // Needs the change right as well as confirmation.
    if (!m_mayChange
        || MessageDlgPersian(QString(), SC("حذف ليست جاري را تاييد مي كنيد ؟"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQuery q;
    // There is no item condition, so every score of this exam, lesson, year and class is deleted,
    // across all check-list items.
    q.prepare(SC("DELETE FROM Ans_Score WHERE Azmoon_Ref = ? AND LessonCodeAmoozesh_Ref = ? AND xYear_Ref = ?"
                "   AND Class_Ref = ?"));
    q.addBindValue(qrAzmoonList->value(SC("Azmoon_Id")).toInt());
    q.addBindValue(currentLesson());
    q.addBindValue(LoginContext().YearId);
    q.addBindValue(qrClass->value(SC("Class_Id")).toInt());
    // The delete and its audit line share one transaction; a failure in either rolls both back.
    bool ok = db.transaction() && q.exec();
    if (ok)
        DMAnsMain->WriteAuditLog(SC("حذف ليست نمرات كلاس ") + names("class") + SC(" - آزمون : ") + names("exam")
                                 + SC(" - درس : ") + names("lesson"));
    if (!ok || !db.commit()) {
        db.rollback();
        MessageDlgPersian(QString(), SC("اشکال در حذف اطلاعات !"), mbOK, mtError);
    }
    // The list is reopened with search in either case.
    ApplyScoreSearch();
}
