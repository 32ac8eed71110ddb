/*
 * Builds the Qt application and returns what Application::run returns.
 */
#include <QApplication>

#include "Application.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return Application::run(app);
}
