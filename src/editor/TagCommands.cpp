/*
 * Builds the menu entries once each, on first call, into function-local static vectors that live
 * until the program ends, and applies them to an EditorBuffer. The builder helpers fill an Entry
 * in field order: text, popupText, mode, before, after, name, popupName, opens. Wrap entries put
 * before and after around the selection, and After entries insert one string. Dialog and Submenu
 * entries carry only names and a window key, so apply leaves them alone. runKey serves toolbar
 * keys without an Entry and picks the bold and italic tags from ConfigRecord.
 */
#include "editor/TagCommands.h"

#include "core/ConfigRecord.h"

#include <algorithm>

namespace TagCommands {

namespace {

// Example: wrapTag("Divisions", "DIV", "divisions", "Division") gives before <DIV>, after </DIV>,
// names mnutags_divisions and mnupoptags_divisions, and pop-up text Division. With popupText left
// empty, the pop-up shows the menu text.
Entry wrapTag(const QString &text, const QString &tag, const QString &slug, const QString &popupText = QString())
{
    return {text, popupText.isEmpty() ? text : popupText, Mode::Wrap,
            QLatin1Char('<') + tag + QLatin1Char('>'), QStringLiteral("</") + tag + QLatin1Char('>'),
            QStringLiteral("mnutags_") + slug, QStringLiteral("mnupoptags_") + slug, {}};
}

// Same naming as wrapTag, with the pop-up text equal to the menu text and after left empty.
Entry after(const QString &text, const QString &insert, const QString &slug)
{
    return {text, text, Mode::After, insert, {}, QStringLiteral("mnutags_") + slug,
            QStringLiteral("mnupoptags_") + slug, {}};
}

// Names are passed whole, not built from a slug, because the dialog entries' names follow no
// single pattern. An empty popupText keeps the entry out of the pop-up menu.
Entry dialog(const QString &text, const QString &popupText, const QString &name, const QString &popupName,
             const QString &opens)
{
    return {text, popupText, Mode::Dialog, {}, {}, name, popupName, opens};
}

} // namespace

const std::vector<Entry> &tags()
{
    // The order here is the menu order. Floating Frames has empty pop-up text, so it stays out of
    // the pop-up. Headings is the one Submenu entry, and its items are the headings() list.
    static const std::vector<Entry> list = {
        wrapTag("Address", "ADDRESS", "address"),
        wrapTag("Banner", "BANNER", "banner"),
        dialog("Background Image/Colour...", "Background Image/Colour...", "mnutags_bgcolour", "mnupoptags_bgimage",
               "page_info"),
        wrapTag("Block Quotes", "BLOCKQUOTE", "blockquotes"),
        wrapTag("Divisions", "DIV", "divisions", "Division"),
        dialog("Floating Frames...", {}, "mnutags_fframes", {}, "fframes"),
        dialog("Font...", "Font...", "mnutag_font", "mnupopup_font", "font_tag"),
        dialog("Form...", "Form...", "mnutags_forms", "mnupoptags_form", "form"),
        dialog("Frames...", "Frames...", "mnutags_frames", "mnupoptags_frams", "frame"),
        {"Headings", "Headings", Mode::Submenu, {}, {}, "mnutags_headings", "mnupoptags_headings", {}},
        dialog("Horizontal Rule...", "Horizontal Rule...", "mnutags_horizontalrules", "mnupoptags_hr", "InsertHR"),
        dialog("Hypertext Link...", "Hypertext Link...", "mnutags_link", "mnupoptags_link", "link"),
        dialog("Image...", "Image...", "mnutags_image", "mnupoptags_image", "image"),
        dialog("Image Maps...", "Image Map...", "mnutags_imagemap", "mnupoptags_imagemap", "imagemap"),
        dialog("Java Applet...", "Java Applet...", "mnutags_java", "mnupoptags_java", "java"),
        after("Line Break", "<BR>", "linebreak"),
        dialog("List...", "List...", "mnutags_unorderedlists", "mnupoptags_list", "list"),
        dialog("Marquee...", "Marquee...", "mnutags_marquee", "mnupoptags_marquee", "marquee"),
        after("Paragraph", "<P>", "paragraph"),
        wrapTag("Preformatted Text", "PRE", "preformatted"),
        dialog("Scrolling text in status bar...", "Scrolling Text in Status Bar...", "mnutags_scroller",
               "mnupoptags_scroller", "tickertape"),
        dialog("Table...", "Table...", "mnutags_tables", "mnupoptags_table", "table"),
    };
    return list;
}

const std::vector<Entry> &headings()
{
    // The lambda runs once, when the static is first initialised. Example: i = 3 gives Heading 3,
    // wrapping <H3>...</H3>, with names mnutags_heading3 and mnupoptags_heading3.
    static const std::vector<Entry> list = [] {
        std::vector<Entry> l;
        for (int i = 1; i <= 6; ++i)
            l.push_back(wrapTag(QStringLiteral("Heading %1").arg(i), QStringLiteral("H%1").arg(i),
                                QStringLiteral("heading%1").arg(i)));
        return l;
    }();
    return list;
}

const std::vector<Entry> &attributes()
{
    static const std::vector<Entry> list = [] {
        std::vector<Entry> l;
        // Each wrapped attribute inserts NAME=" before the selection and a quote after it, e.g.
        // ALT=" + selection + ". The afters table maps the menu name to the exact text inserted,
        // so ISMAP inserts ISMAP= and the rest insert the bare word.
        const char *wraps[] = {"ALIGN", "ALT",   "CLASS", "CLEAR", "DINGBAT", "HEIGHT", "HREF",  "ID",
                               "INDENT", "LANG", "MD",    "NAME",  "REL",     "REV",    "SEQNUM", "SHAPE",
                               "SKIP",  "SRC",   "TITLE", "TO",    "UNITS",   "WIDTH",  "WRAP"};
        const std::pair<const char *, const char *> afters[] = {
            {"COMPACT", "COMPACT"}, {"CONTINUE", "CONTINUE"}, {"ISMAP", "ISMAP="}, {"NOWRAP", "NOWRAP"}, {"PLAIN", "PLAIN"}};
        for (const char *w : wraps) {
            const QString n = QString::fromLatin1(w);
            l.push_back({n, n, Mode::Wrap, n + QStringLiteral("=\""), QStringLiteral("\""),
                         QStringLiteral("mnuattr_") + n.toLower(), QStringLiteral("mnupopattr_") + n.toLower(), {}});
        }
        for (const auto &[name, text] : afters) {
            const QString n = QString::fromLatin1(name);
            l.push_back({n, n, Mode::After, QString::fromLatin1(text), {}, QStringLiteral("mnuattr_") + n.toLower(),
                         QStringLiteral("mnupopattr_") + n.toLower(), {}});
        }
        // Sorted by menu text after both lists are merged, so Wrap and After entries interleave
        // alphabetically; e.g. COMPACT and CONTINUE land between CLEAR and DINGBAT.
        std::sort(l.begin(), l.end(), [](const Entry &a, const Entry &b) { return a.text < b.text; });
        return l;
    }();
    return list;
}

const std::vector<Entry> &styles()
{
    static const std::vector<Entry> list = [] {
        std::vector<Entry> l;
        const std::pair<const char *, const char *> s[] = {
            {"B", "Boldface"}, {"BIG", "Big Print"},  {"I", "Italic"},          {"S", "Strike Through"}, {"SMALL", "Small Print"},
            {"SUB", "Subscript"}, {"SUP", "Superscript"}, {"TT", "Teletype"}, {"U", "Underline"}};
        for (const auto &[tag, what] : s) {
            const QString t = QString::fromLatin1(tag);
            // The menu text joins the tag and its description, e.g. B (Boldface), and is also the
            // pop-up text; the list keeps the table's order.
            const QString text = t + QStringLiteral(" (") + QString::fromLatin1(what) + QLatin1Char(')');
            l.push_back({text, text, Mode::Wrap, QLatin1Char('<') + t + QLatin1Char('>'),
                         QStringLiteral("</") + t + QLatin1Char('>'), QStringLiteral("mnustyle_") + t.toLower(),
                         QStringLiteral("mnupopstyle_") + t.toLower(), {}});
        }
        return l;
    }();
    return list;
}

const std::vector<Entry> &information()
{
    static const std::vector<Entry> list = [] {
        std::vector<Entry> l;
        for (const char *tag : {"ABBREV", "ACRONYM", "AU", "CITE", "CODE", "DEL", "DFN", "EM", "INS", "KBD", "LANG",
                                "PERSON", "Q", "SAMP", "STRONG", "VAR"}) {
            const QString t = QString::fromLatin1(tag);
            // LANG is an attribute, not a tag, so instead of <LANG>...</LANG> it wraps the
            // selection in LANG="...".
            if (t == QLatin1String("LANG")) {
                // The same as the Attributes menu's LANG entry.
                l.push_back({t, {}, Mode::Wrap, QStringLiteral("LANG=\""), QStringLiteral("\""),
                             QStringLiteral("mnuinfo_lang"), {}, {}});
                continue;
            }
            // Information entries have empty popupText and popupName, so none of them appears in
            // the pop-up menu.
            l.push_back({t, {}, Mode::Wrap, QLatin1Char('<') + t + QLatin1Char('>'),
                         QStringLiteral("</") + t + QLatin1Char('>'), QStringLiteral("mnuinfo_") + t.toLower(), {}, {}});
        }
        return l;
    }();
    return list;
}

void apply(EditorBuffer &buffer, const Entry &entry)
{
    // Dialog and Submenu entries pass both tests and change nothing here.
    if (entry.mode == Mode::Wrap)
        buffer.selectionWrap(entry.before, entry.after);
    else if (entry.mode == Mode::After)
        buffer.selectionInsert(entry.before);
}

bool runKey(EditorBuffer &buffer, const QString &key, const ConfigRecord &config)
{
    // Every tag branch returns true through wrap, so only keys that match no tag case reach the
    // After lookup below.
    auto wrap = [&](const QString &tag) {
        buffer.selectionWrap(QLatin1Char('<') + tag + QLatin1Char('>'), QStringLiteral("</") + tag + QLatin1Char('>'));
        return true;
    };
    if (key == QLatin1String("bold"))
        return wrap(config.BoldAsB ? QStringLiteral("B") : QStringLiteral("STRONG"));
    if (key == QLatin1String("italic"))
        return wrap(config.ItalicAsI ? QStringLiteral("I") : QStringLiteral("EM"));
    if (key == QLatin1String("underline"))
        return wrap(QStringLiteral("U"));
    if (key == QLatin1String("center"))
        return wrap(QStringLiteral("CENTER"));
    // Only a lower-case h followed by one digit from 1 to 6 matches. Key h3 becomes H3 and wraps
    // <H3>...</H3>, while H3 or h7 fall through.
    if (key.size() == 2 && key[0] == QLatin1Char('h') && key[1] >= QLatin1Char('1') && key[1] <= QLatin1Char('6'))
        return wrap(key.toUpper());
    // An empty string marks an unknown key, which returns false without touching the buffer.
    const QString after = key == QLatin1String("paragraph") ? QStringLiteral("<P>")
        : key == QLatin1String("linebreak")                 ? QStringLiteral("<BR>")
        : key == QLatin1String("rule")                      ? QStringLiteral("<HR>")
                                                            : QString();
    if (after.isEmpty())
        return false;
    buffer.selectionInsert(after);
    return true;
}

} // namespace TagCommands
