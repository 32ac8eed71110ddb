/*
 * Restores the database from a backup. The user picks a backup file, and the window shows how many
 * database sessions are open. OK hands the file to the backup window's restore routine and ends
 * the program when the restore succeeds. Messages from the restore go to lbMsg.
 */
#include "FrmAnsRestoreData.h"

#include "FrmAnsBackup_New.h"
#include "MainDM.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrmAnsRestoreData::TFrmAnsRestoreData(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAnsRestoreData"));
    setWindowTitle(QStringLiteral("بازگرداندن اطلاعات"));
    setLayoutDirection(Qt::RightToLeft);
    auto *v = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("انتخاب فايل پشتيبان :")));
    EdtFile = new QLineEdit;
    EdtFile->setObjectName(QStringLiteral("EdtFile"));
    EdtFile->setLayoutDirection(Qt::LeftToRight);
    EdtFile->setMinimumWidth(300);
    SpeedButton1 = new QPushButton(QStringLiteral("..."));
    SpeedButton1->setFixedWidth(40);
    fileRow->addWidget(EdtFile, 1);
    fileRow->addWidget(SpeedButton1);
    v->addLayout(fileRow);
    auto *group = new QGroupBox;
    auto *g = new QHBoxLayout(group);
    g->addWidget(new QLabel(QStringLiteral("تعداد کاربران متصل به پايگاه داده :")));
    lbUsers = new QLabel;
    lbUsers->setObjectName(QStringLiteral("lbUsers"));
    g->addWidget(lbUsers);
    g->addStretch(1);
    v->addWidget(group);
    lbMsg = new QLabel;
    v->addWidget(lbMsg);
    auto *buttons = new QHBoxLayout;
    BitBtnOk = new QPushButton(QStringLiteral("تاييد"));
    BitBtnCancel = new QPushButton(QStringLiteral("انصراف"));
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    buttons->addStretch(1);
    v->addLayout(buttons);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFrmAnsRestoreData::SpeedButton1Click);
    connect(BitBtnOk, &QPushButton::clicked, this, &TFrmAnsRestoreData::BitBtnOkClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmAnsRestoreData::showEvent(QShowEvent *event)
{
    // Every session on the database, this station's own included.
    QSqlQuery q(TDMMain::HisDB());
    // Counts PostgreSQL's pg_stat_activity rows for the current database each time the dialog is
    // shown; if the query fails, the label keeps its previous text.
    if (q.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()")) && q.next())
        lbUsers->setText(QString::number(q.value(0).toInt()));
    QDialog::showEvent(event);
}

void TFrmAnsRestoreData::SpeedButton1Click()
{
    const QString file = TFrmAnsBackup_New::ChooseBackupToRestore(this, QStringLiteral("بازگرداندن اطلاعات"),
                                                                  QStringLiteral("پشتيبان بانك (*.Bak *.bak)"));
    // A cancelled file choice returns an empty string and leaves the typed path as it was.
    if (!file.isEmpty())
        EdtFile->setText(file);
}

void TFrmAnsRestoreData::BitBtnOkClick()
{
    // The path is trimmed; on failure the dialog stays open so another file can be tried.
    if (TFrmAnsBackup_New::RestoreDatabase(this, lbMsg, EdtFile->text().trimmed(), false)) {
        accept();
        // The dialog is accepted before the program ends.
        TFrmAnsBackup_New::EndProgram();
    }
}
