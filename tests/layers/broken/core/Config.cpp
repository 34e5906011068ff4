#include "editor/EditorBuffer.h"
