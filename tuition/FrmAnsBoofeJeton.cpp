/*
 * Builds the meal-token window on top of the student list form. An upper panel takes a date range
 * and seven day-off boxes, and below it a grid lists the tokens of the list's current student for
 * the login year, with used tokens shaded. Scrolling or reopening the student list reloads the
 * grid once the form is shown. The issue button sends every marked student to the database
 * function in batches and falls back to one call per student for a failed batch. It then clears
 * the marks and reloads the grid.
 */
#include "FrmAnsBoofeJeton.h"

#include "AnsMainDM.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "KvpBusy.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "SqlCommand.h"
#include "SysUtil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString jetonText(const char *text) { return QString::fromUtf8(text); }

// Used tokens in red, the others white; the text black.
class TJetonModel : public TDataSetModel
{
public:
    using TDataSetModel::TDataSetModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A row counts as used when GetJetonDate is non-null, and gets the light red background
        // 255,217,215; unused rows stay white.
        if (role == Qt::BackgroundRole)
            return dataSet()->value(index.row(), QStringLiteral("GetJetonDate")).isNull() ? QColor(Qt::white)
                                                                                         : QColor(255, 217, 215);
        // Text is forced black so it stays readable on both backgrounds, whatever the style.
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        return TDataSetModel::data(index, role);
    }
};
}

TFrmAnsBoofeJeton::TFrmAnsBoofeJeton(QWidget *parent)
    : TFrmListStd(parent)
{
    setObjectName(jetonText("FrmAnsBoofeJeton"));
    setWindowTitle(jetonText("تعريف ژتون غذا"));
    resize(1000, 600);

    auto *group = new QGroupBox(jetonText("تعيين ژتون"), ClientPanel);
    auto *form = new QFormLayout;
    DateAz = new TDateEdit(group);
    DateAz->setObjectName(jetonText("DateAz"));
    DateTa = new TDateEdit(group);
    DateTa->setObjectName(jetonText("DateTa"));
    form->addRow(jetonText("از تاريخ :"), DateAz);
    form->addRow(jetonText("تا تاريخ :"), DateTa);
    auto *days = new QGroupBox(jetonText("تعطيلات"), group);
    auto *dh = new QHBoxLayout(days);
    const char *const names[] = {"شنبه", "1شنبه", "2شنبه", "3شنبه", "4شنبه", "5 شنبه", "جمعه"};
    for (int i = 0; i < 7; ++i) {
        auto *tick = new QCheckBox(jetonText(names[i]), days);
        tick->setObjectName(QStringLiteral("DayOff%1").arg(i));
        // Only the last two boxes start ticked, so by default those two weekdays are skipped.
        tick->setChecked(i >= 5);
        DayOff << tick;
        dh->addWidget(tick);
    }
    BtnJeton = new QPushButton(jetonText("ثبت ژتون"), group);
    BtnJeton->setObjectName(jetonText("BtnJeton"));
    BtnJeton->setAutoDefault(false);
    auto *gv = new QVBoxLayout(group);
    gv->addLayout(form);
    gv->addWidget(days);
    gv->addWidget(BtnJeton, 0, Qt::AlignLeft);

    qrJeton = new TDataSet(this);
    qrJeton->setObjectName(jetonText("qrJeton"));
    qrJeton->setSql({jetonText("Select Jeton_Id, JetonDate, GetJetonDate, Jeton_DayName(JetonDate) AS Rooz"),
                     jetonText("  From Ans_Jeton Where Student_Id = :Ar_Student_Ref AND XYear_Id = :Ar_xYear_Ref"),
                     jetonText(" Order By JetonDate")});
    connect(qrJeton, &TDataSet::beforeOpen, this, [this] {
        const TDataSet *list = listQuery();
        // With the list closed or no row current, the token grid opens for student 0.
        const bool has = list && list->isActive() && list->currentRow() >= 0;
        qrJeton->setParam(jetonText("Ar_Student_Ref"), has ? list->value(jetonText("Student_Id")).toInt() : 0);
        qrJeton->setParam(jetonText("Ar_xYear_Ref"), LoginContext().YearId);
    });
    auto *model = new TJetonModel(qrJeton, this);
    model->setReadOnly(true);
    model->setColumns({jetonText("Rooz"), jetonText("JetonDate"), jetonText("GetJetonDate")},
                      {jetonText("روز هفته"), jetonText("تاريخ فيش"), jetonText("زمان استفاده")});
    for (const char *f : {"JetonDate", "GetJetonDate"})
        model->setFormatter(jetonText(f), [](const QVariant &v) -> QVariant { return DateToJalaliStr(v.toDateTime()); });
    GridJeton = new QTableView(ClientPanel);
    GridJeton->setObjectName(jetonText("GridJeton"));
    GridJeton->setModel(model);
    model->attachView(GridJeton);
    GridJeton->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridJeton->horizontalHeader()->setStretchLastSection(true);
    GridJeton->verticalHeader()->hide();

    auto *v = new QVBoxLayout(ClientPanel);
    v->addWidget(group);
    v->addWidget(GridJeton, 1);

    connect(BtnJeton, &QPushButton::clicked, this, &TFrmAnsBoofeJeton::BtnJetonClick);
    // The list query may be absent, so the reload signals are wired only when it exists. The
    // m_shown check keeps them from opening the token query before the form is shown.
    if (listQuery()) {
        connect(listQuery(), &TDataSet::afterScroll, this, [this] {
            if (m_shown)
                RefreshTokens();
        });
        connect(listQuery(), &TDataSet::afterOpen, this, [this] {
            if (m_shown)
                RefreshTokens();
        });
    }
}

void TFrmAnsBoofeJeton::FormShow()
{
    // The local clock is the fallback. The server's date replaces it when the main module exists
    // and returns a non-null date.
    QString today = DateToJalaliStr(QDateTime::currentDateTime());
    if (DMMain) {
        const QDateTime server = DMMain->GetServerDate();
        if (!server.isNull())
            today = DateToJalaliStr(server);
    }
    // The right-to-left mark is stripped before the text goes into the date edits.
    today.remove(RightToLeftMark);
    DateAz->setText(today);
    DateTa->setText(today);
    // The base form runs first, so the student list is in place before the grid reads its current
    // row.
    TFrmListStd::FormShow();
    RefreshTokens();
}

void TFrmAnsBoofeJeton::FormClose()
{
    qrJeton->close();
    TFrmListStd::FormClose();
}

void TFrmAnsBoofeJeton::RefreshTokens()
{
    qrJeton->close();
    qrJeton->open();
}

void TFrmAnsBoofeJeton::BtnJetonClick()
{
    const QList<int> students = MarkedIds();
    if (students.isEmpty()) {
        MessageDlgPersian(QString(), jetonText("دانش اموزي انتخاب نشده است !"), mbOK, mtWarning);
        return;
    }
    bool okAz = false, okTa = false;
    const QDateTime from = JalaliStrToDate(DateAz->text(), &okAz);
    const QDateTime to = JalaliStrToDate(DateTa->text(), &okTa);
    // A date that fails to parse, or parses as the zero date, stops the action before any call to
    // the database.
    if (!okAz || !okTa || IsZeroDate(from) || IsZeroDate(to)) {
        MessageDlgPersian(QString(), jetonText("تاريخ وارد شده صحيح نيست."), mbOK, mtError);
        return;
    }
    // These parameters are set once for the one-at-a-time fallback; only studentid changes per
    // call.
    TSqlCommand *sp = DMAnsMain->sp_CreateJeton;
    const char *const dayParams[] = {"shanbe", "shanbe1", "shanbe2", "shanbe3", "shanbe4", "shanbe5", "jome"};
    sp->setParam(jetonText("dateaz"), from);
    sp->setParam(jetonText("dateta"), to);
    sp->setParam(jetonText("yearid"), LoginContext().YearId);
    for (int i = 0; i < 7; ++i)
        sp->setParam(jetonText(dayParams[i]), DayOff[i]->isChecked() ? 1 : 0);

    // Students go to the database a batch at a time; a batch the database
    // refuses is issued again one student at a time, so only the refused
    // students are left without tokens and are counted.
    QSqlQuery batch;
    // The ten placeholders inside sp_CreateJeton take from, to, year and the seven day flags in
    // that order, and the last one takes the student ids as an array. That makes eleven values
    // bound for each batch.
    batch.prepare(jetonText("SELECT count(sp_CreateJeton(s, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"
                            "  FROM unnest(CAST(? AS integer[])) AS s"));
    int failed = 0;
    {
        TKvpBusy busy(this);
        busy.setAnimationFile(jetonText("DataLR.avi"));
        busy.setMessage1(jetonText("لطفا شکيبا باشيد ..."));
        busy.setMinDuration(500);
        busy.setProgressMin(0);
        busy.setProgressMax(int(students.size()));
        busy.setProgressPosition(0);
        busy.show();
        // For example, 600 students make batches of 250, 250 and 100, and the progress bar reaches
        // 250, 500 and 600.
        const int size = 250;
        for (int start = 0; start < students.size(); start += size) {
            const QList<int> part = students.mid(start, size);
            QStringList ids;
            for (int id : part)
                ids << QString::number(id);
            batch.addBindValue(from);
            batch.addBindValue(to);
            batch.addBindValue(LoginContext().YearId);
            for (int i = 0; i < 7; ++i)
                batch.addBindValue(DayOff[i]->isChecked() ? 1 : 0);
            // The ids go as one array literal such as "{12,15,40}", which unnest turns into one
            // row per student.
            batch.addBindValue(QString(u"{" + ids.join(u",") + u"}"));
            if (!batch.exec()) {
                // A refused batch is retried per student, so only the individual failures add to
                // the count.
                for (int id : part) {
                    sp->setParam(jetonText("studentid"), id);
                    if (!sp->execute())
                        ++failed;
                }
            }
            busy.setProgressPosition(start + int(part.size()));
            // Repaints the busy window between batches while still ignoring clicks and keys.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        busy.close();
    }
    // Marks and the select-all box are reset whether or not every student got tokens.
    if (gridModel())
        gridModel()->clearMarks();
    cbSelectAll->setChecked(false);
    if (failed > 0)
        MessageDlgPersian(jetonText("توجه"),
                          jetonText("خطا در عمليات") + u'\n' +
                              jetonText("ژتون %1 دانش آموز از %2 دانش آموز ثبت نشد.").arg(failed).arg(students.size()),
                          mbOK, mtError);
    else
        MessageDlgPersian(jetonText("توجه"), jetonText("عمليات با موفقيت انجام شد"), mbOK, mtInformation);
    // Reloads the grid so the current student's new tokens show.
    RefreshTokens();
}
