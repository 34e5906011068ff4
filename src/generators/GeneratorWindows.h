#pragma once

#include "generators/GeneratorDialog.h"

// Opens one of the element dialogs by its form name (page_info, InsertHR,
// font_tag, list_designer, marquee, fframes, tickertape) as a child of
// `parent`, or brings the one already open to the front. Returns nullptr
// for another name.
GeneratorDialog *openGeneratorWindow(const QString &name, AppContext &ctx, GeneratorDialog::BufferSource buffer,
                                     QWidget *parent);
