#include "generators/ScrollerScript.h"

#include "core/HtmlText.h"
#include "generators/BodyTag.h"

namespace ScrollerScript {

QString jsString(const QString &text)
{
    QString out;
    // The extra 8 is only headroom for a few escapes; longer output still grows the string as
    // needed.
    out.reserve(text.size() + 8);
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'"': out += QLatin1String("\\\""); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'<': out += QLatin1String("\\x3C"); break;
        default:
            if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029)
                out += QLatin1String("\\u") + QString::number(int(c), 16).rightJustified(4, QLatin1Char('0')).toUpper();
            else
                out += ch;
        }
    }
    return out;
}

QString lastScriptLine() { return QStringLiteral("// -- End of JavaScript code -------------- --></SCRIPT>"); }

QStringList scriptLines(const QString &text)
{
    return {
        QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript\">"),
        QStringLiteral("<!-- Beginning of JavaScript Applet - Pexora---------"),
        QStringLiteral("<!-- Scrolls a text through the status bar; free to use and change---------"),
        QStringLiteral("function scrollit_r2l(seed)"),
        QStringLiteral("{"),
        QStringLiteral("var box=\"") + jsString(text) + QStringLiteral("\";"),
        QStringLiteral("var out = \" \";"),
        QStringLiteral("var c = 1;"),
        QStringLiteral("if (seed > 100)"),
        QStringLiteral("{"),
        QStringLiteral("seed--;"),
        QStringLiteral("var cmd=\"scrollit_r2l(\" + seed + \")\";"),
        QStringLiteral("timerTwo=window.setTimeout(cmd,100);"),
        QStringLiteral("}"),
        QStringLiteral("else if (seed <= 100 && seed > 0)"),
        QStringLiteral("{"),
        QStringLiteral("for (c=0 ; c < seed ; c++)"),
        QStringLiteral("{"),
        QStringLiteral("out+=\" \";"),
        QStringLiteral("}"),
        QStringLiteral("out+=box;"),
        QStringLiteral("seed--;"),
        QStringLiteral("var cmd=\"scrollit_r2l(\" + seed + \")\";"),
        QStringLiteral("window.status=out;"),
        QStringLiteral("timerTwo=window.setTimeout(cmd,100);"),
        QStringLiteral("}"),
        QStringLiteral("else if (seed <= 0)"),
        QStringLiteral("{"),
        QStringLiteral("if (-seed < box.length)"),
        QStringLiteral("{"),
        QStringLiteral("out+=box.substring(-seed,box.length);"),
        QStringLiteral("seed--;"),
        QStringLiteral("var cmd=\"scrollit_r2l(\" + seed + \")\";"),
        QStringLiteral("window.status=out;"),
        QStringLiteral("timerTwo=window.setTimeout(cmd,100);"),
        QStringLiteral("}"),
        QStringLiteral("else {"),
        QStringLiteral("window.status=\" \";"),
        QStringLiteral("timerTwo=window.setTimeout(\"scrollit_r2l(100)\",75);"),
        QStringLiteral("}"),
        QStringLiteral("}"),
        QStringLiteral("}"),
        lastScriptLine(),
    };
}

// The scroll starts 500 ms after load. The old handler goes after a blank inside the same
// double-quoted attribute, which is why it passes through HtmlText::escapeAttribute. For example,
// an old "init()" gives onLoad="timerONE=...; init()".
QString bodyLine(const QString &oldOnLoad)
{
    QString handler = QStringLiteral("timerONE=window.setTimeout('scrollit_r2l(100)',500);");
    if (!oldOnLoad.isEmpty())
        handler += QLatin1Char(' ') + HtmlText::escapeAttribute(oldOnLoad);
    return QStringLiteral("<BODY onLoad=\"") + handler + QStringLiteral("\" >");
}

// Every line, the BODY line included, ends in CR LF, because blockStart compares bytes against
// exactly these line ends.
QString block(const QString &text, const QString &oldOnLoad)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    for (const QString &line : scriptLines(text))
        out += line + crlf;
    return out + bodyLine(oldOnLoad) + crlf;
}

namespace {

// The start of the scroller block whose BODY line starts at `line`, or -1
// when the bytes in front of it are not the fixed lines of a block.
EditorBuffer::Pos blockStart(const EditorBuffer &buffer, EditorBuffer::Pos line)
{
    const QStringList lines = scriptLines(QString());
    QByteArray tail; // lines 7 to 43
    for (int i = 6; i < lines.size(); ++i)
        tail += lines[i].toLatin1() + "\r\n";
    QByteArray head; // lines 1 to 5, then the start of line 6
    for (int i = 0; i < 5; ++i)
        head += lines[i].toLatin1() + "\r\n";
    head += "var box=\"";
    // Line 6 ends (without its CR LF) at line6End.
    const EditorBuffer::Pos line6End = line - tail.size() - 2;
    if (line6End < head.size() || buffer.utf8(line6End, line) != "\r\n" + tail)
        return -1;
    // Line 6 holds no line end: look back for the one in front of it.
    EditorBuffer::Pos searchEnd = line6End;
    const EditorBuffer::Pos step = 1 << 16;
    while (searchEnd > 0) {
        const EditorBuffer::Pos from = qMax<EditorBuffer::Pos>(0, searchEnd - step);
        const QByteArray part = buffer.utf8(from, searchEnd);
        const qsizetype nl = part.lastIndexOf('\n');
        if (nl >= 0) {
            const EditorBuffer::Pos line6 = from + nl + 1;
            const EditorBuffer::Pos start = line6 + 9 - head.size(); // 9: "var box=\""
            if (start < 0 || buffer.utf8(start, start + head.size()) != head)
                return -1;
            return start;
        }
        // A chunk without a newline moves the window further back. Reaching position 0 without
        // finding one yields -1.
        searchEnd = from;
    }
    return -1;
}

} // namespace

bool insert(EditorBuffer &buffer, const QString &text)
{
    const std::optional<BodyTag::Location> body = BodyTag::find(buffer);
    if (!body)
        return false;
    // A BODY tag without onload gives an empty string, and then no old handler follows the
    // scroller's start.
    const QString oldOnLoad = BodyTag::attribute(body->text, "onload").value_or(QString());
    const QByteArray bytes = block(text, oldOnLoad).toUtf8();
    EditorBuffer::Pos from = body->start;
    // An earlier block is replaced only when blockStart verifies all of its fixed lines. Otherwise
    // the new block goes in at the BODY tag's start and the text in front stays as it is.
    if (body->scrollerLine >= 0) {
        const EditorBuffer::Pos start = blockStart(buffer, body->scrollerLine);
        if (start >= 0)
            from = start;
    }
    // The replacement and the caret move form one undo step. Positions count UTF-8 bytes, so the
    // caret moves by bytes.size(), not by the QString's length.
    buffer.beginUndoAction();
    buffer.replaceUtf8(from, body->start, bytes);
    buffer.setCaret(from + bytes.size());
    buffer.endUndoAction();
    buffer.focusEditor();
    return true;
}

} // namespace ScrollerScript
