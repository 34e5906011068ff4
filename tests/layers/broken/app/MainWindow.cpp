#include "table/TableModel.h"
