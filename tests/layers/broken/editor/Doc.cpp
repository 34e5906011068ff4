#include "core/AppContext.h"
#include "widgets/Icons.h"
