#pragma once

#include "TestEnv.h"
#include "editor/EditorDocument.h"
#include "editor/ProblemChecker.h"

#include <QTest>
#include <gtest/gtest.h>

// Waits until the checker has taken results for the text as it is now.
inline bool waitChecked(ProblemChecker *c, int ms = 10000)
{
    return QTest::qWaitFor([c] { return c->isCurrent() && !c->isChecking(); }, ms);
}

inline QByteArray textOf(EditorDocument *doc)
{
    return doc->buffer().utf8(0, doc->buffer().length());
}
