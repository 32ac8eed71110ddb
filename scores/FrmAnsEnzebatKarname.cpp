/*
 * Shows the discipline events and totals of the list's current student, either for the whole login
 * year or within an optional date range. It also prints or designs discipline cards, or exports
 * them as GIF files, for the marked students. OpenStudent queries again whenever the list scrolls
 * (connected in FormShow) or, once m_shown is set, whenever a date or the range box changes.
 * PrepareDisciplineCard builds a report from a student dataset and an event dataset that share the
 * year and range parameters; BtnPrintClick and ExportGif both go through it. The range runs from
 * the start of the From day up to, but not including, the day after the To day.
 */
#include "FrmAnsEnzebatKarname.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MemberPickList.h"
#include "MessageDlgPersian.h"
#include "RecordsPrinting.h"
#include "Report.h"
#include "ReportDataSource.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

// When set, FolderPicker replaces the folder dialog in PickFolder; an empty result counts as a
// cancel.
std::function<QString()> TFrmAnsEnzebatKarname::FolderPicker;

namespace {
// The same warning is used by printing and by export.
const char *const NoStudentText = "دانش آموز انتخاب نشده است";

// The marked students with their card totals; each student's events come
// from the events dataset through the band's link.
QStringList studentSql(const QString &ids)
{
    return {QStringLiteral("SELECT v.*, t.SumManfi, t.SumMosbat, t.Moadel, t.Tashvigh"),
            QStringLiteral("FROM vwStudentList v"),
            QStringLiteral("CROSS JOIN LATERAL Ans_EnzebatTotals(v.Student_Id, :Ar_xYear_Ref, :Ar_DateAz, :Ar_DateTa) t"),
            QStringLiteral("WHERE v.Student_Id IN ") + ids,
            QStringLiteral("ORDER BY v.Family, v.Name")};
}
QStringList eventSql(const QString &students)
{
    return {QStringLiteral("SELECT se.StdEnzebat_Id, se.Student_Ref, e.xDesc AS EnzName, se.Enz_Ref, se.xDate, se.xDesc,"),
            QStringLiteral("       e.NumEghmaz, e.Type,"),
            QStringLiteral("       CASE WHEN e.Type = 0 THEN -e.Score END AS ScoreManfi,"),
            QStringLiteral("       CASE WHEN e.Type = 1 THEN e.Score END AS ScoreMosbat"),
            QStringLiteral("FROM Ans_StdEnzebat se JOIN Ans_Enzebat e ON e.Enz_Id = se.Enz_Ref"),
            QStringLiteral("WHERE se.Student_Ref IN ") + students + QStringLiteral(" AND se.xYear_Ref = :Ar_xYear_Ref"),
            QStringLiteral("  AND (CAST(:Ar_DateAz AS timestamp) IS NULL OR (se.xDate >= :Ar_DateAz AND se.xDate < :Ar_DateTa))"),
            QStringLiteral("ORDER BY se.xDate, se.StdEnzebat_Id")};
}
QString idList(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    // For example, {3, 7} gives "(3,7)". Callers never pass an empty list: OpenStudent passes one
    // id and PrepareDisciplineCard returns early on empty.
    return QStringLiteral("(") + parts.join(u',') + QStringLiteral(")");
}
QString number(const QVariant &v)
{
    // A null shows as blank. Up to 6 significant digits are kept, so 12.5 stays "12.5" and 1234567
    // becomes "1.23457e+06".
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 6);
}
}

TFrmAnsEnzebatKarname::TFrmAnsEnzebatKarname(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(QStringLiteral("FrmAnsEnzebatKarname"));
    setWindowTitle(QStringLiteral("كارنامه انضباطي الكترونيك"));
    HelpPage = QStringLiteral("Enzebat_Karnameh.html");
    resize(1050, 640);
    auto *client = new QVBoxLayout(ClientPanel);
    auto *range = new QHBoxLayout;
    lbDate = new QCheckBox(QStringLiteral("از تاريخ"), ClientPanel);
    lbDate->setObjectName(QStringLiteral("lbDate"));
    range->addWidget(lbDate);
    auto dateBox = [&](TDateEdit *&edit, const QString &name) {
        edit = new TDateEdit(ClientPanel);
        edit->setObjectName(name);
        // Both dates start at today, with any U+200F mark removed from the Jalali text.
        edit->SetDateText(DateToJalaliStr(QDate::currentDate()).remove(QChar(0x200F)));
        range->addWidget(edit);
        auto *pick = new QPushButton(QStringLiteral("..."), ClientPanel);
        pick->setFixedWidth(28);
        range->addWidget(pick);
        connect(pick, &QPushButton::clicked, this, [edit] { PickDateForEdit(edit); });
        // Before m_shown is set, date changes do not query.
        connect(edit, &TDateEdit::changed, this, [this] {
            if (m_shown)
                OpenStudent();
        });
    };
    dateBox(EdtDateAz, QStringLiteral("EdtDateAz"));
    range->addWidget(new QLabel(QStringLiteral("تا تاريخ :"), ClientPanel));
    dateBox(EdtDateTa, QStringLiteral("EdtDateTa"));
    range->addStretch(1);
    client->addLayout(range);
    connect(lbDate, &QCheckBox::toggled, this, [this] {
        if (m_shown)
            OpenStudent();
    });

    qrEnzebat = new TDataSet(this);
    auto *model = new TDataSetModel(qrEnzebat, this);
    model->setColumns({QStringLiteral("xDate"), QStringLiteral("EnzName"), QStringLiteral("ScoreManfi"),
                       QStringLiteral("ScoreMosbat")},
                      {QStringLiteral("تاريخ"), QStringLiteral("عملكرد"), QStringLiteral("منفي"), QStringLiteral("مثبت")});
    model->setReadOnly(true);
    model->setFormatter(QStringLiteral("xDate"), [](const QVariant &v) -> QVariant {
        // Event dates are shown in Jalali form.
        return v.isNull() ? QVariant() : QVariant(DateToJalaliStr(v.toDateTime()));
    });
    DBGridEnz = new QTableView(ClientPanel);
    DBGridEnz->setModel(model);
    DBGridEnz->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEnz->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEnz->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    model->attachView(DBGridEnz);
    client->addWidget(DBGridEnz, 1);

    auto *totals = new QHBoxLayout;
    auto box = [&](QLineEdit *&e, const QString &caption) {
        totals->addWidget(new QLabel(caption, ClientPanel));
        e = new QLineEdit(ClientPanel);
        e->setReadOnly(true);
        e->setMaximumWidth(70);
        totals->addWidget(e);
    };
    box(EdtManfi, QStringLiteral("كسر امتياز"));
    box(EdtMosbat, QStringLiteral("مثبت"));
    box(EdtMoadel, QStringLiteral("معدل"));
    box(EdtTashvigh, QStringLiteral("تشويق"));
    totals->addStretch(1);
    client->addLayout(totals);

    cbDesc = new QCheckBox(QStringLiteral("ملاحظات قابل چاپ"), ClientPanel);
    cbDesc->setChecked(true);
    client->addWidget(cbDesc);
    mDesc = new QPlainTextEdit(ClientPanel);
    mDesc->setMaximumHeight(60);
    client->addWidget(mDesc);

    auto *buttons = new QHBoxLayout;
    BtnPrint = new QPushButton(QStringLiteral("چاپ كارنامه"), ClientPanel);
    BtnEdit = new QPushButton(QStringLiteral("ويرايش..."), ClientPanel);
    // Only an admin can open the report designer.
    BtnEdit->setEnabled(LoginContext().IsAdmin != 0);
    BitBtn3 = new QPushButton(QStringLiteral("تبديل به ..."), ClientPanel);
    EdtPath = new QLineEdit(ClientPanel);
    EdtPath->setObjectName(QStringLiteral("EdtPath"));
    EdtPath->setReadOnly(true);
    EdtPath->setLayoutDirection(Qt::LeftToRight);
    auto *pickPath = new QPushButton(QStringLiteral("..."), ClientPanel);
    pickPath->setFixedWidth(28);
    for (QWidget *w : {static_cast<QWidget *>(BtnPrint), static_cast<QWidget *>(BtnEdit), static_cast<QWidget *>(BitBtn3)})
        buttons->addWidget(w);
    buttons->addWidget(EdtPath, 1);
    buttons->addWidget(pickPath);
    client->addLayout(buttons);

    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(false); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { BtnPrintClick(true); });
    connect(pickPath, &QPushButton::clicked, this, &TFrmAnsEnzebatKarname::PickFolder);
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        QAction *gif = menu.addAction(QStringLiteral("Gif ..."));
        if (menu.exec(QCursor::pos()) == gif)
            ExportGif();
    });
}

void TFrmAnsEnzebatKarname::FormShow()
{
    TFrmListStd::FormShow();
    if (TDataSet *list = listQuery())
        connect(list, &TDataSet::afterScroll, this, &TFrmAnsEnzebatKarname::OpenStudent, Qt::UniqueConnection);
    OpenStudent();
}

bool TFrmAnsEnzebatKarname::ranged() const
{
    // The range applies only when the box is checked and both dates are valid; otherwise both
    // bounds are null.
    return lbDate->isChecked() && EdtDateAz->dateValue().isValid() && EdtDateTa->dateValue().isValid();
}
QVariant TFrmAnsEnzebatKarname::rangeStart() const
{
    // A typed null QDateTime is bound as a null timestamp, which switches the range test off.
    return ranged() ? QVariant(EdtDateAz->dateValue().date().startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime));
}
QVariant TFrmAnsEnzebatKarname::rangeEnd() const
{
    // One day is added so events at any time on the To day are included.
    return ranged() ? QVariant(EdtDateTa->dateValue().date().addDays(1).startOfDay())
                    : QVariant(QMetaType(QMetaType::QDateTime));
}

void TFrmAnsEnzebatKarname::OpenStudent()
{
    TDataSet *list = listQuery();
    // With no list or no current row, both queries run with id 0.
    const int id = list && list->isActive() && list->currentRow() >= 0 ? list->value(QStringLiteral("Student_Id")).toInt() : 0;
    // The dataset is closed before its SQL and parameters change.
    qrEnzebat->close();
    qrEnzebat->setSql(eventSql(idList({id})));
    qrEnzebat->setParam(QStringLiteral("Ar_xYear_Ref"), LoginContext().YearId);
    qrEnzebat->setParam(QStringLiteral("Ar_DateAz"), rangeStart());
    qrEnzebat->setParam(QStringLiteral("Ar_DateTa"), rangeEnd());
    qrEnzebat->open();
    QSqlQuery q;
    q.prepare(QStringLiteral("SELECT SumManfi, SumMosbat, Moadel, Tashvigh FROM Ans_EnzebatTotals(?, ?, ?, ?)"));
    q.addBindValue(id);
    q.addBindValue(LoginContext().YearId);
    q.addBindValue(rangeStart());
    q.addBindValue(rangeEnd());
    // If the totals query fails or returns no row, all four boxes are blanked.
    const bool ok = q.exec() && q.next();
    EdtManfi->setText(ok ? number(q.value(0)) : QString());
    EdtMosbat->setText(ok ? number(q.value(1)) : QString());
    EdtMoadel->setText(ok ? number(q.value(2)) : QString());
    EdtTashvigh->setText(ok ? number(q.value(3)) : QString());
}

bool TFrmAnsEnzebatKarname::PrepareDisciplineCard(const QList<int> &ids, TReport &report)
{
    if (ids.isEmpty())
        return false;
    // Both datasets are parented to the report, so they are freed with it.
    auto *students = new TDataSet(&report);
    students->setSql(studentSql(idList(ids)));
    auto *events = new TDataSet(&report);
    events->setSql(eventSql(idList(ids)));
    for (TDataSet *ds : {students, events}) {
        ds->setParam(QStringLiteral("Ar_xYear_Ref"), LoginContext().YearId);
        ds->setParam(QStringLiteral("Ar_DateAz"), rangeStart());
        ds->setParam(QStringLiteral("Ar_DateTa"), rangeEnd());
        // The first dataset that fails to open stops the preparation with its error.
        if (!ds->open()) {
            MessageDlgPersian(QStringLiteral("خطا"), ds->lastError(), mbOK, mtError);
            return false;
        }
    }
    if (!report.loadTemplate(QStringLiteral("KarnameEnzebati"))) {
        MessageDlgPersian(QStringLiteral("خطا"), report.lastError(), mbOK, mtError);
        return false;
    }
    report.addDataset(QStringLiteral("FrxStudent"), students);
    report.addDataset(QStringLiteral("FrxTotal"), students);   // the totals are columns of the student rows
    report.addDataset(QStringLiteral("FrxReport"), events);
    report.addDataset(QStringLiteral("FrxCenter"), CurrentSchoolData());
    report.setText(QStringLiteral("mDate"), ServerDateText());
    report.setText(QStringLiteral("mDesc"), QStringLiteral("كارنامه انضباط الكترونيكي"));
    report.setText(QStringLiteral("MemoDesc"), mDesc->toPlainText());
    report.setVisible(QStringLiteral("MemoDesc"), cbDesc->isChecked());
    FillEmblem(&report, QStringLiteral("ImageArm"));
    TReport *r = &report;
    // Before each student record the photo is loaded by that student's Code; records of other
    // datasets are ignored.
    connect(&report, &TReport::beforeRecord, &report, [r, students](const QString &dataset) {
        if (dataset.compare(QLatin1String("FrxStudent"), Qt::CaseInsensitive) == 0)
            FillMemberPhoto(r, QStringLiteral("ImageSt"), students->value(QStringLiteral("Code")));
    });
    return true;
}

void TFrmAnsEnzebatKarname::BtnPrintClick(bool design)
{
    const QList<int> ids = MarkedIds();
    if (ids.isEmpty() && !design) {
        MessageDlgPersian(QString(), QString::fromUtf8(NoStudentText), mbOK, mtWarning);
        return;
    }
    TReport report;
    // In design mode with nothing marked, {0} is used so the template still opens with a student
    // dataset.
    if (!PrepareDisciplineCard(ids.isEmpty() ? QList<int>{0} : ids, report))
        return;
    // Marks are cleared only after the report has been prepared.
    gridModel()->clearMarks();
    ShowOrDesignReport(&report, this, design, true);
}

void TFrmAnsEnzebatKarname::PickFolder()
{
    const QString folder = FolderPicker ? FolderPicker()
                                        : QFileDialog::getExistingDirectory(this, QStringLiteral("Choose a Folder"),
                                                                            EdtPath->text());
    // A cancelled picker keeps the folder there was.
    if (!folder.isEmpty())
        EdtPath->setText(QDir::toNativeSeparators(folder));
}

int TFrmAnsEnzebatKarname::ExportGif()
{
    const QList<int> ids = MarkedIds();
    if (ids.isEmpty()) {
        MessageDlgPersian(QString(), QString::fromUtf8(NoStudentText), mbOK, mtWarning);
        return 0;
    }
    // With no folder set, the user is asked for one; cancelling leaves it empty and the export
    // returns 0.
    if (EdtPath->text().trimmed().isEmpty())
        PickFolder();
    const QString folder = QDir::fromNativeSeparators(EdtPath->text().trimmed());
    if (folder.isEmpty())
        return 0;   // no folder: nothing to write into
    // Students without events in the range get no picture.
    QList<int> withEvents;
    for (int id : ids) {
        QSqlQuery q;
        // This repeats the event range test with positional placeholders, so the range start is
        // bound twice, once for the null check and once for the comparison.
        q.prepare(QStringLiteral("SELECT 1 FROM Ans_StdEnzebat WHERE Student_Ref = ? AND xYear_Ref = ? "
                                 "AND (CAST(? AS timestamp) IS NULL OR (xDate >= ? AND xDate < ?)) LIMIT 1"));
        q.addBindValue(id);
        q.addBindValue(LoginContext().YearId);
        q.addBindValue(rangeStart());
        q.addBindValue(rangeStart());
        q.addBindValue(rangeEnd());
        if (q.exec() && q.next())
            withEvents << id;
    }
    gridModel()->clearMarks();
    TKvpBusy busy(this);
    busy.setAnimationFile(QStringLiteral("DataLR.avi"));
    busy.setMessage1(QStringLiteral("در حال تبديل کارنامه ...\r\n"));
    busy.setOptions(TKvpBusy::abdShowAVI | TKvpBusy::abdShowMessage1 | TKvpBusy::abdShowMessage2 | TKvpBusy::abdShowProgress);
    busy.setProgressMin(0);
    // The maximum is at least 1 so the progress bar never has an empty range.
    busy.setProgressMax(qMax(1, int(withEvents.size())));
    busy.setProgressStep(1);
    busy.show();
    int written = 0;
    QStringList failed;
    for (int id : withEvents) {
        TReport report;
        // A failed preparation ends the loop; the remaining students are neither written nor
        // listed as failed.
        if (!PrepareDisciplineCard({id}, report))
            break;
        TReportDataSource *student = report.dataset(QStringLiteral("FrxStudent"));
        // Each report holds one student, so row 0 is that student.
        student->setCurrentRow(0);
        const QString code = MemberCodeText(student->value(student->fieldIndex(QStringLiteral("Code"))));
        busy.setMessage2(student->value(student->fieldIndex(QStringLiteral("Name"))).toString().trimmed() + u' '
                         + student->value(student->fieldIndex(QStringLiteral("Family"))).toString().trimmed());
        busy.stepProgress();
        // Pending events are processed without user input so the busy window repaints during the
        // loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Each file is named after the member code, so two students with the same code write to
        // the same file.
        const QString file = QDir(folder).filePath(code + QStringLiteral(".gif"));
        if (report.exportImage(file, QStringLiteral("gif"), true))
            ++written;
        else
            failed << file;
    }
    busy.close();
    if (!failed.isEmpty())
        MessageDlgPersian(QStringLiteral("خطا"), QStringLiteral("اين فايلها نوشته نشد :\n") + failed.join(u'\n'), mbOK,
                          mtError);
    else
        MessageDlgPersian(QString(), QStringLiteral("عمليات انتقال با موفقيت اتمام يافت"), mbOK, mtInformation);
    // The success message also appears when no marked student had events and nothing was written;
    // the return value is the number of files written.
    return written;
}
