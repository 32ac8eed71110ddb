// Creating the station's database with the base schema and every definition
// (views, routines, triggers) on the local server must take under 1 second.
// Creates and drops a fresh database a few times and prints each time and the
// median.
//
//   bench_createdatabase [--host SOCKET_DIR] [--runs N]
//
// The server defaults to the test cluster ($TELVARINO_TEST_PGHOST, or the
// socket_dir of build/testdb beside this program's folder). Exit code 0 once
// measured, whatever the figure; 1 when it could not run.
#include <QCoreApplication>
#include <algorithm>

#include "BenchSupport.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchServer server(QStringLiteral("bench_create"));
    if (!server.found())
        return 1;
    const int runs = std::max(1, server.argument(QStringLiteral("--runs"), QStringLiteral("5")).toInt());
    BenchSamples times;
    for (int run = 0; run < runs; ++run) {
        QString name;
        bool created = false;
        times.time([&] { created = server.createDatabase(&name); });
        if (!created)
            return 1;
        server.dropDatabase(name);
    }
    benchFigure(QStringLiteral("new database with every definition"), times, 1000);
    return 0;
}
