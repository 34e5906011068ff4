#include "core/AppContext.h"
#include "app/MainWindow.h"
