#include "UpdateFileRunner.h"
#include "ScopedConnection.h"

#include "KvpBusy.h"
#include "MessageDlgPersian.h"
#include "PgTransactionStatus.h"
#include "SqlBatchRunner.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QFile>
#include <QFileDialog>
#include <QStringDecoder>

TUpdateFileRunner::TUpdateFileRunner(const QSqlDatabase &db)
    : m_db(db)
{
}

bool TUpdateFileRunner::RunUpdateScript(const QString &text)
{
    // A connection of the file's own: whatever the file does to its session
    // (BEGIN without COMMIT, SET search_path, SET ROLE, a failed transaction)
    // ends with it and never reaches the station's connection.
    TScopedConnection own(m_db);
    QSqlDatabase db = own.db();
    if (!db.open()) {
        m_updateErrorText = db.lastError().text() + QStringLiteral("\r\n");
        return false;
    }
    TSqlBatchRunner runner(db);
    bool ok = runner.run(text);
    m_updateErrorText = runner.errorText();
    // A transaction the file opened and never ended is not half kept.
    const PGTransactionStatusType status = PgTransactionStatus(db);
    if (status == PQTRANS_INTRANS || status == PQTRANS_INERROR) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        m_updateErrorText += QStringLiteral("فايل تراکنشي را باز گذاشت و تغييرات آن برگشت داده شد.")
            + QStringLiteral("\r\n");
        ok = false;
    }
    return ok;
}

bool TUpdateFileRunner::readScriptFile(const QString &fileName, QString *text)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        *text = decoder(bytes);
        return !decoder.hasError();
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString decoded = utf8(bytes);
    if (!utf8.hasError()) {
        *text = decoded;
        return true;
    }
    QStringDecoder cp1256("windows-1256");
    if (!cp1256.isValid())
        return false;
    *text = cp1256(bytes);
    return !cp1256.hasError();
}

bool TUpdateFileRunner::runFile(const QString &fileName, QWidget *parent)
{
    // The login window's busy box, with its animation beside the program.
    TKvpBusy busy(parent);
    busy.setAnimationFile(QStringLiteral("DataLR.avi"));
    busy.setMessage1(QStringLiteral("لطفا تا پايان عمليات صبر کنيد ..."));
    busy.show();
    QString text;
    if (!readScriptFile(fileName, &text)) {
        busy.close();
        MessageDlgPersian(QString(), QStringLiteral("خطا در بروز رساني نرم افزار !"), mbOK, mtError);
        return false;
    }
    const bool ok = RunUpdateScript(text);
    busy.close();
    if (!ok) {
        // The batches that failed are listed; the run is not reported as a success.
        MessageDlgPersian(QString(),
                          QStringLiteral("خطاهاي زير در بروز رساني رخ داده است : ") + QStringLiteral("\r\n")
                              + m_updateErrorText,
                          mbOK, mtError);
        return false;
    }
    MessageDlgPersian(QString(), QStringLiteral("نرم افزار با موفقيت بروز رساني شد."), mbOK, mtInformation);
    return true;
}

void TUpdateFileRunner::chooseAndRun(QWidget *parent)
{
    const QString fileName = QFileDialog::getOpenFileName(parent, QString(), QString(),
                                                          QStringLiteral("Update دورف (*.upd)"));
    if (fileName.isEmpty())
        return;
    runFile(fileName, parent);
}
