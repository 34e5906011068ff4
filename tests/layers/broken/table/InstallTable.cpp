#include "app/MainWindow.h"
#include "app/AboutWindow.h"
