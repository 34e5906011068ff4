#include "app/MainWindow.h"
#include "app/HelpWindow.h"
