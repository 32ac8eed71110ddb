/*
 * Edits one row of DMAnsMain->qrCheckListDef through a data binder. The caller first calls
 * setEditedItem, which sets the query's parameter and, for a positive id, opens the row for
 * editing. FormShow then opens the lessons, gives an inserted row its defaults and, when needed,
 * its first lesson. While a row is being inserted, choosing a lesson goes through cbLessonClick,
 * which writes the lesson reference and a fresh local code. BtnSaveClick checks the lesson, the
 * code length and the title before the base save, and records the saved id for savedItem. The
 * prompt path in lbFileName follows the local code through m_prompts.
 */
#include "FrmAnsCheckListLessonDef.h"
#include "ScoresText.h"

#include "AnsMainDM.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "FrmAnsLessonColList.h"
#include "KvpDBEdit.h"
#include "MessageDlgPersian.h"
#include "PromptSound.h"
#include "RecordsTools.h"
#include "SheetImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using Scores::G;

TFrmAnsCheckListLessonDef::TFrmAnsCheckListLessonDef(QWidget *parent)
    : TFrmListMain(parent)
    , m_prompts(G("pLesson"))
{
    setObjectName(G("FrmAnsCheckListLessonDef"));
    setWindowTitle(G("چك ليست"));
    HelpPage = G("Paye_CheckList.html");
    TDataSet *qr = DMAnsMain->qrCheckListDef;
    // The update table and key field let the base list form write the edited row back to
    // Ans_CheckList.
    qr->setUpdateTable(G("Ans_CheckList"));
    qr->setKeyField(G("CheckList_Id"));
    setControlQuery(qr);
    m_binder = new TDataBinder(qr, this);

    // The lessons of the levels the login school teaches.
    qrLessons = new TDataSet(this);
    qrLessons->setObjectName(G("qrLessons"));
    QStringList sql{G("SELECT LessonCodeAmoozesh, LessonName FROM Ans_LessonList")};
    // When the login school's levels give no condition, every lesson in Ans_LessonList is offered.
    if (const QString levels = LevelCondition(LoginSchoolLevels()); !levels.isEmpty())
        sql << G(" WHERE ") + levels;
    sql << G(" ORDER BY LessonName");
    qrLessons->setSql(sql);

    auto *box = new QVBoxLayout(ClientPanel);
    auto *form = new QFormLayout;
    box->addLayout(form);
    // Each call creates an edit, names it, adds it as a form row and binds it to the field. The
    // lambda captures form by reference, so it is only usable inside this constructor.
    const auto edit = [&](const QString &label, const char *field, const char *name) {
        auto *e = new TKvpDBEdit(ClientPanel);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(280);
        form->addRow(label, e);
        m_binder->bind(e, QLatin1String(field));
        return e;
    };
    cbLesson = new QComboBox(ClientPanel);
    cbLesson->setObjectName(G("cbLesson"));
    btnPickLesson = new QPushButton(G("..."), ClientPanel);
    btnPickLesson->setObjectName(G("btnPickLesson"));
    btnPickLesson->setToolTip(G("جستجوي سرفصل دروس"));
    btnPickLesson->setAutoDefault(false);
    auto *lessonRow = new QHBoxLayout;
    lessonRow->addWidget(cbLesson, 1);
    lessonRow->addWidget(btnPickLesson);
    form->addRow(G("اتخاب درس :"), lessonRow);
    // The combo stores LessonCodeAmoozesh_Ref and shows LessonName from qrLessons, so it is empty
    // until qrLessons is opened in FormShow.
    m_binder->bindLookup(cbLesson, G("LessonCodeAmoozesh_Ref"), qrLessons, G("LessonCodeAmoozesh"), G("LessonName"));
    edName = edit(G("عنوان :"), "CheckListName", "edName");
    edName->setMaxLength(50);
    edCode = edit(G("كد محلي :"), "CheckListCode", "edCode");
    // The local code is only written by cbLessonClick, so it cannot drift from the lesson-based
    // pattern.
    edCode->setReadOnly(true);
    edSazman = edit(G("كد سازماني:"), "CheckListCode_Sazman", "edSazman");
    edSazman->setMaxLength(13);
    edDesc = edit(G("شـــرح:"), "CheckListDesc", "edDesc");
    edDesc->setMaxLength(300);
    for (TKvpDBEdit *e : {edCode, edSazman})
        e->setLayoutDirection(Qt::LeftToRight);
    chkDisable = new QCheckBox(G("غير فعال"), ClientPanel);
    chkDisable->setObjectName(G("chkDisable"));
    form->addRow(QString(), chkDisable);

    AddPromptSoundControls(ClientPanel, box, lbFileName, btnSound);
    box->addWidget(new QLabel(G("توجه :"), ClientPanel));
    box->addWidget(new QLabel(G("ابتداي هر كد محلي حتما كاراكتر C باشد."), ClientPanel));
    box->addWidget(new QLabel(G("كد سازماني جهت انتقال خودكار از اطلاعات آموزش و پرورش بايد وارد شود."), ClientPanel));
    box->addStretch();

    connect(cbLesson, &QComboBox::activated, this, [this] { cbLessonClick(); });
    connect(btnPickLesson, &QPushButton::clicked, this, &TFrmAnsCheckListLessonDef::btnPickLessonClick);
    connect(btnSound, &QPushButton::clicked, this, &TFrmAnsCheckListLessonDef::btnSoundClick);
    connect(edDesc, &QLineEdit::textChanged, edDesc, [this] { edDesc->setToolTip(edDesc->text()); });
    // The disable flag is 1/0 in the table.
    connect(chkDisable, &QCheckBox::toggled, this, [this](bool on) {
        TDataSet *qr = controlQuery();
        // Writing only on a real change keeps programmatic setChecked calls (FormShow,
        // BtnNewClick) from writing the same value back into the row.
        if (qr->isActive() && qr->currentRow() >= 0 && qr->value(G("Disable")).toInt() != int(on))
            qr->setValue(G("Disable"), on ? 1 : 0);
    });
}

void TFrmAnsCheckListLessonDef::setEditedItem(int checkListId)
{
    TDataSet *qr = DMAnsMain->qrCheckListDef;
    // The query is closed before the parameter changes, so the next open uses the new id.
    qr->close();
    qr->setParam(G("Ar_CheckList_Ref"), checkListId);
    // For 0 the parameter is set but nothing is opened here, and Tag keeps its value.
    if (checkListId > 0) {
        // The list's current row: the window edits it (Tag 1).
        Tag = 1;
        // The row goes into edit only when the id actually found a row.
        if (qr->open() && qr->rowCount() > 0)
            qr->edit();
    }
}

void TFrmAnsCheckListLessonDef::FormShow()
{
    // Lessons are opened before the base FormShow so the lookup combo has its items when the row
    // is shown and refreshed.
    qrLessons->open();
    TFrmListMain::FormShow();
    TDataSet *qr = controlQuery();
    // A new item starts as active.
    if (qr->isActive() && qr->state() == TDataSet::Insert)
        qr->setValue(G("Disable"), 0);
    m_binder->refresh();
    chkDisable->setChecked(qr->isActive() && qr->currentRow() >= 0 && qr->value(G("Disable")).toInt() == 1);
    // A new item with no lesson chosen takes the first lesson, and with it a local code, so it is
    // never saved without one.
    if (qr->isActive() && qr->state() == TDataSet::Insert && cbLesson->count() > 0 && cbLesson->currentIndex() < 0) {
        cbLesson->setCurrentIndex(0);
        cbLessonClick();
    }
    showPath();
    edName->setFocus();
}

void TFrmAnsCheckListLessonDef::FormClose()
{
    TFrmListMain::FormClose();
    DMAnsMain->qrCheckListDef->close();
    qrLessons->close();
}

void TFrmAnsCheckListLessonDef::showPath()
{
    // The prompt file path is derived from the trimmed local code; an empty code gives whatever
    // path m_prompts makes for an empty name.
    lbFileName->setText(m_prompts.path(edCode->text().trimmed()));
}

void TFrmAnsCheckListLessonDef::cbLessonClick()
{
    TDataSet *qr = controlQuery();
    // Codes are generated only while inserting, so an existing item's local code, and the prompt
    // named after it, never change.
    if (!qr->isActive() || qr->state() != TDataSet::Insert || cbLesson->currentIndex() < 0)
        return;
    const QString lesson = cbLesson->currentData().toString().trimmed();
    qr->setValue(G("LessonCodeAmoozesh_Ref"), cbLesson->currentData());
    // The highest number + 1: a count + 1 would repeat a kept item's code
    // (and overwrite its prompt) after a deletion.
    QStringList codes;
    // The query runs on the default connection. The rtrim on both sides matches lesson codes
    // stored with padding.
    QSqlQuery q;
    q.prepare(G("SELECT rtrim(CheckListCode) FROM Ans_CheckList WHERE rtrim(LessonCodeAmoozesh_Ref) = :l"));
    q.bindValue(G(":l"), lesson);
    // If the query fails, codes stays empty and the code is computed as though the lesson had no
    // items yet.
    if (q.exec())
        while (q.next())
            codes << q.value(0).toString();
    // For example, lesson 101 with kept codes C_101_1 and C_101_3 gives C_101_4, following the
    // pattern in the class comment.
    qr->setValue(G("CheckListCode"), SheetImportText::nextCheckListCode(lesson, codes));
    m_binder->refresh();
    showPath();
    edName->setFocus();
}

void TFrmAnsCheckListLessonDef::btnPickLessonClick()
{
    const QString code = TFrmAnsLessonColList::PickLesson(this);
    // An empty code means the picker was closed without a choice.
    if (code.isEmpty())
        return;
    // Re-reading the lessons lets the combo reflect the table as it is now before the picked code
    // is searched for.
    qrLessons->close();
    qrLessons->open();
    for (int i = 0; i < cbLesson->count(); ++i)
        if (cbLesson->itemData(i).toString().trimmed() == code) {
            cbLesson->setCurrentIndex(i);
            TDataSet *qr = controlQuery();
            // An existing row gets its lesson written here because cbLessonClick only acts while
            // inserting.
            if (qr->isActive() && qr->currentRow() >= 0 && qr->state() != TDataSet::Insert)
                qr->setValue(G("LessonCodeAmoozesh_Ref"), cbLesson->currentData());
            cbLessonClick();
            return;
        }
    // Reached only when the picked lesson is not among the levels of the login school.
    MessageDlgPersian(QString(), G("درس انتخاب شده در مقاطع اين مدرسه نيست."), mbOK, mtWarning);
}

void TFrmAnsCheckListLessonDef::BtnNewClick()
{
    // The lesson index is remembered across the base new-record reset, so consecutive new items
    // keep the same lesson and each gets the next code.
    const int keep = cbLesson->currentIndex();
    TFrmListMain::BtnNewClick();
    controlQuery()->setValue(G("Disable"), 0);
    chkDisable->setChecked(false);
    if (keep >= 0) {
        cbLesson->setCurrentIndex(keep);
        cbLessonClick();
    }
}

bool TFrmAnsCheckListLessonDef::BtnSaveClick()
{
    TDataSet *qr = controlQuery();
    // With no current row, the base class decides what saving means.
    if (!qr->isActive() || qr->currentRow() < 0)
        return TFrmListMain::BtnSaveClick();
    if (cbLesson->currentIndex() < 0) {
        MessageDlgPersian(QString(), G("درس را انتخاب نماييد."), mbOK, mtError);
        return false;
    }
    // The combo's lesson is written again so the saved row matches what is shown, even if only the
    // combo changed.
    qr->setValue(G("LessonCodeAmoozesh_Ref"), cbLesson->currentData());
    const QString code = qr->value(G("CheckListCode")).toString().trimmed();
    // The code names the prompt file and the column holds 13 characters.
    if (code.size() > 13) {
        MessageDlgPersian(QString(), G("كد محلي «%1» بيش از 13 حرف است؛ براي درس «%2» كد كوتاه تري لازم است.")
                                         .arg(code, cbLesson->currentText().trimmed()),
                          mbOK, mtError);
        return false;
    }
    if (qr->value(G("CheckListName")).toString().trimmed().isEmpty()) {
        MessageDlgPersian(QString(), G("عنوان را وارد نماييد."), mbOK, mtError);
        edName->setFocus();
        return false;
    }
    // m_saved is set only after a successful base save, so savedItem stays at its old value when
    // the save fails.
    if (!TFrmListMain::BtnSaveClick())
        return false;
    m_saved = qr->value(G("CheckList_Id")).toInt();
    return true;
}

void TFrmAnsCheckListLessonDef::btnSoundClick()
{
    // The path is refreshed first so the recording is stored under the current code.
    showPath();
    RecordPromptSound(this, lbFileName->text().trimmed(), edName->text().trimmed());
}
