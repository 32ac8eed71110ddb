/*
 * A dialog that packs the program folder's files into a zip archive or restores them from one,
 * through TSideFolderArchive. Both buttons first pick a path, through the FileChooser when one is
 * set or otherwise a Qt file dialog, and pass it to run. run connects the archive's message, file
 * and progress callbacks to the log, the labels and the two bars. It processes events between
 * progress steps so that reject can set m_cancel. A .zip path given as the program's first
 * argument becomes the suggested save name.
 */
#include "FrmAnsZipFiles.h"

#include "DbBackup.h"
#include "HelpViewer.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "SideFolderArchive.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// A function-local static, empty until SetFileChooser is called and shared by every window of this
// class.
TFrmAnsZipFiles::FileChooser &zipFileChooser()
{
    static TFrmAnsZipFiles::FileChooser chooser;
    return chooser;
}

int zipTenThousandths(qint64 done, qint64 size)
{
    // Maps bytes done onto the bars' 1..10001 range. Of 200 bytes, 0 gives 1, 100 gives 5001 and
    // 200 gives 10001. A size of zero or less reads as full.
    return size <= 0 ? 10001 : int(done * 10000 / size) + 1;
}

QString zipCountText(int n, const char *verb)
{
    // 1 gives "1 file was added", and 3 gives "3 files were added".
    return QString::number(n) + QStringLiteral(" file") + (n == 1 ? QStringLiteral(" was") : QStringLiteral("s were"))
        + QLatin1Char(' ') + QLatin1String(verb);
}
}

void TFrmAnsZipFiles::SetFileChooser(FileChooser chooser) { zipFileChooser() = std::move(chooser); }

QString TFrmAnsZipFiles::DefaultArchiveName(const QDateTime &when)
{
    // The time part uses HH-mm, so 14:05 ends the name with "_14-05.zip".
    return QStringLiteral("OtherFile_TaviloSchool_") + TDbBackup::jalaliDateDigits(when.date()) + QLatin1Char('_')
        + when.time().toString(QStringLiteral("HH-mm")) + QStringLiteral(".zip");
}

TFrmAnsZipFiles::TFrmAnsZipFiles(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsZipFiles"));
    setWindowTitle(QStringLiteral("تهيه پشتيبان از فايلهاي جانبي"));
    setLayoutDirection(Qt::RightToLeft);
    auto *v = new QVBoxLayout(this);
    for (const QString &note : {QStringLiteral("توجه : در اين فرم مي توانيد با تهيه كپي پشتيبان ، از اطلاعات خود از قبيل تصاوير ، فايل هاي صوتي ، گزارشات و ...  در برابر حوادث مراقبت كنيد."),
                                QStringLiteral("در ضمن در صورت وقوع هر اتفاقي مي توانيد با برگرداندن آخرين نسخه كپي ، اطلاعات خود را احياء نماييد.")}) {
        auto *label = new QLabel(note);
        label->setWordWrap(true);
        v->addWidget(label);
    }
    lbFileName = new QLabel;
    lbFileName->setLayoutDirection(Qt::LeftToRight);
    v->addWidget(lbFileName);
    ProgressBar1 = new QProgressBar;
    // The 1..10001 range matches what zipTenThousandths returns; ProgressBar2 uses the same range.
    ProgressBar1->setRange(1, 10001);
    ProgressBar1->setTextVisible(false);
    // The two bars say what they measure: an empty bar reads as a box to type in.
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("پيشرفت فايل :")));
    fileRow->addWidget(ProgressBar1, 1);
    v->addLayout(fileRow);
    ZipMsgs = new QPlainTextEdit;
    ZipMsgs->setObjectName(QStringLiteral("ZipMsgs"));
    ZipMsgs->setReadOnly(true);
    ZipMsgs->setLayoutDirection(Qt::LeftToRight);
    ZipMsgs->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    v->addWidget(ZipMsgs, 1);
    auto *buttons = new QHBoxLayout;
    BtnCreate = new QPushButton(QStringLiteral("ايجاد فايل فشرده"));
    BtnRestore = new QPushButton(QStringLiteral("بازيابي فايل فشرده"));
    BtnCancel = new QPushButton(QStringLiteral("انصراف"));
    buttons->addWidget(BtnCreate);
    buttons->addWidget(BtnRestore);
    buttons->addStretch(1);
    buttons->addWidget(BtnCancel);
    v->addLayout(buttons);
    StatusBar1 = new QStatusBar;
    StatusBar1->setSizeGripEnabled(false);
    lbTotal = new QLabel;
    lbCount = new QLabel;
    ProgressBar2 = new QProgressBar;
    ProgressBar2->setRange(1, 10001);
    ProgressBar2->setTextVisible(false);
    StatusBar1->addWidget(lbTotal);
    StatusBar1->addWidget(lbCount);
    StatusBar1->addWidget(new QLabel(QStringLiteral("پيشرفت كل :")));
    StatusBar1->addWidget(ProgressBar2, 1);
    v->addWidget(StatusBar1);
    resize(560, 420);

    connect(BtnCreate, &QPushButton::clicked, this, &TFrmAnsZipFiles::BtnCreateClick);
    connect(BtnRestore, &QPushButton::clicked, this, &TFrmAnsZipFiles::BtnRestoreClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmAnsZipFiles::reject);

    const QStringList args = QCoreApplication::arguments();
    // Only a first argument ending in .zip, in any case, is taken. Its absolute path is kept for
    // saving, while the label shows the argument as given.
    if (args.size() > 1 && args.at(1).endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
        m_commandLineName = QFileInfo(args.at(1)).absoluteFilePath();
        lbFileName->setText(args.at(1));
    }
}

void TFrmAnsZipFiles::keyPressEvent(QKeyEvent *event)
{
    // F1 opens the help page. Every other key goes to QDialog, so Esc still reaches reject.
    if (event->key() == Qt::Key_F1) {
        ShowHelpPage(this, QStringLiteral("Tools_Backup_OtherData.html"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmAnsZipFiles::reject()
{
    // While an archive is being written, Esc and "انصراف" stop it instead.
    if (m_running) {
        // The flag is returned, inverted, from the next progress callback in run, and the dialog
        // stays open.
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

void TFrmAnsZipFiles::BtnCreateClick()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString suggested = m_commandLineName.isEmpty()
                                  ? QDir(desktop).filePath(DefaultArchiveName(QDateTime::currentDateTime()))
                                  : m_commandLineName;
    // A chooser set through SetFileChooser replaces the dialog; its first argument is true for
    // saving and false for opening.
    QString file = zipFileChooser() ? zipFileChooser()(true, suggested)
                                 : QFileDialog::getSaveFileName(this, QStringLiteral("ايجاد فايل فشرده"), suggested,
                                                                QStringLiteral("ZIP Files (*.zip *.ZIP)"), nullptr,
                                                                QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty())
        return;
    // A name with no suffix gets ".zip", while any other suffix is kept. For example, "backup"
    // becomes "backup.zip" and "backup.old" is left as it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".zip");
    // The old archive stays until the new one is whole.
    if (QFileInfo::exists(file)
        && MessageDlgPersian(QString(), QStringLiteral("Overwrite Existing File: ") + file + QStringLiteral("?"),
                             mbYes | mbNo, mtConfirmation)
            != mrYes)
        return;
    run(true, file);
}

void TFrmAnsZipFiles::BtnRestoreClick()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // For a restore the chooser gets an empty suggestion, while the Qt dialog starts on the
    // desktop.
    const QString file = zipFileChooser() ? zipFileChooser()(false, QString())
                                       : QFileDialog::getOpenFileName(this, QStringLiteral("بازيابي فايل فشرده"), desktop,
                                                                      QStringLiteral("ZIP Files (*.zip *.ZIP)"));
    if (file.isEmpty())
        return;
    run(false, file);
}

void TFrmAnsZipFiles::run(bool create, const QString &file)
{
    // The log is cleared at the start of each run.
    ZipMsgs->clear();
    TSideFolderArchive zip(ProgramFolder::path());
    zip.onMessage = [this](const QString &line) {
        ZipMsgs->appendPlainText(line);
        // Each message scrolls the log to its end.
        ZipMsgs->verticalScrollBar()->setValue(ZipMsgs->verticalScrollBar()->maximum());
    };
    // Panel 2 counts the files as they go; panel 1 shows a counter while
    // the work runs and the total size once it ends.
    int files = 0;
    qint64 totalSize = 0;
    // Each new file resets the file bar and increases the running file count in lbCount.
    zip.onFile = [this, &files](const QString &name, qint64) {
        lbFileName->setText(name);
        ProgressBar1->setValue(1);
        lbCount->setText(QString::number(++files) + QStringLiteral(" files"));
    };
    int activity = 0;
    // Each step moves both bars, keeps the latest total size, increases the activity counter in
    // lbTotal and processes events so that Cancel or Esc can act. It returns false once m_cancel
    // is set.
    zip.onProgress = [&](qint64 fileDone, qint64 fileSize, qint64 allDone, qint64 allSize) {
        ProgressBar1->setValue(zipTenThousandths(fileDone, fileSize));
        ProgressBar2->setValue(zipTenThousandths(allDone, allSize));
        totalSize = allSize;
        lbTotal->setText(QString::number(++activity));
        QCoreApplication::processEvents();
        return !m_cancel;
    };
    // m_running makes reject cancel instead of closing. Disabling both buttons keeps a second run
    // from starting while events are processed.
    m_running = true;
    m_cancel = false;
    BtnCreate->setEnabled(false);
    BtnRestore->setEnabled(false);
    const TSideFolderArchive::Result result = create ? zip.create(file) : zip.extract(file);
    m_running = false;
    BtnCreate->setEnabled(true);
    BtnRestore->setEnabled(true);
    lbFileName->clear();
    ProgressBar1->reset();
    ProgressBar2->reset();
    // totalSize comes only from progress calls, so with none it stays 0 and the label reads "Total
    // size: 0 Kb".
    lbTotal->setText(TotalSizeText(totalSize));
    // The archive's own final count replaces the running counter.
    lbCount->setText(QString::number(zip.fileCount()) + QStringLiteral(" files"));
    // A failure shows only the error, with no count line in the log.
    if (result == TSideFolderArchive::Failed) {
        MessageDlgPersian(QString(), QStringLiteral("Error Msg: ") + zip.lastError(), mbOK, mtError);
        return;
    }
    // A cancelled archive does not exist: no count of files added is told for it.
    const QString counted = result == TSideFolderArchive::Cancelled
                                ? (create ? CreateCancelledText()
                                          : QStringLiteral("Cancelled: ") + zipCountText(zip.fileCount(), "extracted"))
                                : zipCountText(zip.fileCount(), create ? "added" : "extracted");
    ZipMsgs->appendPlainText(counted);
    // The number of refused entries goes to the log only, not to the closing message.
    if (!zip.refused().isEmpty())
        ZipMsgs->appendPlainText(QString::number(zip.refused().size()) + QStringLiteral(" entries refused"));
    MessageDlgPersian(QString(), counted, mbOK, mtInformation);
}

QString TFrmAnsZipFiles::TotalSizeText(qint64 bytes)
{
    // Whole kilobytes, rounded down: 1536 bytes shows as 1 Kb.
    return QStringLiteral("Total size: ") + QString::number(bytes / 1024) + QStringLiteral(" Kb");
}

QString TFrmAnsZipFiles::CreateCancelledText()
{
    return QStringLiteral("Cancelled: no archive was written");
}
