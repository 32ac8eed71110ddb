/*
 * Exports the recorded scores of one class, lesson and exam to an xlsx file. The combo boxes form
 * a chain, cbShakhe to cbReshte to cbPaye, with cbClass and cbLesson both filled from cbPaye. Each
 * fill function refills its own box and then calls the next one, so a change anywhere refreshes
 * everything below it. showEvent starts the chain once. BtnExcelClick asks for a path, and
 * ExportToFile reads the rows through ScoreSheetExport and writes them.
 */
#include "FrmAnsRepExcellScore.h"
#include "ExportFolder.h"
#include "ScoresText.h"

#include "LoginContext.h"
#include "MainDM.h"
#include "MessageDlgPersian.h"
#include "ScoreSheetExport.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using Scores::G;

namespace {

// Runs sql with :p bound to parent. Column 1 becomes the item text and column 0 the item data.
// Signals are blocked, so refilling never fires currentIndexChanged, and the chain moves on only
// through the explicit calls in the fill functions.
void fill(QComboBox *box, const QString &sql, const QVariant &parent)
{
    const QSignalBlocker quiet(box);
    box->clear();
    QSqlQuery q(TDMMain::HisDB());
    q.prepare(sql);
    q.bindValue(G(":p"), parent);
    if (q.exec())
        while (q.next())
            box->addItem(q.value(1).toString(), q.value(0));
    // An empty result leaves index -1. currentData() is then invalid, and the next box in the
    // chain is queried with a null parent.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}
}

TFrmAnsRepExcellScore::TFrmAnsRepExcellScore(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(G("FrmAnsRepExcellScore"));
    setWindowTitle(G("خروجي اکسل ثبت نمره"));
    setLayoutDirection(Qt::RightToLeft);
    // The dialog deletes itself on close, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 320);
    auto *form = new QFormLayout;
    auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(G(name));
        box->setMinimumWidth(300);
        return box;
    };
    cbAzmoon = combo("cbAzmoon");
    cbShakhe = combo("cbShakhe");
    cbReshte = combo("cbReshte");
    cbPaye = combo("cbPaye");
    cbClass = combo("cbClass");
    cbLesson = combo("cbLesson");
    rbClass = new QRadioButton(G("كلاس"), this);
    rbClass->setObjectName(G("rbClass"));
    // Without auto-exclusivity, this lone radio button can be unticked by clicking. Through the
    // toggled connection below, that enables or disables cbClass.
    rbClass->setAutoExclusive(false);
    rbClass->setChecked(true);
    form->addRow(G("انتخاب آزمون :"), cbAzmoon);
    form->addRow(G("شاخه تحصيلي"), cbShakhe);
    form->addRow(G("رشته تحصيلي"), cbReshte);
    form->addRow(G("پايه تحصيلي"), cbPaye);
    form->addRow(rbClass, cbClass);
    form->addRow(G("ليست دروس :"), cbLesson);
    BtnExcel = new QPushButton(G("خروجي اکسل"), this);
    BtnExcel->setObjectName(G("BtnExcel"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnExcel);
    layout->addStretch();
    layout->addLayout(buttons);

    // These connections react only to the user's choices, because fill blocks signals while it
    // loads a box.
    connect(cbShakhe, &QComboBox::currentIndexChanged, this, [this] { fillReshte(); });
    connect(cbReshte, &QComboBox::currentIndexChanged, this, [this] { fillPaye(); });
    connect(cbPaye, &QComboBox::currentIndexChanged, this, [this] { fillClass(); });
    connect(rbClass, &QRadioButton::toggled, cbClass, &QWidget::setEnabled);
    connect(BtnExcel, &QPushButton::clicked, this, &TFrmAnsRepExcellScore::BtnExcelClick);
}

void TFrmAnsRepExcellScore::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    const int center = LoginContext().CenterId;
    // Exams and the top of the chain both come from the logged-in center.
    fill(cbAzmoon, G("SELECT Azmoon_Id, AzmoonName FROM Ans_Azmoon WHERE Center_Ref = :p ORDER BY Row, AzmoonName"),
         center);
    fillShakhe();
}

void TFrmAnsRepExcellScore::fillShakhe()
{
    fill(cbShakhe, G("SELECT Shakhe_Id, ShakheName FROM Ans_Shakhe WHERE Center_Ref = :p ORDER BY ShakheName"),
         LoginContext().CenterId);
    fillReshte();
}

void TFrmAnsRepExcellScore::fillReshte()
{
    fill(cbReshte, G("SELECT Reshte_Id, ReshteName FROM Ans_Reshte WHERE Shakhe_Ref = :p ORDER BY ReshteName"),
         cbShakhe->currentData());
    fillPaye();
}

void TFrmAnsRepExcellScore::fillPaye()
{
    fill(cbPaye, G("SELECT Paye_Id, PayeName FROM Ans_Paye WHERE Reshte_Ref = :p ORDER BY PayeName"),
         cbReshte->currentData());
    fillClass();
}

void TFrmAnsRepExcellScore::fillClass()
{
    // The lessons depend on the grade, not the class, but they are refreshed here so that a change
    // of grade updates both boxes.
    fill(cbClass, G("SELECT Class_Id, ClassName FROM Ans_Class WHERE Paye_Ref = :p ORDER BY ClassName"),
         cbPaye->currentData());
    fillLessons();
}

void TFrmAnsRepExcellScore::fillLessons()
{
    // The name followed by the code, as the office reads a lesson.
    fill(cbLesson, G("SELECT rtrim(LessonCodeAmoozesh_Ref), LessonName || rtrim(LessonCodeAmoozesh_Ref) "
                     "FROM vwLessonList WHERE Paye_Ref = :p ORDER BY LessonName"),
         cbPaye->currentData());
}

bool TFrmAnsRepExcellScore::ExportToFile(const QString &path)
{
    // A class must be selected. The lesson and exam are passed as they stand, even when their
    // boxes are empty.
    if (cbClass->currentIndex() < 0) {
        MessageDlgPersian(QString(), G("كلاس را انتخاب نماييد."), mbOK, mtWarning);
        return false;
    }
    QList<QStringList> rows;
    QString error;
    // The rows are read first, then written under the fixed titles. A failure in either step fills
    // error and ends in the same message.
    if (!ScoreSheetExport::readRows(cbClass->currentData().toInt(), cbLesson->currentData().toString(),
                                    cbAzmoon->currentData().toInt(), rows, &error)
        || !ScoreSheetExport::writeSheet(path, ScoreSheetExport::titles(), rows, &error)) {
        MessageDlgPersian(QString(), G("فايل ساخته نشد.\n") + error, mbOK, mtError);
        return false;
    }
    MessageDlgPersian(QString(), G("فايل با موفقيت ساخته شد."), mbOK, mtInformation);
    return true;
}

QString TFrmAnsRepExcellScore::AskFileName()
{
    // The dialog adds ".xlsx" to a name typed without it, before it asks
    // about replacing a file of that name: a sheet is never replaced unasked.
    QFileDialog dialog(this, G("ذخيره فايل"), ExportFolder::proposed(QString()), G("فايل اکسل (*.xlsx)"));
    dialog.setObjectName(G("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(G("xlsx"));
    // Cancelling, or a dialog that returns no file, gives an empty name, and no export follows.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // The folder of the chosen file is remembered for the next time ExportFolder proposes one.
    ExportFolder::remember(dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

void TFrmAnsRepExcellScore::BtnExcelClick()
{
    const QString path = AskFileName();
    // The file is written only when a name was given. ExportToFile reports success or failure
    // itself.
    if (!path.isEmpty())
        ExportToFile(path);
}
