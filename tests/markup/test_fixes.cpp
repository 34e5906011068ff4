// Quick fixes: the exact text they make, and pages that html5lib and the
// checker itself then find no mistake in.
#include "CheckHelpers.h"
#include "PythonScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace markup;

namespace {

// The page after the fix of the first problem of `rule`.
QByteArray fixed(const QByteArray &html, const char *rule, QString *label = nullptr)
{
    // Only the rule's first problem is used; if the rule is absent or its problem has no quick
    // fix, a failure is recorded and the page comes back unchanged, so the caller's comparison
    // fails as well.
    for (const Problem &p : checkHtml(html)) {
        if (p.rule != QLatin1String(rule))
            continue;
        if (!p.fix) {
            ADD_FAILURE() << rule << " has no fix in " << html.toStdString();
            return html;
        }
        if (label)
            *label = p.fix->label;
        return applyEdit(html, p.fix->edit);
    }
    ADD_FAILURE() << "no " << rule << " in " << html.toStdString();
    return html;
}

// Applies fixes one at a time, checking again after each, as the editor
// does, until none is left.
QByteArray fixAll(QByteArray html)
{
    // Each round checks the page again, since an edit moves the offsets of every later problem,
    // and applies only the first problem that has a quick fix. The 50-round cap turns quick fixes
    // that never run out into a test failure instead of a hang.
    for (int round = 0; round < 50; ++round) {
        const auto problems = checkHtml(html);
        const auto it = std::find_if(problems.begin(), problems.end(), [](const Problem &p) { return p.fix.has_value(); });
        if (it == problems.end())
            return html;
        html = applyEdit(html, it->fix->edit);
    }
    ADD_FAILURE() << "fixes do not converge";
    return html;
}

QJsonArray html5libErrors(const QByteArray &html)
{
    // Runs the Python script with the page as text and returns the "errors" array from its JSON
    // result.
    return runJsonScript(QStringLiteral("tests/markup/html5lib_errors.py"), QString::fromUtf8(html))
        .value(QStringLiteral("errors"))
        .toArray();
}

} // namespace

TEST(MarkupFixes, EachFixMakesExactlyThisText)
{
    // Edits keep the original case and line breaks ("<IMG\nSRC" gains alt right after the tag
    // name), and end tags go where the enclosing element or the next cell closes. The doctype goes
    // after the three leading bytes; html-lang adds an attribute, or a whole html start tag when
    // there is none; the title goes right after "<head>" or, without a head, after the html start
    // tag.
    struct Case {
        const char *rule;
        QByteArray before;
        QByteArray after;
        const char *label;
    } cases[] = {
        {"img-alt", page("<img src=a.png>"), page("<img alt=\"\" src=a.png>"), "Add alt=\"\""},
        {"img-alt", page("<IMG\nSRC=a.png>"), page("<IMG alt=\"\"\nSRC=a.png>"), "Add alt=\"\""},
        {"unclosed-element", page("<div><span>x</div>"), page("<div><span>x</span></div>"), "Close “span” here"},
        {"unclosed-element", page("<table><tr><td><em>x<td>y</table>"), page("<table><tr><td><em>x</em><td>y</table>"),
         "Close “em” here"},
        {"stray-end-tag", page("<p>x</p></span>"), page("<p>x</p>"), "Remove the end tag"},
        {"doctype", "<html lang=\"en\"><title>t</title>\n", "<!DOCTYPE html>\n<html lang=\"en\"><title>t</title>\n",
         "Add <!DOCTYPE html>"},
        {"doctype", "\xEF\xBB\xBF<title>t</title>", "\xEF\xBB\xBF<!DOCTYPE html>\n<title>t</title>", "Add <!DOCTYPE html>"},
        {"html-lang", "<!DOCTYPE html>\n<html>\n<title>t</title>", "<!DOCTYPE html>\n<html lang=\"en\">\n<title>t</title>",
         "Add lang=\"en\""},
        {"html-lang", "<!DOCTYPE html>\n<title>t</title>", "<!DOCTYPE html>\n<html lang=\"en\">\n<title>t</title>",
         "Add <html lang=\"en\">"},
        {"title", "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=utf-8>\n</head>\n<body>x",
         "<!DOCTYPE html>\n<html lang=\"en\">\n<head><title>Untitled</title>\n<meta charset=utf-8>\n</head>\n<body>x",
         "Add a title"},
        {"title", "<!DOCTYPE html>\n<html lang=\"en\"><p>x", "<!DOCTYPE html>\n<html lang=\"en\"><title>Untitled</title><p>x",
         "Add a title"},
    };
    for (const Case &c : cases) {
        QString label;
        EXPECT_EQ(fixed(c.before, c.rule, &label), c.after) << c.rule;
        EXPECT_EQ(label, QString::fromUtf8(c.label)) << c.rule;
    }
}

TEST(MarkupFixes, LanguageAndTitleComeFromTheOptions)
{
    // The lang value comes from options.language and the title from the file name without its
    // folder and extension, with "&" escaped as "&amp;".
    CheckOptions options;
    options.language = "fr";
    options.filePath = QStringLiteral("/site/Rapport & bilan.html");
    const QByteArray html = "<!DOCTYPE html><html><head></head>";
    QByteArray out = html;
    for (const Problem &p : checkHtml(html, options))
        if (p.fix && (p.rule == QLatin1String("html-lang")))
            out = applyEdit(out, p.fix->edit);
    EXPECT_EQ(out, "<!DOCTYPE html><html lang=\"fr\"><head></head>");
    // Edits hold offsets into the page they were found in, so the title edit comes from a fresh
    // check of out, after the lang edit has moved the later text.
    for (const Problem &p : checkHtml(out, options))
        if (p.fix && p.rule == QLatin1String("title"))
            out = applyEdit(out, p.fix->edit);
    EXPECT_EQ(out, "<!DOCTYPE html><html lang=\"fr\"><head><title>Rapport &amp; bilan</title></head>");
}

TEST(MarkupFixes, FixedPagesHaveNoErrorsForHtml5libOrTheChecker)
{
    // Every page lacks a doctype, among other problems, so fixAll has to go through several rounds
    // to clear each one.
    const QByteArray pages[] = {
        "<html><head></head><body><img src=a.png><div><span>x</div></span></body></html>",
        "<title>x</title><p><em>a<p>b</em>",
        "<ul><li><div>item</ul></div>",
        "<table><tr><td><span>1<td>2</table></td>",
        "<section><article><p>open at the end",
    };
    for (const QByteArray &p : pages) {
        const QByteArray out = fixAll(p);
        QStringList left;
        // Only Error problems must be gone; problems of lower severity may stay.
        for (const Problem &problem : checkHtml(out))
            if (problem.severity == Severity::Error)
                left.append(problem.rule + QLatin1Char(' ') + problem.message);
        EXPECT_TRUE(left.isEmpty()) << out.toStdString() << "\n" << left.join(QLatin1Char('\n')).toStdString();
        // html5lib is a separate parser, so its empty error list checks the fixed pages
        // independently of this checker.
        const QJsonArray errors = html5libErrors(out);
        EXPECT_TRUE(errors.isEmpty()) << out.toStdString() << "\n"
                                      << QJsonDocument(errors).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST(MarkupFixes, Html5libSeesTheErrorsTheFixesRemove)
{
    // The reference parser does report these pages before the fixes (so the
    // comparison above is not empty by accident).
    EXPECT_FALSE(html5libErrors("<html><body><div><span>x</div></span>").isEmpty());
    EXPECT_FALSE(html5libErrors("<!DOCTYPE html><p>x</p></span>").isEmpty());
}
