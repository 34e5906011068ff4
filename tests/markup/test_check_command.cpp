// pexora --check: lines, formats and exit codes.
#include "CheckHelpers.h"
#include "markup/CheckCommand.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Exit status and both output streams of one in-process run; status -1 until the command returns.
struct CheckRun {
    int status = -1;
    QString out, err;
};

// Runs the command in this process, with QTextStreams writing into the strings, behind a command
// line that begins "pexora --check". The trailing 2 is passed as it stands.
CheckRun check(const QStringList &args)
{
    CheckRun r;
    QTextStream out(&r.out), err(&r.err);
    r.status = runCheckCommand(QStringList{QStringLiteral("pexora"), QStringLiteral("--check")} + args, out, err, 2);
    return r;
}

// Creates any missing parent folders first. The ASSERT ends only this helper, not the test that
// called it.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A page that passes with no problems.
const QByteArray kGood = "<!DOCTYPE html>\n<html lang=\"en\">\n<title>Good</title>\n<p>Fine.\n";
// Four errors: an unclosed div, an img without alt, a stray end tag for span, and the end of file
// reached with div still open. The src reaches x.png two folders up, which SetUp creates, so no
// missing-file error appears.
const QByteArray kBad = "<!DOCTYPE html>\n<html lang=\"en\">\n<title>Bad</title>\n<div><img src=\"../../x.png\">\n</span>\n";
// Only an information about the obsolete center element, which on its own still gives exit 0.
const QByteArray kInfo = "<!DOCTYPE html>\n<html lang=\"en\">\n<title>Info</title>\n<center>old</center>\n";

class CheckCommand : public ::testing::Test
{
protected:
    // notes.txt holds a stray end tag but is not a page, so it shows whether folder searches skip
    // files that are not pages. x.png exists so that bad.htm's image reference resolves.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        write(path("site/good.html"), kGood);
        write(path("site/sub/bad.htm"), kBad);
        write(path("site/sub/notes.txt"), "</span>");
        write(path("info.html"), kInfo);
        write(path("x.png"), "");
    }
    QString path(const QString &rel) const { return QDir(m_dir.path()).filePath(rel); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CheckCommand, TextLinesNamePathLineColumnSeverityMessageAndRule)
{
    // Only bad.htm has problems, each on a line of "path:line:column: severity: message [rule]".
    // The last one sits at 5:8, one past the 7 characters of "</span>" on the file's last line.
    const CheckRun r = check({path(QStringLiteral("site"))});
    EXPECT_EQ(r.status, 1);
    const QString bad = path(QStringLiteral("site/sub/bad.htm"));
    EXPECT_EQ(r.out, bad + QStringLiteral(":4:1: error: Unclosed element “div”. [unclosed-element]\n")
                         + bad + QStringLiteral(":4:6: error: An “img” element must have an “alt” attribute. [img-alt]\n")
                         + bad + QStringLiteral(":5:1: error: Stray end tag “span”. [stray-end-tag]\n")
                         + bad + QStringLiteral(":5:8: error: End of file seen and there were open elements. [unclosed-element]\n"));
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(CheckCommand, ExitCodes)
{
    // 0 when there are no errors (informations do not count), 1 for any error, and 2 for usage
    // errors. --disable takes a comma list, either as a separate word or after '='. Disabling two
    // of the three rules still leaves stray-end-tag, so that case gives 1.
    struct Case {
        QStringList args;
        int status;
    } cases[] = {
        {{path(QStringLiteral("site/good.html"))}, 0},
        {{path(QStringLiteral("info.html"))}, 0},              // information only
        {{path(QStringLiteral("site"))}, 1},
        {{path(QStringLiteral("site")), QStringLiteral("--disable"), QStringLiteral("unclosed-element,img-alt,stray-end-tag")}, 0},
        {{path(QStringLiteral("site")), QStringLiteral("--disable=unclosed-element,img-alt")}, 1},
        {{}, 2},
        {{path(QStringLiteral("missing.html"))}, 2},
        {{path(QStringLiteral("site")), QStringLiteral("--format"), QStringLiteral("xml")}, 2},
        {{path(QStringLiteral("site")), QStringLiteral("--disable"), QStringLiteral("no-such-rule")}, 2},
        {{path(QStringLiteral("site")), QStringLiteral("--frobnicate")}, 2},
        {{path(QStringLiteral("site")), QStringLiteral("--format")}, 2},
    };
    for (const Case &c : cases) {
        const CheckRun r = check(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(QLatin1Char(' ')).toStdString() << "\n" << r.err.toStdString();
        // A usage error must print nothing on stdout and must show the usage line on stderr.
        if (c.status == 2) {
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_TRUE(r.err.contains(QLatin1String("Usage: pexora --check PATH..."))) << r.err.toStdString();
        }
    }
}

TEST_F(CheckCommand, JsonIsOneArrayOfProblems)
{
    // The problems follow the order of the arguments: info.html's one information, then bad.htm's
    // four errors, 5 in all. a[2] is the img error, after center and the unclosed div.
    const CheckRun r = check({path(QStringLiteral("info.html")), path(QStringLiteral("site/sub/bad.htm")),
                         QStringLiteral("--format"), QStringLiteral("json")});
    EXPECT_EQ(r.status, 1);
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &e);
    ASSERT_EQ(e.error, QJsonParseError::NoError) << r.out.toStdString();
    const QJsonArray a = doc.array();
    ASSERT_EQ(a.size(), 5);
    const QJsonObject first = a[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("file")).toString(), path(QStringLiteral("info.html")));
    EXPECT_EQ(first.value(QStringLiteral("line")).toInt(), 4);
    EXPECT_EQ(first.value(QStringLiteral("column")).toInt(), 1);
    EXPECT_EQ(first.value(QStringLiteral("severity")).toString(), QStringLiteral("info"));
    EXPECT_EQ(first.value(QStringLiteral("rule")).toString(), QStringLiteral("obsolete"));
    EXPECT_EQ(first.value(QStringLiteral("message")).toString(), QStringLiteral("The “center” element is obsolete. Use CSS instead."));
    const QJsonObject img = a[2].toObject();
    EXPECT_EQ(img.value(QStringLiteral("rule")).toString(), QStringLiteral("img-alt"));
    const QJsonObject fix = img.value(QStringLiteral("fix")).toObject();
    EXPECT_EQ(fix.value(QStringLiteral("replacement")).toString(), QStringLiteral(" alt=\"\""));
    // The fix inserts " alt=\"\"" just after "<img" (its index + 4), replacing 0 characters.
    EXPECT_EQ(fix.value(QStringLiteral("offset")).toInt(), kBad.indexOf("<img") + 4);
    EXPECT_EQ(fix.value(QStringLiteral("length")).toInt(), 0);
}

TEST_F(CheckCommand, FoldersAreSearchedForPagesOnly)
{
    // Of the files under site, only bad.htm is reported. good.html is checked but clean, ".htm"
    // counts as a page, and notes.txt is skipped.
    const CheckRun r = check({path(QStringLiteral("site")), QStringLiteral("--format=json")});
    QStringList files;
    for (const QJsonValue &v : QJsonDocument::fromJson(r.out.toUtf8()).array())
        files.append(v.toObject().value(QStringLiteral("file")).toString());
    files.removeDuplicates();
    EXPECT_EQ(files, QStringList{path(QStringLiteral("site/sub/bad.htm"))});
    // An empty result is still an array.
    const CheckRun good = check({path(QStringLiteral("site/good.html")), QStringLiteral("--format"), QStringLiteral("json")});
    // A run with no problems still prints a JSON array, of size 0.
    EXPECT_EQ(QJsonDocument::fromJson(good.out.toUtf8()).array().size(), 0);
}

TEST_F(CheckCommand, ReferencesAreResolvedFromEachPage)
{
    // Links resolve from the page's own folder: "../good.html" reaches site/good.html. "gone.html"
    // is missing and is reported at 5:10, the first character of the attribute value, after "<a
    // href=\"".
    write(path(QStringLiteral("site/sub/links.html")),
          "<!DOCTYPE html>\n<html lang=\"en\">\n<title>Links</title>\n<a href=\"../good.html\">ok</a>\n"
          "<a href=\"gone.html\">gone</a>\n");
    const CheckRun r = check({path(QStringLiteral("site/sub/links.html"))});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, path(QStringLiteral("site/sub/links.html"))
                         + QStringLiteral(":5:10: error: “gone.html” names a file that does not exist. [missing-file]\n"));
}

TEST(CheckCommandArguments, OnlyTheCheckFormIsTaken)
{
    // --check is found even after other words. --publish in the same place is not taken as the
    // check form.
    const char *withCheck[] = {"pexora", "a.html", "--check"};
    const char *without[] = {"pexora", "a.html", "--publish"};
    // const_cast only because the function takes char**, like main's argv.
    EXPECT_TRUE(wantsCheckCommand(3, const_cast<char **>(withCheck)));
    EXPECT_FALSE(wantsCheckCommand(3, const_cast<char **>(without)));
}
