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

#include "BenchSupport.h"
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
QTextStream &out = benchOut();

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
}

// The file manager's listing; 0 once measured, 1 when it could not be.
int fileManager(const QString &folder)
{
    BenchServer server(QStringLiteral("bench_prompts"));
    if (!server.openOwnDatabase())
        return 1;

    int rc = 0;
    {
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
        BenchSamples list;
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
        benchFigure(QStringLiteral("file manager, 2,000 files and 20,000 members"), list, 500);
    }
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

    BenchSamples normalise;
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
    benchFigure(QStringLiteral("normalise 10 minutes"), normalise, 200);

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
    BenchSamples load, zoomStep, edit;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        loadAndDraw(100);
        load.add(t.nsecsElapsed() / 1000);
    }
    benchFigure(QStringLiteral("load and draw at zoom 100"), load, 150);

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
    benchFigure(QStringLiteral("zoom step with reload and draw"), zoomStep, 150);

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
    benchFigure(QStringLiteral("edit with rewrite and draw"), edit, 150);

    return fileManager(dir.path());
}
