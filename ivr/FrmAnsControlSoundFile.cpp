/*
 * A dialog that runs one check of the prompt sound files when the run button is pressed and shows
 * the results in two tabs, with counters below. Run first has TPromptCheck list the folders, then
 * tests each file while a callback moves the progress bar. It then asks the default database
 * connection which expected prompts have no file. Counters and lists are reset at the start of
 * every run, and the run button stays disabled until both checks end.
 */
#include "FrmAnsControlSoundFile.h"

#include "HelpViewer.h"
#include "MessageDlgPersian.h"
#include "PromptCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QVBoxLayout>

TFrmAnsControlSoundFile::TFrmAnsControlSoundFile(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("كنترل فايلهاي صوتي"));
    setLayoutDirection(Qt::RightToLeft);
    resize(720, 520);
    auto *outer = new QVBoxLayout(this);

    PageControl = new QTabWidget(this);
    lstDamaged = new QListWidget(this);
    lstDamaged->setObjectName(QStringLiteral("lstDamaged"));
    lstMissing = new QListWidget(this);
    lstMissing->setObjectName(QStringLiteral("lstMissing"));
    // Paths read left to right inside the right-to-left window.
    lstDamaged->setLayoutDirection(Qt::LeftToRight);
    PageControl->addTab(lstDamaged, QStringLiteral("ليست فايلهاي خراب "));
    PageControl->addTab(lstMissing, QStringLiteral("عدم وجود فايل"));
    outer->addWidget(PageControl, 1);

    auto *counts = new QGridLayout;
    auto label = [this](const QString &name) {
        auto *l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(name);
        l->setMinimumWidth(60);
        return l;
    };
    lbTotal = label(QStringLiteral("lbTotal"));
    lbLookedAt = label(QStringLiteral("lbLookedAt"));
    lbDamaged = label(QStringLiteral("lbDamaged"));
    lbMissing = label(QStringLiteral("lbMissing"));
    counts->addWidget(new QLabel(QStringLiteral("تعداد كل :"), this), 0, 0);
    counts->addWidget(lbTotal, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("فايل خراب :"), this), 0, 2);
    counts->addWidget(lbDamaged, 0, 3);
    counts->addWidget(new QLabel(QStringLiteral("موارد بررسي شده :"), this), 1, 0);
    counts->addWidget(lbLookedAt, 1, 1);
    counts->addWidget(new QLabel(QStringLiteral("فاقد صوت :"), this), 1, 2);
    counts->addWidget(lbMissing, 1, 3);
    counts->setColumnStretch(4, 1);
    outer->addLayout(counts);

    Gauge = new QProgressBar(this);
    // A range of 0 to 1 keeps the bar from showing Qt's busy indicator, which appears when minimum
    // and maximum are both 0. The callback keeps the maximum at least 1 for the same reason.
    Gauge->setRange(0, 1);
    Gauge->setValue(0);
    outer->addWidget(Gauge);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    outer->addWidget(lbStatus);

    auto *buttons = new QHBoxLayout;
    BtnRun = new QPushButton(QStringLiteral("كنترل"), this);
    BtnRun->setObjectName(QStringLiteral("BtnRun"));
    BtnExit = new QPushButton(QStringLiteral("خروج"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    buttons->addWidget(BtnRun);
    buttons->addStretch(1);
    buttons->addWidget(BtnExit);
    outer->addLayout(buttons);

    connect(BtnRun, &QPushButton::clicked, this, &TFrmAnsControlSoundFile::Run);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::close);
    PageControl->setCurrentIndex(0);
}

void TFrmAnsControlSoundFile::Run()
{
    lstDamaged->clear();
    lstMissing->clear();
    for (QLabel *l : {lbTotal, lbLookedAt, lbDamaged, lbMissing})
        l->setText(QStringLiteral("0"));
    // Re-enabled only after both the file test and the database lookup have finished.
    BtnRun->setEnabled(false);

    TPromptCheck check;
    check.listFolders();
    // The callback gets a zero-based index, the file count and the path. The bar shows i + 1 of
    // count, so the last file fills it.
    const QStringList damaged = check.damagedFiles([this](int i, int count, const QString &path) {
        Gauge->setRange(0, qMax(1, count));
        Gauge->setValue(i + 1);
        // Repainting every file would cost more than the test itself.
        if (i % 50 == 0 || i + 1 == count) {
            lbStatus->setText(QDir::toNativeSeparators(path));
            // User input is held back while events are processed, so buttons clicked during the
            // run do nothing until it ends. With 120 files, the path label changes at i = 0, 50,
            // 100 and 119.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
    lstDamaged->addItems(damaged);
    lbTotal->setText(QString::number(check.fileCount()));
    lbDamaged->setText(QString::number(damaged.size()));

    // The result gives the lines to list, how many prompts are missing, how many were looked up,
    // and an error text that is empty on success.
    const TPromptCheck::Missing missing = check.missingPrompts(QSqlDatabase::database());
    lstMissing->addItems(missing.lines);
    lbMissing->setText(QString::number(missing.missing));
    lbLookedAt->setText(QString::number(missing.lookedAt));
    lbStatus->clear();
    BtnRun->setEnabled(true);
    // A database error is shown first, and the end-of-check message follows in both cases.
    if (!missing.error.isEmpty())
        MessageDlgPersian(QStringLiteral("خطا"),
                          QStringLiteral("خواندن موارد مورد انتظار از بانک اطلاعاتي انجام نشد :\n") + missing.error,
                          TMsgDlgButtons(mbOK), mtError);
    MessageDlgPersian(QStringLiteral("توجه"), QStringLiteral("پايان عمليات كنترل"), TMsgDlgButtons(mbOK), mtInformation);
}

void TFrmAnsControlSoundFile::keyPressEvent(QKeyEvent *event)
{
    // F1 opens this tool's help page. Every other key goes to QDialog, so Escape still closes the
    // dialog.
    if (event->key() == Qt::Key_F1) {
        ShowHelpPage(this, QStringLiteral("Tools_ControlSoundFile.html"));
        return;
    }
    QDialog::keyPressEvent(event);
}
