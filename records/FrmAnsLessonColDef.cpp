/*
 * Edits the lessons of the central module's lesson list. A binder ties the edit boxes and the
 * cost-centre lookup to their fields. The five level ticks are written to their fields by hand,
 * and showLevels reads them back after scrolling, saving and starting a new lesson. lbFileName
 * shows the prompt file path that m_prompts derives from the ministry code. The path is refreshed
 * on key release in either code box, on show and when a new lesson starts. Saving checks the
 * levels and the code before TFrmListMain saves. The sound button opens the recorder with the path
 * and lesson name.
 */
#include "FrmAnsLessonColDef.h"

#include "AnsMainDM.h"
#include "DMSal.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "FormLabels.h"
#include "KvpDBEdit.h"
#include "KvpDBLookupComboBox.h"
#include "MessageDlgPersian.h"
#include "RecordsTools.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFrmAnsLessonColDef::TFrmAnsLessonColDef(QWidget *parent)
    : TFrmListMain(parent)
    , m_prompts(QStringLiteral("pLesson"))
{
    setObjectName(QStringLiteral("FrmAnsLessonColDef"));
    setWindowTitle(QStringLiteral("ورود اطلاعات سرفصل دروس"));
    HelpPage = QStringLiteral("Paye_LessonList.html");
    TDataSet *qr = DMAnsMain->qrLessonColList;
    setControlQuery(qr);
    m_binder = new TDataBinder(qr, this);

    auto *outer = new QVBoxLayout(ClientPanel);
    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *page = new QWidget(PageControl1);
    PageControl1->addTab(page, QStringLiteral("نام درس"));
    outer->addWidget(PageControl1);
    auto *box = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    box->addLayout(form);
    // Makes one edit box bound to its field. The two code boxes are laid out left to right inside
    // the right-to-left form.
    const auto edit = [&](const QString &label, const char *field, bool leftToRight = false) {
        auto *e = new TKvpDBEdit(page);
        e->setObjectName(QStringLiteral("ed") + QLatin1String(field));
        e->setMinimumWidth(240);
        if (leftToRight) {
            e->setLayoutDirection(Qt::LeftToRight);
            e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        form->addRow(label, e);
        m_binder->bind(e, QLatin1String(field));
        return e;
    };
    edLessonName = edit(QStringLiteral("نام درس :"), "LessonName");
    edLessonCodeAmoozesh = edit(QStringLiteral("كد آموزش و پرورش:"), "LessonCodeAmoozesh", true);
    edZarib = edit(QStringLiteral("ضريب :"), "Zarib");
    edHadeGhabuli = edit(QStringLiteral("نمره قبولي :"), "HadeGhabuli");
    edSmsName = edit(QStringLiteral("نام درس جهت برنامه SMS :"), "SmsName");
    edLessonCode = edit(QStringLiteral("كد محلي:"), "LessonCode", true);
    // Key releases in either code box refresh the shown path.
    edLessonCodeAmoozesh->installEventFilter(this);
    edLessonCode->installEventFilter(this);

    auto *levels = new QGroupBox(QStringLiteral("مقطع تحصيلي"), page);
    auto *levelRow = new QHBoxLayout(levels);
    const QStringList captions = SchoolLevelCaptions();
    // Captions and fields are taken by the same index, so tick i always writes and shows level
    // field i.
    for (int i = 0; i < 5; ++i) {
        chkLevel[i] = new QCheckBox(captions[i], levels);
        chkLevel[i]->setObjectName(QStringLiteral("chk") + SchoolLevelFields()[i]);
        levelRow->addWidget(chkLevel[i]);
        // Ticked is 1, not ticked 0.
        connect(chkLevel[i], &QCheckBox::clicked, this, [this, i](bool on) {
            TDataSet *ds = controlQuery();
            if (ds->isActive() && ds->currentRow() >= 0)
                ds->setValue(SchoolLevelFields()[i], on ? 1 : 0);
        });
    }
    box->addWidget(levels);

    auto *payRow = new QHBoxLayout;
    dblPayRoll = new TKvpDBLookupComboBox(page);
    dblPayRoll->setObjectName(QStringLiteral("dblPayRoll"));
    dblPayRoll->setLayoutDirection(Qt::RightToLeft);
    dblPayRoll->setMinimumWidth(200);
    btnPayRoll = new QPushButton(QStringLiteral("..."), page);
    btnPayRoll->setObjectName(QStringLiteral("btnPayRoll"));
    btnPayRoll->setAutoDefault(false);
    btnPayRoll->setFixedWidth(28);
    payRow->addWidget(dblPayRoll, 1);
    payRow->addWidget(btnPayRoll);
    form->addRow(QStringLiteral("مرکز هزينه :"), payRow);
    // Without DMSal the lookup stays unbound, and every pay-roll refresh below is skipped.
    if (DMSal)
        m_binder->bindLookup(dblPayRoll, QStringLiteral("PayRoll_Ref"), DMSal->qrPayRollList,
                             QStringLiteral("PayRoll_Id"), QStringLiteral("PayRollName"));
    connect(btnPayRoll, &QPushButton::clicked, this, &TFrmAnsLessonColDef::btnPayRollClick);

    lbFileName = new QLabel(page);
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    lbFileName->setLayoutDirection(Qt::LeftToRight);
    lbFileName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbFileName->setWordWrap(true);
    lbFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(lbFileName);
    btnSound = new QPushButton(QStringLiteral("ابزار صدا ..."), page);
    btnSound->setObjectName(QStringLiteral("btnSound"));
    btnSound->setFlat(true);
    btnSound->setAutoDefault(false);
    box->addWidget(btnSound, 0, Qt::AlignRight);
    // Lines without their trailing blanks: a right-to-left line that ends in
    // a blank is drawn shifted and loses its last word off the label's edge.
    auto *note = new QLabel(QStringLiteral("تذكر :") + u'\n'
                                + QStringLiteral(".درصورتيكه درسي مانند انضباط در معدل بي تاثير است ضريب آنرا صفر (0) وارد نماييد")
                                + u'\n' + QStringLiteral("نام فايل صوتي درس ها همنام با كد درس مي باشد."),
                            page);
    note->setObjectName(QStringLiteral("lbNote"));
    note->setWordWrap(true);
    box->addWidget(note);
    connect(btnSound, &QPushButton::clicked, this, &TFrmAnsLessonColDef::btnSoundClick);

    // A new lesson starts with the pass mark 10.
    connect(qr, &TDataSet::afterInsert, this, [qr] { qr->setValue(QStringLiteral("HadeGhabuli"), 10); });
    // While the lesson is new its local code follows the ministry code.
    connect(qr, &TDataSet::rowChanged, this, [this, qr](int row) {
        // Only changes to the current row of a lesson being inserted copy the code.
        if (qr->state() != TDataSet::Insert || row != qr->currentRow())
            return;
        const QString code = qr->value(QStringLiteral("LessonCodeAmoozesh")).toString();
        // The copy is made only when the ministry code differs from the last one copied, so
        // changes to other fields do not overwrite a local code typed by hand. For example,
        // ministry code 12 gives local code 12. If the local code is changed to A7, editing the
        // name later leaves A7, because the ministry code still equals 12.
        if (code == m_copiedCode)
            return;
        m_copiedCode = code;
        qr->setValue(QStringLiteral("LessonCode"), code);
    });
    // Clearing on each insert makes sure the first code of a new lesson is copied, even if it
    // equals the previous lesson's code.
    connect(qr, &TDataSet::afterInsert, this, [this] { m_copiedCode.clear(); });
    connect(qr, &TDataSet::afterScroll, this, &TFrmAnsLessonColDef::showLevels);
}

void TFrmAnsLessonColDef::showPath(const QString &code)
{
    lbFileName->setText(m_prompts.path(code));
}

void TFrmAnsLessonColDef::showLevels()
{
    TDataSet *qr = controlQuery();
    // With no current row every tick is cleared.
    const bool row = qr->isActive() && qr->currentRow() >= 0;
    for (int i = 0; i < 5; ++i)
        chkLevel[i]->setChecked(row && qr->value(SchoolLevelFields()[i]).toInt() == 1);
}

bool TFrmAnsLessonColDef::eventFilter(QObject *watched, QEvent *event)
{
    // The path always follows the ministry code's text, even when the key was released in the
    // local code box.
    if (event->type() == QEvent::KeyRelease && (watched == edLessonCodeAmoozesh || watched == edLessonCode))
        showPath(edLessonCodeAmoozesh->text());
    return TFrmListMain::eventFilter(watched, event);
}

void TFrmAnsLessonColDef::FormShow()
{
    // The cost-centre list is read again on every show, so items added since the last show appear
    // in the lookup.
    if (DMSal) {
        DMSal->qrPayRollList->close();
        DMSal->qrPayRollList->open();
        m_binder->refresh();
    }
    TFrmListMain::FormShow();
    PageControl1->setCurrentIndex(0);
    TDataSet *qr = controlQuery();
    // Without a current row the path is built from an empty code.
    showPath(qr->isActive() && qr->currentRow() >= 0 ? qr->value(QStringLiteral("LessonCodeAmoozesh")).toString()
                                                     : QString());
    showLevels();
    edLessonName->setFocus();
}

void TFrmAnsLessonColDef::FormClose()
{
    TFrmListMain::FormClose();
    if (DMSal)
        DMSal->qrPayRollList->close();
}

bool TFrmAnsLessonColDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    // Without a current row the base class decides what saving does.
    if (!qr->isActive() || qr->currentRow() < 0)
        return TFrmListMain::BtnSaveClick();
    bool anyLevel = false;
    // At least one level must be ticked before a lesson is saved.
    for (QCheckBox *box : chkLevel)
        anyLevel = anyLevel || box->isChecked();
    if (!anyLevel) {
        MessageDlgPersian(QString(), QStringLiteral("مقطع تحصيلي را تعيين نماييد."), mbOK, mtConfirmation);
        return false;
    }
    const QString code = qr->value(QStringLiteral("LessonCodeAmoozesh")).toString().trimmed();
    if (code.isEmpty()) {
        MessageDlgPersian(QString(), QStringLiteral("كد درس را وارد نماييد"), mbOK, mtConfirmation);
        edLessonCodeAmoozesh->setFocus();
        return false;
    }
    // The prompt file is named after the code: a separator would put it
    // outside its folder.
    if (TPromptFolder::isBadCode(code)) {
        MessageDlgPersian(QString(), TPromptFolder::badCodeMessage(), mbOK, mtWarning);
        edLessonCodeAmoozesh->setFocus();
        return false;
    }
    // The ticks are read back from the row after the save attempt, whether or not it succeeded.
    const bool saved = TFrmListMain::BtnSaveClick();
    showLevels();
    return saved;
}

void TFrmAnsLessonColDef::BtnNewClick()
{
    TFrmListMain::BtnNewClick();
    TDataSet *qr = controlQuery();
    // A new lesson starts with every level at 0, so all ticks show empty and one must be ticked
    // before saving.
    if (qr->state() == TDataSet::Insert)
        for (const QString &f : SchoolLevelFields())
            qr->setValue(f, 0);
    showLevels();
    showPath(QString());
    edLessonName->setFocus();
}

void TFrmAnsLessonColDef::btnPayRollClick()
{
    // The item list is read again; the lesson keeps the item it has.
    if (!DMSal)
        return;
    DMSal->qrPayRollList->close();
    DMSal->qrPayRollList->open();
    m_binder->refresh();
}

void TFrmAnsLessonColDef::btnSoundClick()
{
    // The recorder receives the shown prompt path as lbFileName and the lesson name as lbDesc.
    ShowFormModalByClassWithLabels(QStringLiteral("TFrmAnsRecordSound"),
                                   {{QStringLiteral("lbFileName"), lbFileName->text().trimmed()},
                                    {QStringLiteral("lbDesc"), edLessonName->text().trimmed()}});
    QWidget *list = parentWidget();
    // The parent's prompts are refreshed only when it has a refreshPrompts() method; any other
    // parent is left alone.
    if (list && list->metaObject()->indexOfMethod("refreshPrompts()") >= 0)
        QMetaObject::invokeMethod(list, "refreshPrompts");
}
