// The OBJECT blocks read by a real HTML parser (html5lib, through
// object_structure.py): a browser finds the typed values again in the
// attributes and PARAM elements, whatever characters were typed.
#include "activex/ActiveXControls.h"
#include "activex/ObjectBlock.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include "PythonScript.h"
#include <gtest/gtest.h>

namespace {

QJsonObject parse(const QString &html) { return runJsonScript(QStringLiteral("tests/activex/object_structure.py"), html); }

// The PARAM elements as name -> value, in order.
QList<std::pair<QString, QString>> paramsOf(const QJsonObject &parsed)
{
    QList<std::pair<QString, QString>> out;
    for (const QJsonValue &v : parsed.value("params").toArray())
        out.append({v.toArray()[0].toString(), v.toArray()[1].toString()});
    return out;
}

using Params = QList<std::pair<QString, QString>>;

} // namespace

// Each typed text is used as the label's id, caption and font name, and the parser must return it
// exactly. The texts include quotes, angle brackets, a SCRIPT tag, an ampersand, apostrophes and
// non-ASCII letters.
TEST(ObjectStructure, TypedTextsReadBackAsTyped)
{
    // Texts that would end an attribute or open a tag if written raw.
    const QStringList typed = {QStringLiteral("plain"), QStringLiteral("say \"hi\""), QStringLiteral("a<b>c"),
                               QStringLiteral("\"><SCRIPT>alert(1)</SCRIPT>"), QStringLiteral("Tom & Jerry"),
                               QStringLiteral("it's 'quoted'"), QStringLiteral("caf\u00e9 \u2013 \u00fc")};
    // activeXControl is dereferenced without a check, so the names "activex_label" and
    // "activex_popup" must exist among the controls.
    const AxControl &label = *activeXControl(QStringLiteral("activex_label"));
    const AxControl &popup = *activeXControl(QStringLiteral("activex_popup"));
    for (const QString &t : typed) {
        SCOPED_TRACE(t.toStdString());
        ObjectAttributes a;
        a.id = t;
        // AxValues::initial supplies the control's defaults. Only three keys are overridden, so
        // alignment, mode and backstyle below show their initial values "0", "0" and "1".
        AxValues v = AxValues::initial(label);
        // The value keys are not the PARAM names: "capt" comes out as the PARAM "caption", while
        // "fontname" keeps its name.
        v.text[QStringLiteral("capt")] = t;
        v.text[QStringLiteral("fontname")] = t;
        v.text[QStringLiteral("fontsize")] = QStringLiteral("10.5");
        const QJsonObject got = parse(objectBlock(label, a, v, QStringLiteral("http://www.microsoft.com")) +
                                      QStringLiteral("after"));
        const QJsonObject obj = got.value("object").toObject();
        EXPECT_EQ(obj.value("id").toString(), t);
        // The class id is fixed by the control, whatever the typed texts are.
        EXPECT_EQ(obj.value("classid").toString(), "clsid:99B42120-6EC7-11CF-A6C7-00AA00A47DD2");
        EXPECT_EQ(paramsOf(got), (Params{{"caption", t},
                                         {"alignment", "0"},
                                         {"mode", "0"},
                                         {"backstyle", "1"},
                                         {"fontname", t},
                                         {"fontsize", "10.5"}}));
        EXPECT_EQ(got.value("after").toString(), "after");

        // The popup takes its values from the entries list instead of text. Each entry becomes a
        // PARAM named menuitem[i], counting from 0.
        AxValues items = AxValues::initial(popup);
        items.entries = {t, QStringLiteral("second")};
        EXPECT_EQ(paramsOf(parse(objectBlock(popup, ObjectAttributes(), items, QStringLiteral("http://x")))),
                  (Params{{"menuitem[0]", t}, {"menuitem[1]", "second"}}));
    }
}

TEST(ObjectStructure, AttributesAndUnquotedValues)
{
    const AxControl &chart = *activeXControl(QStringLiteral("activex_chart"));
    ObjectAttributes a;
    a.width = QStringLiteral("320");
    a.height = QString();
    a.hspace = QStringLiteral("4");
    a.vspace = QStringLiteral("x");
    a.align = ObjectAttributes::TextBottom;
    AxValues v = AxValues::initial(chart);
    v.text[QStringLiteral("charttype")] = QStringLiteral("11");
    // The tab inside the value must survive unchanged into the PARAM value.
    v.text[QStringLiteral("rowname")] = QStringLiteral("Q1\tQ2");
    v.text[QStringLiteral("vgrids")] = QStringLiteral("1");
    v.text[QStringLiteral("startcolour")] = QStringLiteral("#FF8000");
    v.text[QStringLiteral("endcolour")] = QStringLiteral("#000000");
    // The base URL has no trailing slash. The control's codebase path is appended to it and starts
    // with "/", giving ".../ie/download/activex/ieanbtn.ocx#Version=4.70.0.1086".
    const QJsonObject got = parse(objectBlock(chart, a, v, QStringLiteral("https://mirror.example.org")));
    const QJsonObject obj = got.value("object").toObject();
    EXPECT_EQ(obj.value("codebase").toString(),
              "https://mirror.example.org/ie/download/activex/ieanbtn.ocx#Version=4.70.0.1086");
    EXPECT_EQ(obj.value("width").toString(), "320");
    EXPECT_FALSE(obj.contains("height"));
    EXPECT_EQ(obj.value("hspace").toString(), "4");
    EXPECT_EQ(obj.value("vspace").toString(), "0");
    EXPECT_EQ(obj.value("align").toString(), "textbottom");
    EXPECT_FALSE(obj.contains("id"));
    // Six attributes are expected: codebase, classid, width, hspace, vspace and align. No id is
    // written because a.id was left unset, and no height because it is empty.
    EXPECT_EQ(obj.size(), 6);
    // The keys map to other PARAM names: charttype to ChartType, rowname to rownames, vgrids to
    // vgridstyle, startcolour to backcolor and endcolour to forecolor. scale and hgridstyle keep
    // their initial values.
    EXPECT_EQ(paramsOf(got), (Params{{"ChartType", "11"},
                                     {"scale", "100"},
                                     {"rownames", "Q1\tQ2"},
                                     {"vgridstyle", "1"},
                                     {"hgridstyle", "0"},
                                     {"backcolor", "#FF8000"},
                                     {"forecolor", "#000000"}}));
}

TEST(ObjectStructure, EveryControlAtItsInitialValuesIsOneObject)
{
    for (const AxControl &c : activeXControls()) {
        SCOPED_TRACE(c.form.toStdString());
        // Default ObjectAttributes must give width 200 and height 100 for every control.
        const QJsonObject got =
            parse(objectBlock(c, ObjectAttributes(), AxValues::initial(c), QStringLiteral("http://www.microsoft.com")) +
                  QStringLiteral("<P>next</P>"));
        const QJsonObject obj = got.value("object").toObject();
        // The codebase is the base URL joined as is to c.codebase. The class id gets a "clsid:"
        // prefix.
        EXPECT_EQ(obj.value("codebase").toString(), "http://www.microsoft.com" + c.codebase);
        EXPECT_EQ(obj.value("classid").toString(), "clsid:" + c.classId);
        EXPECT_EQ(obj.value("width").toString(), "200");
        EXPECT_EQ(obj.value("height").toString(), "100");
        // The following "<P>next</P>" is an element of its own, so an empty "after" shows that the
        // object closed with no stray text behind it.
        EXPECT_EQ(got.value("after").toString(), "");
    }
}
