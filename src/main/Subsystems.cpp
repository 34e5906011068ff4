#include "main/Subsystems.h"

#include "app/MainWindow.h"

void installSubsystems(MainWindow &main)
{
    Q_UNUSED(main);
}
