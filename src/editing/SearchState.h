#pragma once

#include <QString>
#include <QtGlobal>

// The search state kept between uses of the Find dialog and the Search
// menu, one per running program (AppContext::state<SearchState>()).
struct SearchState {
    QString searchText;
    QString replaceText;      // used by Replace Next
    bool matchCase = false;
    bool searchDown = true;
    qint64 lastFoundStart = 0; // caret offset of the last match found
    bool freshSearch = false;  // the next search starts exactly at the caret
};
