#pragma once

#include "markup/HtmlChecker.h"

#include <QObject>

class EditorDocument;
class ProblemChecker;

// Shows a checker's problems in its document's editor: a wavy underline
// over each problem's range (errors red, warnings orange, information a
// blue dotted line), a marker in the symbol margin on each line with a
// problem (the most severe one's colour), and the messages as a tool tip
// where the mouse rests. The marks move with the text as it is edited until
// the next check replaces them.
class ProblemMarks : public QObject {
    Q_OBJECT
public:
    ProblemMarks(EditorDocument *doc, ProblemChecker *checker);
    ~ProblemMarks() override;
    static ProblemMarks *of(const EditorDocument *doc);

    // Scintilla's indicators and markers used (container range, below the
    // folding markers).
    static int indicator(markup::Severity s) { return 8 + int(s); }
    static int marker(markup::Severity s) { return 20 + int(s); }
    // More marks than this are not drawn (the Problems panel still lists
    // every problem).
    static constexpr int MaxMarks = 20000;

    // The problems whose range (at least one character) holds a position of
    // the checked text.
    QList<const markup::Problem *> problemsAt(qint64 pos) const;
    // The problem after (or before) a position, wrapping around the page;
    // nullptr when there is none.
    const markup::Problem *nextProblem(qint64 pos, bool forward) const;
    // Selects the next (previous) problem's range from the caret; returns
    // whether there was one.
    bool goToNext(bool forward);
    // Selects a problem's range and shows it.
    void goTo(const markup::Problem &p);
    // The tool tip shown for a position ("" where there is no problem).
    QString toolTipAt(qint64 pos) const;

private:
    void refresh();
    void drawSome();
    void clear();
    static constexpr qint64 SliceNs = 4'000'000;
    int m_next = 0;
    quint64 m_generation = 0;
    qint64 markEnd(const markup::Problem &p) const;

    EditorDocument *m_doc;
    ProblemChecker *m_checker;
};
