// Voice prompts at their largest: a ten-minute recording (4.8 million
// samples at 8000 Hz). Measures normalising it, loading and drawing it in the
// wave editor at zoom 100, each zoom step and each edit with the rewrite of
// the file that follows it.
// Targets: normalising under 200 ms; loading, a zoom step and an edit each
// under 150 ms. Then the private-message file manager over a pVip of 2,000
// files and 20,000 members who use half of them: listing under 500 ms.
//
//   bench_prompts [--host SOCKET_DIR] [--keep]
//
// Works in a temporary folder of its own. The file manager needs a server:
// the test cluster ($TELVARINO_TEST_PGHOST, or the socket_dir of build/testdb
// beside this program's folder); it creates a database of its own with the
// base schema and drops it afterwards (--keep leaves it).
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>

#include "BaseDatabase.h"
#include "FrmAnsVipMessage.h"
#include "MyDataGrid.h"
#include "ProgramFolder.h"
#include "WaveEditor.h"
#include "WaveFile.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QTextStream out(stdout);

struct Figures {
    QList<qint64> us;
    void add(qint64 v) { us << v; }
    static double ms(qint64 v) { return v / 1000.0; }
    QString text() const
    {
        QList<qint64> s = us;
        std::sort(s.begin(), s.end());
        return QStringLiteral("median %1 ms, worst %2 ms over %3")
            .arg(ms(s.at(s.size() / 2)), 0, 'f', 1).arg(ms(s.last()), 0, 'f', 1).arg(s.size());
    }
    qint64 worst() const { return *std::max_element(us.begin(), us.end()); }
};

// A spoken-like signal: a few tones under a slow swell, peak well below full
// scale so that the normaliser has work to do.
QVector<qint16> recording(qsizetype samples)
{
    QVector<qint16> s(samples);
    quint32 noise = 12345;
    for (qsizetype i = 0; i < samples; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double t = double(i) / PromptSampleRate;
        const double swell = 0.5 + 0.5 * std::sin(t * 0.7);
        const double v = swell * (6000 * std::sin(t * 2 * M_PI * 220) + 3000 * std::sin(t * 2 * M_PI * 530))
            + int(noise >> 22) - 512;
        s[i] = qint16(std::clamp(v, -12000.0, 12000.0));
    }
    return s;
}

bool report(const QString &name, const Figures &f, int targetMs)
{
    out << name << ": " << f.text() << " (target < " << targetMs << " ms)\n";
    out.flush();
    return f.worst() < qint64(targetMs) * 1000;
}
}

// The file manager's listing; 0 within its target, 2 over it, 1 on failure,
// 3 without a server.
int fileManager(QApplication &app, const QString &folder)
{
    QString host = qEnvironmentVariable("TELVARINO_TEST_PGHOST");
    bool keep = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--host") && i + 1 < args.size())
            host = args.at(++i);
        else if (args.at(i) == QLatin1String("--keep"))
            keep = true;
    }
    if (host.isEmpty()) {
        QFile f(QCoreApplication::applicationDirPath() + QStringLiteral("/../../testdb/socket_dir"));
        if (f.open(QIODevice::ReadOnly))
            host = QString::fromUtf8(f.readLine()).trimmed();
    }
    if (host.isEmpty()) {
        out << "file manager: no server (pass --host SOCKET_DIR or start the test cluster with ./test.sh)\n";
        return 3;
    }
    const QString user = qEnvironmentVariable("TELVARINO_TEST_PGUSER", qEnvironmentVariable("USER"));
    const QString name = QStringLiteral("bench_prompts_%1").arg(QCoreApplication::applicationPid());
    {
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_server"));
        server.setHostName(host);
        server.setUserName(user);
        QString error;
        if (TBaseDatabase::ensureDatabase(server, name, &error) != TBaseDatabase::Created) {
            out << "database creation failed: " << error << "\n";
            return 1;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_server"));

    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
        db.setHostName(host);
        db.setUserName(user);
        db.setDatabaseName(name);
        if (!db.open()) {
            out << db.lastError().text() << "\n";
            return 1;
        }
        // 20,000 members; every one hears one of the first 1,000 files as a
        // private message and one as the Saturday message.
        QSqlQuery seed;
        if (!seed.exec(QStringLiteral(
                "INSERT INTO Ans_Student (Code, PersonType, Family, Name, VIP1, Sat)"
                " SELECT g, 0, 'خانواده ' || g, 'نام', 'Msg' || (g % 500), 'Msg' || (500 + g % 500)"
                "   FROM generate_series(1, 20000) g"))
            || !seed.exec(QStringLiteral("ANALYZE"))) {
            out << "seed failed: " << seed.lastError().text() << "\n";
            return 1;
        }
        ProgramFolder::setPath(folder);
        const QVector<qint16> beep(800, 1000);
        for (int i = 0; i < 2000; ++i)
            if (!WritePromptFile(folder + QStringLiteral("/pVip/Msg%1.wav").arg(i), beep)) {
                out << "cannot write the files\n";
                return 1;
            }
        Figures list;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer t;
            t.start();
            TFrmAnsVipMessage w;
            w.show();
            QCoreApplication::processEvents();
            list.add(t.nsecsElapsed() / 1000);
            int used = 0;
            for (int r = 0; r < w.Grid->rowCount(); ++r)
                used += w.Grid->Cell(r, 3) == QStringLiteral("بله");
            if (w.Grid->rowCount() != 2000 || used != 1000) {
                out << "the manager lists " << w.Grid->rowCount() << " files, " << used << " used\n";
                rc = 1;
            }
        }
        if (!report(QStringLiteral("file manager, 2,000 files and 20,000 members"), list, 500) && rc == 0)
            rc = 2;
        db.close();
    }
    QSqlDatabase::removeDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection));
    if (!keep) {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench_admin"));
        admin.setHostName(host);
        admin.setUserName(user);
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (admin.open())
            QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                      .arg(admin.driver()->escapeIdentifier(name, QSqlDriver::TableName)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    return rc;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("recordings/Long.wav"));
    const QVector<qint16> samples = recording(10 * 60 * PromptSampleRate);
    bool ok = true;

    Figures normalise;
    for (int round = 0; round < 5; ++round) {
        if (!WritePromptFile(file, samples)) {
            out << "cannot write " << file << "\n";
            return 1;
        }
        QElapsedTimer t;
        t.start();
        const TNormalizeResult r = NormalizePrompt(file, [](int, const QString &) {});
        normalise.add(t.nsecsElapsed() / 1000);
        if (r.outcome != TNormalizeResult::Normalized) {
            out << "the recording was not normalised\n";
            return 1;
        }
    }
    ok &= report(QStringLiteral("normalise 10 minutes"), normalise, 200);

    // The editor as the recorder shows it.
    TWaveEditor editor;
    editor.resize(720, 200);
    editor.show();
    QPixmap canvas(editor.size());
    const auto loadAndDraw = [&](int zoom) {
        QString error;
        if (!editor.loadFile(file, zoom, &error)) {
            out << "load failed: " << error << "\n";
            std::exit(1);
        }
        editor.render(&canvas);
    };
    Figures load, zoomStep, edit;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        loadAndDraw(100);
        load.add(t.nsecsElapsed() / 1000);
    }
    ok &= report(QStringLiteral("load and draw at zoom 100"), load, 150);

    for (int zoom = 120; zoom <= 500; zoom += 20) {
        QElapsedTimer t;
        t.start();
        loadAndDraw(zoom);
        zoomStep.add(t.nsecsElapsed() / 1000);
    }
    for (int zoom = 480; zoom >= 20; zoom -= 20) {
        QElapsedTimer t;
        t.start();
        loadAndDraw(zoom);
        zoomStep.add(t.nsecsElapsed() / 1000);
    }
    ok &= report(QStringLiteral("zoom step with reload and draw"), zoomStep, 150);

    loadAndDraw(100);
    const QString piece = dir.filePath(QStringLiteral("piece.wav"));
    WritePromptFile(piece, samples.constData(), 30 * PromptSampleRate);
    const qint64 n = editor.waveSize();
    const QList<std::pair<QString, std::function<bool(QString *)>>> edits = {
        {QStringLiteral("copy a minute"), [&](QString *e) { editor.setSelection(n / 4, n / 4 + 60 * 8000); return editor.copySelection(e); }},
        {QStringLiteral("paste it"), [&](QString *e) { editor.setPosition(n / 2); return editor.paste(e); }},
        {QStringLiteral("cut a minute"), [&](QString *e) { editor.setSelection(n / 3, n / 3 + 60 * 8000); return editor.cutSelection(e); }},
        {QStringLiteral("delete ten seconds"), [&](QString *e) { editor.setSelection(1000, 81000); return editor.deleteSelection(e); }},
        {QStringLiteral("insert 30 seconds"), [&](QString *e) { editor.setPosition(5000); return editor.insertFile(piece, e); }},
        {QStringLiteral("mix 30 seconds"), [&](QString *e) { editor.setSelection(0, 40 * 8000); return editor.mixFile(piece, e); }},
    };
    for (int round = 0; round < 3; ++round) {
        for (const auto &[name, run] : edits) {
            QElapsedTimer t;
            t.start();
            QString error;
            if (!run(&error)) {
                out << name << " failed: " << error << "\n";
                return 1;
            }
            editor.render(&canvas);
            edit.add(t.nsecsElapsed() / 1000);
        }
    }
    ok &= report(QStringLiteral("edit with rewrite and draw"), edit, 150);

    const int managed = fileManager(app, dir.path());
    return managed == 1 ? 1 : (ok && managed == 0 ? 0 : 2);
}
