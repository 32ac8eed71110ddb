#include "UpdateFileRunner.h"

#include "KvpBusy.h"
#include "MessageDlgPersian.h"
#include "SqlBatchRunner.h"

#include <QFile>
#include <QFileDialog>
#include <QStringDecoder>

TUpdateFileRunner::TUpdateFileRunner(const QSqlDatabase &db)
    : m_db(db)
{
}

bool TUpdateFileRunner::RunUpdateScript(const QString &text)
{
    TSqlBatchRunner runner(m_db);
    const bool ok = runner.run(text);
    m_updateErrorText = runner.errorText();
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
