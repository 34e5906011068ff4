/*
 * Checks how a LinkAddress turns its fields into a URL for each link type, then drives the
 * external link dialog the way a user would. The first test builds a table of addresses and
 * expected strings and compares each against assemble(). The fixture creates the dialog over a
 * TestEnv context and finds its widgets by object name. The tests click radio buttons and the
 * Command1 or Command2 buttons, then read the outcome from env.ctx->linkResult.
 */
#include "TestEnv.h"
#include "generators/ExternalLinkDialog.h"
#include "generators/LinkAddress.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(LinkAddress, AssemblyForEveryType)
{
    using T = LinkAddress::Type;
    // Returns an address with only the type set, so every other field keeps its default.
    auto make = [](T t) {
        LinkAddress a;
        a.type = t;
        return a;
    };
    struct Case {
        const char *name;
        LinkAddress a;
        const char *url;
    };
    std::vector<Case> cases;
    // Even with every part empty the separators are still written, giving four slashes after
    // "http:".
    cases.push_back({"empty http", make(T::Http), "http:////"});
    {
        // One address is edited in steps and pushed after each step. Each case therefore holds all
        // the fields set before it, and only the type changes from the Ftp case on.
        LinkAddress a = make(T::Http);
        a.address = "www.x.org";
        a.file = "a.htm";
        cases.push_back({"http empty path", a, "http://www.x.org//a.htm"});
        a.path = "docs";
        a.tag = "top";
        cases.push_back({"http full", a, "http://www.x.org/docs/a.htm#top"});
        // The port goes after the host with a colon, before the path.
        a.port = "8080";
        cases.push_back({"http port", a, "http://www.x.org:8080/docs/a.htm#top"});
        a.type = T::Ftp;
        cases.push_back({"ftp", a, "ftp://www.x.org:8080/docs/a.htm#top"});
        a.type = T::File;
        cases.push_back({"file", a, "file://www.x.org:8080/docs/a.htm#top"});
        // For Nntp, path and file are joined with no slash between them: "docs" + "a.htm" gives
        // "docsa.htm".
        a.type = T::Nntp;
        cases.push_back({"nntp joins path and file", a, "nntp://www.x.org:8080/docsa.htm#top"});
    }
    {
        // Gopher writes the type code and selector after the host and ends with a slash. The path
        // is set here to show it is left out.
        LinkAddress a = make(T::Gopher);
        a.address = "g.org";
        a.typeCode = "1";
        a.selector = "sel";
        a.path = "ignored";
        cases.push_back({"gopher", a, "gopher://g.org/1sel/"});
    }
    {
        LinkAddress a = make(T::MailTo);
        a.email = "me@x.org";
        cases.push_back({"mailto", a, "mailto:me@x.org"});
        LinkAddress n = make(T::News);
        n.newsgroup = "comp.lang";
        cases.push_back({"news", n, "news:comp.lang"});
    }
    {
        LinkAddress a = make(T::Telnet);
        a.address = "host";
        // With no logon or password the ":@" is still written before the host.
        cases.push_back({"telnet without logon", a, "telnet://:@host"});
        a.logon = "me";
        a.password = "pw";
        a.port = "23";
        cases.push_back({"telnet", a, "telnet://me:pw@host:23"});
    }
    {
        LinkAddress a = make(T::Wais);
        a.address = "w";
        a.path = "db";
        a.typeCode = "ignored";
        // Wais leaves out the type code, and Other gives only the scheme and a colon, dropping the
        // address.
        cases.push_back({"wais", a, "wais://w//db"});
        LinkAddress o = make(T::Other);
        o.otherScheme = "javascript";
        o.address = "ignored";
        cases.push_back({"other", o, "javascript:"});
    }
    for (const Case &c : cases)
        EXPECT_EQ(c.a.assemble(), c.url) << c.name;
}

class ExternalLinkTest : public ::testing::Test {
protected:
    TestEnv env;
    // Members are built in declaration order, so env and its ctx exist before the dialog that
    // takes them.
    ExternalLinkDialog dlg{*env.ctx};
    // findChild gives null when no line edit has this object name, so a wrong name ends the test
    // with a crash rather than a failed check.
    QLineEdit *f(const char *n) { return dlg.findChild<QLineEdit *>(n); }
};

TEST_F(ExternalLinkTest, OpensAtHttpAndOkReturnsTheUrlBox)
{
    EXPECT_EQ(dlg.windowTitle(), "External Link");
    EXPECT_TRUE(dlg.findChild<QRadioButton *>("rt_http")->isChecked());
    // The dialog opens with the empty http assembly in the URL box, all of it selected.
    EXPECT_EQ(dlg.url()->text(), "http:////");
    EXPECT_EQ(dlg.url()->selectedText(), "http:////");
    // Command2 copies the URL box text into linkResult.
    dlg.findChild<QPushButton *>("Command2")->click();
    EXPECT_EQ(env.ctx->linkResult, "http:////");
}

TEST_F(ExternalLinkTest, FieldsFollowTheTypeAndRebuildTheAddress)
{
    struct Case {
        const char *radio;
        QStringList enabled;
    };
    // Each case lists the fields enabled for one type; every other name in allFields() must be
    // disabled. For Other, the enabled field is the one named rt_othertext.
    for (const Case &c : {Case{"rt_http", {"el_address", "el_path", "el_file", "el_tag", "el_port"}},
                          Case{"rt_gopher", {"el_address", "el_path", "el_port", "el_typecode", "el_selectorstring"}},
                          Case{"rt_mailto", {"el_emailaddress"}},
                          Case{"rt_telnet", {"el_address", "el_port", "el_logonname", "el_password"}},
                          Case{"rt_other", {"rt_othertext"}}}) {
        dlg.findChild<QRadioButton *>(c.radio)->click();
        for (const QString &name : LinkAddress::allFields())
            EXPECT_EQ(f(name.toLatin1())->isEnabled(), c.enabled.contains(name)) << c.radio << " " << name.toStdString();
    }
    dlg.findChild<QRadioButton *>("rt_mailto")->click();
    f("el_emailaddress")->setText("me@x.org");
    EXPECT_EQ(dlg.url()->text(), "mailto:me@x.org");
    // A typed URL is replaced as soon as a field changes.
    dlg.url()->setText("typed by hand");
    // Any field edit rebuilds the URL from all the fields, so the hand-typed text is lost.
    f("el_emailaddress")->setText("you@x.org");
    EXPECT_EQ(dlg.url()->text(), "mailto:you@x.org");
}

TEST_F(ExternalLinkTest, CancelReturnsEmptyEvenWithAUrl)
{
    // Starting from "old" shows that Command1 writes an empty result, not merely leaves it alone.
    env.ctx->linkResult = "old";
    dlg.url()->setText("http://filled/");
    dlg.findChild<QPushButton *>("Command1")->click();
    EXPECT_EQ(env.ctx->linkResult, "");
}

TEST_F(ExternalLinkTest, HandTypedUrlIsTheResult)
{
    // With no field edited afterwards, the typed URL is kept as it is.
    dlg.url()->setText("https://example.org/x?y=1");
    dlg.findChild<QPushButton *>("Command2")->click();
    EXPECT_EQ(env.ctx->linkResult, "https://example.org/x?y=1");
}
