// Breaks the rule: the document model may not include a widget.
#include "markup/Model.h"
#include "widgets/Button.h"
