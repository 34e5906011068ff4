// The checker's command-line form on its own (pexora --check without the
// rest of the program), for the comparisons with the Nu Html Checker.
#include "markup/CheckCommand.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runCheckCommand(QCoreApplication::arguments());
}
