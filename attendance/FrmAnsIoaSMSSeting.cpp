/*
 * Edits the two SMS settings rows of the Ans_IOSMSSeting table. Tab 0 is students and tab 1 is
 * staff, and the tab index is the row's Type. buildPage creates a page's widgets and wires every
 * edit to setEditing. LoadPage fills one page from its row. Save upserts the current page and
 * reloads it. m_loading mutes the edit signals while code sets values, and m_editing, shown
 * through the save button, drives the leave questions on a tab change or close. ShowJobState and
 * MakeJob check for, and create, the server job that runs these rules.
 */
#include "FrmAnsIoaSMSSeting.h"

#include "AttendanceTools.h"
#include "DMSmsMain.h"
#include "IoSmsRecipients.h"
#include "MessageDlgPersian.h"
#include "ServerOperations.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Converts a UTF-8 literal to QString, so the Persian texts in this file can be written as plain
// narrow literals.
QString S(const char *text) { return QString::fromUtf8(text); }
}

TFrmAnsIoaSMSSeting::TFrmAnsIoaSMSSeting(QWidget *parent)
    : TCloseQueryDialog(parent)
{
    setObjectName(S("FrmAnsIoaSMSSeting"));
    setWindowTitle(S("تنظيمات ارسال پيامك حضور و غياب"));
    setLayoutDirection(Qt::RightToLeft);

    PageControl = new QTabWidget(this);
    // Page order matters: index 0 must be the student page and index 1 the staff page. LoadPage
    // and Save use the tab index as Type, and Type 1 means staff in the recipients encoding.
    Pages[0] = buildPage(false);
    Pages[1] = buildPage(true);
    PageControl->addTab(Pages[0].page, S("دانش آموزان"));
    PageControl->addTab(Pages[1].page, S("پرسنل مدرسه"));

    lbJob = new QLabel(this);
    lbJob->setObjectName(S("lbJob"));
    lbJob->setWordWrap(true);
    lbJob->setStyleSheet(S("color: #a00000;"));
    // The job warning and its button stay hidden until ShowJobState finds the job missing.
    lbJob->hide();
    btnMakeJob = new QPushButton(S("ايجاد برنامه زمان بندي"), this);
    btnMakeJob->setObjectName(S("btnMakeJob"));
    btnMakeJob->setAutoDefault(false);
    btnMakeJob->hide();
    auto *jobRow = new QHBoxLayout;
    jobRow->addWidget(lbJob, 1);
    jobRow->addWidget(btnMakeJob, 0, Qt::AlignTop);

    btnSave = new QPushButton(S("تاييد"), this);
    btnHelp = new QPushButton(S("راهنما"), this);
    btnExit = new QPushButton(S("خروج"), this);
    // Save stays disabled until an edit turns editing on.
    btnSave->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnExit);

    auto *main = new QVBoxLayout(this);
    main->addWidget(PageControl, 1);
    main->addLayout(jobRow);
    main->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnMakeJob, &QPushButton::clicked, this, [this] { MakeJobClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowFormModalByClass(S("TFrmAnsHelp")); });
    // "خروج" has no action of its own: closing asks about unsaved changes.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // m_loading makes this handler ignore the tab change it causes itself when it reverts the tab,
    // and the change from showEvent. Selecting the tab that is already current does nothing.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_loading || index == m_page)
            return;
        // If the user refuses to leave unsaved edits, the previous tab is put back. Otherwise the
        // new tab is loaded, and editing is reset without saving. The left page keeps its unsaved
        // values only until it is loaded again.
        if (m_editing
            && MessageDlgPersian(QString(), S("اطلاعات ذخيره نشده، خارج ميشويد ؟"), mbYes | mbNo, mtConfirmation)
                   != mrYes) {
            m_loading = true;
            PageControl->setCurrentIndex(m_page);
            m_loading = false;
            return;
        }
        LoadPage(index);
    });
}

// A page is built as a grid. The three rules sit at (0,0), (0,1) and (1,0), entry and exit at
// (1,1), recipients across row 2 and the confirmation tick across row 3. Widgets a page lacks stay
// null in TPage.
TFrmAnsIoaSMSSeting::TPage TFrmAnsIoaSMSSeting::buildPage(bool staff)
{
    TPage p;
    p.page = new QWidget(this);
    auto *grid = new QGridLayout(p.page);
    // This is copied into every connection. It marks the page edited only for changes made while
    // values are not being loaded by code.
    auto edited = [this] {
        if (!m_loading)
            setEditing(true);
    };
    auto minutes = [&](QSpinBox *&spin) {
        spin = new QSpinBox(p.page);
        // The range is 0 to 1440 minutes, the length of one day.
        spin->setRange(0, 1440);
        connect(spin, &QSpinBox::valueChanged, this, edited);
        return spin;
    };
    auto memo = [&](QPlainTextEdit *&m) {
        m = new QPlainTextEdit(p.page);
        m->setMaximumHeight(60);
        connect(m, &QPlainTextEdit::textChanged, this, edited);
        return m;
    };
    auto tick = [&](QCheckBox *&c, const QString &text) {
        c = new QCheckBox(text, p.page);
        connect(c, &QCheckBox::toggled, this, edited);
        return c;
    };
    // The combo is filled later by fillItems. Index changes made during filling count as edits
    // only when m_loading is false.
    auto item = [&](QComboBox *&combo) {
        combo = new QComboBox(p.page);
        combo->setMinimumWidth(180);
        connect(combo, &QComboBox::currentIndexChanged, this, edited);
        return combo;
    };
    // One rule: its minutes sentence, its text and its ticks.
    auto rule = [&](const QString &title, const QString &before, const QString &after, QSpinBox *&spin,
                    const QString &msgLabel, QPlainTextEdit *&msg, QCheckBox *&send, const QString &sendText,
                    QCheckBox *&enz, QComboBox *&enzRef) {
        auto *box = new QGroupBox(title, p.page);
        auto *v = new QVBoxLayout(box);
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(before, box));
        line->addWidget(minutes(spin));
        line->addWidget(new QLabel(after, box));
        line->addStretch();
        v->addLayout(line);
        v->addWidget(new QLabel(msgLabel, box));
        v->addWidget(memo(msg));
        auto *ticks = new QHBoxLayout;
        ticks->addWidget(tick(send, sendText));
        // The staff page gets no record tick or item combo, so its Enz pointers stay null.
        // LoadPage and Save check them for null for that reason.
        if (!staff) {
            ticks->addWidget(tick(enz, S("درج در پرونده با عنوان")));
            ticks->addWidget(item(enzRef));
        }
        ticks->addStretch();
        v->addLayout(ticks);
        return box;
    };
    if (!staff) {
        grid->addWidget(rule(S("تاخير در ورود"), S("در صورت عدم مراجعه تا "), S("دقيقه تاخير در ورود به مدرسه"),
                             p.TakhirTime, S("متن پيام :"), p.MsgTakhir, p.Takhir, S("ارسال پيامك"), p.EnzTakhir,
                             p.EnzTakhirRef),
                        0, 0);
        grid->addWidget(rule(S("غيبت"), S(" در صورت عدم مراجعه تا "), S("دقيقه تاخير در ورود به مدرسه"),
                             p.GheibatTime, S("متن پيام :"), p.MsgGheibat, p.Gheibat, S("ارسال پيامك"),
                             p.EnzGheibat, p.EnzGheibatRef),
                        0, 1);
        grid->addWidget(rule(S("تعجيل در خروج"), S("در صورت خارج شدن زودتر از "), S("دقيقه از زمان خروج"),
                             p.TajilExitTime, S("متن پيام :"), p.MsgTajilExit, p.TajilExit, S("ارسال پيامك"),
                             p.EnzTajilExit, p.EnzTajilExitRef),
                        1, 0);
    } else {
        // This is a null sink for the rule lambda's record parameters, which the staff page never
        // fills.
        QCheckBox *none = nullptr;
        QComboBox *noCombo = nullptr;
        grid->addWidget(rule(S("تاخير ورود"), S("در صورت عدم مراجعه تا "), S("دقيقه تاخير در ورود به مدرسه"),
                             p.TakhirTime, S("متن پيام :"), p.MsgTakhir, p.Takhir, S("ارسال پيامك"), none, noCombo),
                        0, 0);
        grid->addWidget(rule(S("غيبت"), S(" در صورت عدم مراجعه تا "), S("دقيقه تاخير در ورود به مدرسه"),
                             p.GheibatTime, S("متن پيام :"), p.MsgGheibat, p.Gheibat, S("ارسال پيامك "), none,
                             noCombo),
                        0, 1);
        grid->addWidget(rule(S("تعجيل در خروج"), S("در صورت خارج شدن زودتر از "), S("دقيقه از زمان خروج"),
                             p.TajilExitTime, S("متن پيام  :"), p.MsgTajilExit, p.TajilExit, S("ارسال پيامك"), none,
                             noCombo),
                        1, 0);
    }
    {
        auto *box = new QGroupBox(S("تردد"), p.page);
        auto *v = new QVBoxLayout(box);
        v->addWidget(tick(p.Input, S("ورود")));
        v->addWidget(memo(p.MsgInput));
        v->addWidget(tick(p.Output, S("خروج")));
        v->addWidget(memo(p.MsgOutput));
        grid->addWidget(box, 1, 1);
    }
    {
        auto *box = new QGroupBox(S("ارسال SMS به "), p.page);
        auto *v = new QVBoxLayout(box);
        auto *ticks = new QHBoxLayout;
        // Father, Mother and ActiveParent exist only on the student page. Own and ToNumbers exist
        // on both, which is why Save reads those two without a null check.
        if (!staff) {
            ticks->addWidget(tick(p.Father, S("همراه پدر")));
            ticks->addWidget(tick(p.Mother, S("همراه مادر")));
            ticks->addWidget(tick(p.Own, S("همراه خود دانش آموز")));
            ticks->addWidget(tick(p.ActiveParent, S("ولي فعال دانش آموز")));
        } else {
            ticks->addWidget(tick(p.Own, S("خود پرسنل")));
        }
        ticks->addStretch();
        v->addLayout(ticks);
        auto *numbers = new QHBoxLayout;
        numbers->addWidget(tick(p.ToNumbers, S("به شماره (ها)")));
        p.Numbers = new QLineEdit(p.page);
        p.Numbers->setLayoutDirection(Qt::LeftToRight);
        // textEdited fires only for user typing, not for setText, so loading the numbers never
        // marks the page edited.
        connect(p.Numbers, &QLineEdit::textEdited, this, edited);
        numbers->addWidget(p.Numbers, 1);
        v->addLayout(numbers);
        v->addWidget(new QLabel(S("در صورتيکه تعداد شماره هاي بيشتر از يکي است با + جدا نماييد"), box));
        grid->addWidget(box, 2, 0, 1, 2);
    }
    grid->addWidget(tick(p.SMSConfirm, S("ارسال SMS نياز به تاييد دارد")), 3, 0, 1, 2);
    return p;
}

// This fills a discipline item combo with the Ans_Enzebat rows marked IO = 1, showing the trimmed
// description and keeping Enz_Id as item data. A null combo, as on the staff page, is skipped. A
// failed query leaves the combo empty without a message. The ending index of -1 means no item is
// chosen until LoadPage selects one.
void TFrmAnsIoaSMSSeting::fillItems(QComboBox *combo)
{
    if (!combo)
        return;
    combo->clear();
    QSqlQuery q;
    if (q.exec(S("SELECT Enz_Id, xDesc FROM Ans_Enzebat WHERE IO = 1 ORDER BY xDesc, Enz_Id")))
        while (q.next())
            combo->addItem(q.value(1).toString().trimmed(), q.value(0));
    combo->setCurrentIndex(-1);
}

void TFrmAnsIoaSMSSeting::showEvent(QShowEvent *event)
{
    TCloseQueryDialog::showEvent(event);
    // The combos are filled and the first page loaded only on the first show, so showing the
    // dialog again does not discard edits.
    if (m_shown)
        return;
    m_shown = true;
    // m_loading keeps the signals from combo filling and the tab switch from marking edits or
    // reloading through the tab handler. LoadPage is then called explicitly once.
    m_loading = true;
    fillItems(Pages[0].EnzTakhirRef);
    fillItems(Pages[0].EnzGheibatRef);
    fillItems(Pages[0].EnzTajilExitRef);
    PageControl->setCurrentIndex(0);
    m_loading = false;
    LoadPage(0);
    ShowJobState();
}

void TFrmAnsIoaSMSSeting::setEditing(bool on)
{
    m_editing = on;
    // The save button always mirrors the editing flag.
    btnSave->setEnabled(on);
}

bool TFrmAnsIoaSMSSeting::LoadPage(int type)
{
    // m_page is set before the query, so even a failed load counts this page as the current one
    // for the tab handler.
    m_page = type;
    TPage &p = Pages[type];
    QSqlQuery q;
    q.prepare(S("SELECT * FROM Ans_IOSMSSeting WHERE Type = :Ar_Type"));
    q.bindValue(S(":Ar_Type"), type);
    if (!q.exec()) {
        MessageDlgPersian(QString(), q.lastError().text(), mbOK, mtError);
        return false;
    }
    // Only the first row of the Type is read. With no row, every field falls back to 0, unchecked,
    // empty or no item.
    const bool found = q.next();
    // Only a stored 1 ticks a box. Any other value, or no row, leaves it unticked.
    auto flag = [&](const char *f) { return found && q.value(S(f)).toInt() == 1; };
    auto number = [&](const char *f) { return found ? q.value(S(f)).toInt() : 0; };
    auto text = [&](const char *f) { return found ? q.value(S(f)).toString() : QString(); };
    // A null reference, or an id that is no longer in the combo (findData returns -1), leaves no
    // item chosen.
    auto choose = [&](QComboBox *combo, const char *f) {
        if (combo)
            combo->setCurrentIndex(found && !q.value(S(f)).isNull() ? combo->findData(q.value(S(f)).toInt()) : -1);
    };
    auto check = [](QCheckBox *c, bool on) {
        if (c)
            c->setChecked(on);
    };
    m_loading = true;
    p.TakhirTime->setValue(number("TakhirTime"));
    p.GheibatTime->setValue(number("GheibatTime"));
    p.TajilExitTime->setValue(number("TajilExitTime"));
    p.MsgTakhir->setPlainText(text("MsgTakhir"));
    p.MsgGheibat->setPlainText(text("MsgGheibat"));
    p.MsgTajilExit->setPlainText(text("MsgTajilExit"));
    p.MsgInput->setPlainText(text("MsgInput_"));
    p.MsgOutput->setPlainText(text("MsgOutput_"));
    check(p.Takhir, flag("Takhir"));
    check(p.Gheibat, flag("Gheibat"));
    check(p.TajilExit, flag("TajilExit"));
    check(p.EnzTakhir, flag("EnzTakhir"));
    check(p.EnzGheibat, flag("EnzGheibat"));
    check(p.EnzTajilExit, flag("EnzTajilExit"));
    choose(p.EnzTakhirRef, "EnzTakhir_Ref");
    choose(p.EnzGheibatRef, "EnzGheibat_Ref");
    choose(p.EnzTajilExitRef, "EnzTajilExit_Ref");
    check(p.Input, flag("Input_"));
    check(p.Output, flag("Output_"));
    check(p.SMSConfirm, flag("SMSConfirm"));
    // The Mobile text holds the recipient ticks and the extra numbers. It is decoded with the
    // staff flag for Type 1, and any recipient widget the page lacks is skipped by check.
    const TIoSmsRecipients r = TIoSmsRecipients::Decode(text("Mobile"), type == 1);
    check(p.Father, r.Father);
    check(p.Mother, r.Mother);
    check(p.Own, r.Own);
    check(p.ActiveParent, r.ActiveParent);
    check(p.ToNumbers, r.ToNumbers);
    p.Numbers->setText(r.Numbers);
    m_loading = false;
    // A type without its row starts as a new row, to be saved.
    setEditing(!found && type == 1);
    return true;
}

bool TFrmAnsIoaSMSSeting::Save()
{
    // The current tab gives the Type. LoadPage and the tab handler keep it equal to the page being
    // shown.
    const int type = PageControl->currentIndex();
    TPage &p = Pages[type];
    TIoSmsRecipients r;
    r.Father = p.Father && p.Father->isChecked();
    r.Mother = p.Mother && p.Mother->isChecked();
    r.Own = p.Own->isChecked();
    r.ActiveParent = p.ActiveParent && p.ActiveParent->isChecked();
    r.ToNumbers = p.ToNumbers->isChecked();
    r.Numbers = p.Numbers->text();
    // A number the SMS server cannot send to is refused here, not queued
    // every minute.
    if (r.ToNumbers) {
        QStringList numbers;
        // Numbers are split on '+', and empty parts are skipped, so "a+ +b" yields two numbers.
        // Each is normalized, and the first one that normalizes to empty stops the save with a
        // warning naming it. The normalized numbers are joined back with '+'.
        for (const QString &typed : r.Numbers.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
            if (typed.trimmed().isEmpty())
                continue;
            const QString number = TDMSmsMain::NormalizePhone(typed);
            if (number.isEmpty()) {
                MessageDlgPersian(QString(), S("شماره ") + typed.trimmed() + S(" صحيح نمي باشد."), mbOK, mtWarning);
                return false;
            }
            numbers << number;
        }
        r.Numbers = numbers.join(QLatin1Char('+'));
    }
    // The length check runs on the encoded text after normalization. Anything over 100 characters
    // is refused before any write.
    const QString mobile = r.Encode(type == 1);
    if (mobile.size() > 100) {
        MessageDlgPersian(QString(), S("تعداد شماره ها بيش از حد مجاز است."), mbOK, mtWarning);
        return false;
    }
    auto flag = [](QCheckBox *c) { return QVariant(c && c->isChecked() ? 1 : 0); };
    // With no item chosen, or no combo as on the staff page, this binds a null int, so the column
    // is stored as NULL rather than 0.
    auto item = [](QComboBox *c) {
        return c && c->currentIndex() >= 0 ? c->currentData() : QVariant(QMetaType::fromType<int>());
    };
    QSqlQuery q;
    // This is a PostgreSQL upsert on Type: the row is inserted, or every column except Type is
    // replaced. It needs a unique constraint on Type to work.
    q.prepare(S("INSERT INTO Ans_IOSMSSeting (Type, Takhir, TakhirTime, MsgTakhir, EnzTakhir, EnzTakhir_Ref,"
                " Gheibat, GheibatTime, MsgGheibat, EnzGheibat, EnzGheibat_Ref, Mobile, TajilExit, TajilExitTime,"
                " MsgTajilExit, EnzTajilExit, EnzTajilExit_Ref, SMSConfirm, Input_, MsgInput_, Output_, MsgOutput_)"
                " VALUES (:t, :a1, :a2, :a3, :a4, :a5, :b1, :b2, :b3, :b4, :b5, :m, :c1, :c2, :c3, :c4, :c5, :s,"
                " :i1, :i2, :o1, :o2)"
                " ON CONFLICT (Type) DO UPDATE SET Takhir = EXCLUDED.Takhir, TakhirTime = EXCLUDED.TakhirTime,"
                " MsgTakhir = EXCLUDED.MsgTakhir, EnzTakhir = EXCLUDED.EnzTakhir, EnzTakhir_Ref = EXCLUDED.EnzTakhir_Ref,"
                " Gheibat = EXCLUDED.Gheibat, GheibatTime = EXCLUDED.GheibatTime, MsgGheibat = EXCLUDED.MsgGheibat,"
                " EnzGheibat = EXCLUDED.EnzGheibat, EnzGheibat_Ref = EXCLUDED.EnzGheibat_Ref, Mobile = EXCLUDED.Mobile,"
                " TajilExit = EXCLUDED.TajilExit, TajilExitTime = EXCLUDED.TajilExitTime,"
                " MsgTajilExit = EXCLUDED.MsgTajilExit, EnzTajilExit = EXCLUDED.EnzTajilExit,"
                " EnzTajilExit_Ref = EXCLUDED.EnzTajilExit_Ref, SMSConfirm = EXCLUDED.SMSConfirm,"
                " Input_ = EXCLUDED.Input_, MsgInput_ = EXCLUDED.MsgInput_, Output_ = EXCLUDED.Output_,"
                " MsgOutput_ = EXCLUDED.MsgOutput_"));
    q.bindValue(S(":t"), type);
    q.bindValue(S(":a1"), flag(p.Takhir));
    q.bindValue(S(":a2"), p.TakhirTime->value());
    q.bindValue(S(":a3"), p.MsgTakhir->toPlainText());
    q.bindValue(S(":a4"), flag(p.EnzTakhir));
    q.bindValue(S(":a5"), item(p.EnzTakhirRef));
    q.bindValue(S(":b1"), flag(p.Gheibat));
    q.bindValue(S(":b2"), p.GheibatTime->value());
    q.bindValue(S(":b3"), p.MsgGheibat->toPlainText());
    q.bindValue(S(":b4"), flag(p.EnzGheibat));
    q.bindValue(S(":b5"), item(p.EnzGheibatRef));
    q.bindValue(S(":m"), mobile);
    q.bindValue(S(":c1"), flag(p.TajilExit));
    q.bindValue(S(":c2"), p.TajilExitTime->value());
    q.bindValue(S(":c3"), p.MsgTajilExit->toPlainText());
    q.bindValue(S(":c4"), flag(p.EnzTajilExit));
    q.bindValue(S(":c5"), item(p.EnzTajilExitRef));
    q.bindValue(S(":s"), flag(p.SMSConfirm));
    q.bindValue(S(":i1"), flag(p.Input));
    q.bindValue(S(":i2"), p.MsgInput->toPlainText());
    q.bindValue(S(":o1"), flag(p.Output));
    q.bindValue(S(":o2"), p.MsgOutput->toPlainText());
    if (!q.exec()) {
        MessageDlgPersian(QString(), S("اشکال در ذخيره اطلاعات !"), mbOK, mtError);
        return false;
    }
    MessageDlgPersian(QString(), S("اطلاعات با موفقيت ذخيره شد."), mbOK, mtInformation);
    // The reload shows the stored values. Because the row now exists, LoadPage turns editing off.
    LoadPage(type);
    return true;
}

namespace {
// Returns an empty string when the query fails.
QString CurrentDatabaseName()
{
    QSqlQuery q;
    return q.exec(S("SELECT current_database()")) && q.next() ? q.value(0).toString() : QString();
}
}

void TFrmAnsIoaSMSSeting::ShowJobState()
{
    TServerOperations server(QSqlDatabase::database());
    // The job is looked up by the current database's name, and the label and button show only when
    // it is missing.
    const bool exists = server.smsControlJob(CurrentDatabaseName());
    lbJob->setVisible(!exists);
    btnMakeJob->setVisible(!exists);
    if (!exists)
        lbJob->setText(S("برنامه زمان بندي ارسال خودکار پيامك هاي حضور و غياب روي سرور بانك اطلاعاتي تعريف نشده است؛ "
                         "اين تنظيمات تا تعريف آن اجرا نمي شوند."));
}

bool TFrmAnsIoaSMSSeting::MakeJob(const QSqlDatabase &station, const QString &name, bool remake, QString *error)
{
    TServerOperations server(station);
    // Without remake, an existing job is kept and reported as success with no server change.
    if (!remake && server.smsControlJob(name))
        return true;
    if (server.scheduleSmsControl(name))
        return true;
    // The server error is copied only when creation failed and a pointer was given.
    if (error)
        *error = server.lastError();
    return false;
}

bool TFrmAnsIoaSMSSeting::MakeJobClick()
{
    QString error;
    const bool made = MakeJob(QSqlDatabase::database(), CurrentDatabaseName(), false, &error);
    // The job state is refreshed before either message, so the label and button match the server
    // whether or not the job was made.
    ShowJobState();
    if (!made) {
        MessageDlgPersian(QString(), S("برنامه زمان بندي روي سرور ايجاد نشد.") + QLatin1Char('\n') + error, mbOK,
                          mtError);
        return false;
    }
    MessageDlgPersian(QString(), S("برنامه زمان بندي ارسال خودکار پيامك هاي حضور و غياب ايجاد شد."), mbOK,
                      mtInformation);
    return true;
}

void TFrmAnsIoaSMSSeting::FormCloseQuery(bool &canClose)
{
    // canClose is changed only when there are unsaved edits. Otherwise the caller's value stands.
    if (m_editing)
        canClose = MessageDlgPersian(QString(), S("اطلاعات ذخيره نشده، خارج ميشويد ؟"), mbYes | mbNo, mtConfirmation)
                   == mrYes;
}

void TFrmAnsIoaSMSSeting::keyPressEvent(QKeyEvent *event)
{
    // The help key opens the page for this window. Every other key goes to the base dialog.
    if (!HelpKeyPressed(this, event, S("InOut_SendSMS.html")))
        TCloseQueryDialog::keyPressEvent(event);
}
