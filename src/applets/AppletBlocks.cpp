/*
 * Produces the HTML APPLET blocks for each applet from its settings, and holds the table of
 * per-applet information that info looks up. Every block starts with openingLine, adds PARAM lines
 * that line ends with CR LF, and closes with </APPLET>. Free-text values pass through the HTML
 * attribute escaper, while numbers and size boxes are inserted as typed. Empty width and height
 * fall back to the table's defaults, or to 400 by 100 for the motion applets. The path helpers
 * reduce file paths to bare names and folder boxes to the forms written into the Animator block.
 */
#include "applets/AppletBlocks.h"

#include "core/HtmlText.h"

namespace Applets {

namespace {

// The line end used for every generated line.
const QString kEol = QStringLiteral("\r\n");

QString quoted(const QString &v) { return HtmlText::escapeAttribute(v); }

QString line(const QString &s) { return s + kEol; }

// Only a fully empty text falls back; a text made of spaces is kept.
QString orDefault(const QString &text, const QString &fallback) { return text.isEmpty() ? fallback : text; }

QString number(quint32 v) { return QString::number(v); }

} // namespace

const QList<AppletInfo> &all()
{
    // Messages shared by several rows of the table.
    static const QString copyApplet = QStringLiteral("Problem copying applet file.");
    static const QString missing = QStringLiteral("Cant find java classes.");
    static const QString invalid = QStringLiteral("Invalid path for Publishing ");
    static const QString invalidColon = QStringLiteral("Invalid path for Publishing: ");
    static const QString workDir = QStringLiteral("");
    // info indexes this table with the Applet's integer value, so each row must sit at the
    // position of its enum value.
    static const QList<AppletInfo> table = {
        {Applet::Animator, QStringLiteral("animate"), QStringLiteral("Java Animator Class"),
         {QStringLiteral("Animator.class"), QStringLiteral("ImageNotFoundException.class"),
          QStringLiteral("ParseException.class")},
         QString(), QStringLiteral("200"), QStringLiteral("200"),
         QStringLiteral("Problem copying Java Animation classes."), missing, invalid, workDir, 48, true, true},
        {Applet::Scroller, QStringLiteral("Java_scroller"), QStringLiteral("Java Scroller 1 Class"),
         {QStringLiteral("Scroll_1.class")}, QStringLiteral("/java/scroll_1/"), QStringLiteral("200"),
         QStringLiteral("40"), copyApplet, missing, invalid, workDir, 49, false, false},
        {Applet::TextRipple, QStringLiteral("java_textripple"), QStringLiteral("Java TextRipple"),
         {QStringLiteral("TextRipple.class")}, QStringLiteral("/java/textripple/"), QStringLiteral("400"),
         QStringLiteral("100"), copyApplet, missing, invalidColon, workDir, 84, false, true},
        {Applet::SpriteSwarm, QStringLiteral("java_spriteswarm"), QStringLiteral("SpriteSwarm"),
         {QStringLiteral("spriteswarm.class")}, QStringLiteral("/java/spriteswarm/"), QStringLiteral("400"),
         QStringLiteral("100"), copyApplet, missing, invalidColon, workDir, 85, false, true},
        {Applet::BlinkBars, QStringLiteral("java_blinkbars"), QStringLiteral("Java BlinkBars"),
         {QStringLiteral("BlinkBars.class")}, QStringLiteral("/java/blinkbars/"), QStringLiteral("200"),
         QStringLiteral("40"), copyApplet, QStringLiteral("Cant find java class BlinkBars."), invalid, workDir, 78,
         false, false},
        {Applet::BlinkBull, QStringLiteral("java_blinkbull"), QStringLiteral("Java BlinkBullets"),
         {QStringLiteral("BlinkBull.class")}, QStringLiteral("/java/blinkbull/"), QStringLiteral("20"),
         QStringLiteral("20"), copyApplet, QStringLiteral("Cant find java class BlinkBull."), invalid, workDir, 80,
         false, false},
    };
    return table;
}

const AppletInfo &info(Applet applet) { return all()[int(applet)]; }

QString openingLine(const QString &code, const QString &width, const QString &height)
{
    // Width and height are written without quotes, e.g. <APPLET CODE="Scroll_1.class" WIDTH=200
    // HEIGHT=40>.
    return line(QStringLiteral("<APPLET CODE=\"") + code + QStringLiteral("\" WIDTH=") + width +
                QStringLiteral(" HEIGHT=") + height + QStringLiteral(">"));
}

// ---------------------------------------------------------------------------

const QStringList &scrollerFonts()
{
    static const QStringList l = {QStringLiteral("Helvetica"), QStringLiteral("Times Roman"),
                                  QStringLiteral("Courier"),   QStringLiteral("Dialog"),
                                  QStringLiteral("Dialog Input"), QStringLiteral("ZapfDingbats")};
    return l;
}

QString scrollerBlock(const ScrollerSettings &s)
{
    const AppletInfo &i = info(Applet::Scroller);
    QString b = openingLine(QStringLiteral("Scroll_1.class"), orDefault(s.width, i.defaultWidth),
                            orDefault(s.height, i.defaultHeight));
    b += line(QStringLiteral("<PARAM NAME=text value=\"") +
              (s.message.isEmpty() ? QStringLiteral("No message") : quoted(s.message)) + QStringLiteral("\">"));
    b += line(QStringLiteral("<PARAM NAME=copyright value=\"Pexora\">"));
    // fontSize and velocity are inserted as typed, without escaping.
    b += line(QStringLiteral("<PARAM NAME=fontsize value=") + s.fontSize + QStringLiteral(">"));
    // Plain text gives 1. Otherwise bold adds 2 and italic adds 4, so bold alone gives 2 and bold
    // italic gives 6.
    const int style = (!s.bold && !s.italic) ? 1 : (s.bold ? 2 : 0) + (s.italic ? 4 : 0);
    b += line(QStringLiteral("<PARAM NAME=fontstyle value=") + QString::number(style) + QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=font value=") + QString::number(s.font) + QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=velocity value=") + s.velocity + QStringLiteral(">"));
    // Colours are written as unsigned decimal numbers.
    b += line(QStringLiteral("<PARAM NAME=forecolour value=") + number(s.foreColour) + QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=backcolour value=") + number(s.backColour) + QStringLiteral(">"));
    b += line(QStringLiteral("</APPLET>"));
    return b;
}

const QStringList &blinkBarsColours()
{
    static const QStringList l = {QStringLiteral("Red"),  QStringLiteral("Green"),   QStringLiteral("Blue"),
                                  QStringLiteral("Musty"), QStringLiteral("Cyan"),   QStringLiteral("Magneta"),
                                  QStringLiteral("Grey")};
    return l;
}

QString blinkBarsBlock(const BlinkBarsSettings &s)
{
    const AppletInfo &i = info(Applet::BlinkBars);
    QString b = openingLine(QStringLiteral("BlinkBars.class"), orDefault(s.width, i.defaultWidth),
                            orDefault(s.height, i.defaultHeight));
    b += line(QStringLiteral("<PARAM NAME=copyright VALUE=\"Pexora\">"));
    // 1 for horizontal bars, 0 otherwise.
    b += line(QStringLiteral("<PARAM NAME=direction VALUE=") + (s.horizontal ? QStringLiteral("1") : QStringLiteral("0")) +
              QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=barwidth VALUE=") + s.barWidth + QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=colselect VALUE=") + QString::number(s.colour) + QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=velocity VALUE=") + s.velocity + QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=backcolour VALUE=") + number(s.backColour) + QStringLiteral(">"));
    b += line(QStringLiteral("</APPLET>"));
    return b;
}

const QStringList &blinkBullColours()
{
    static const QStringList l = {QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")};
    return l;
}

std::optional<QString> blinkBullBlock(const BlinkBullSettings &s)
{
    bool ok = false;
    // A velocity that does not parse as a number gives no block at all.
    const double v = s.velocity.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const double signedV = s.antiClockwise ? -v : v;
    // One size serves as both width and height, so the applet area is square.
    const QString size = orDefault(s.areaSize, info(Applet::BlinkBull).defaultWidth);
    QString b = openingLine(QStringLiteral("BlinkBull.class"), size, size);
    b += line(QStringLiteral("<PARAM NAME=copyright VALUE=\"Pexora\">"));
    b += line(QStringLiteral("<PARAM NAME=diameter VALUE=") + s.diameter + QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=colselect VALUE=") + QString::number(s.colour) + QStringLiteral(">"));
    // Negating 0 gives -0, which would print as "-0", so the comparison maps it to 0. Up to 15
    // significant digits are written, so "2.5" set to anticlockwise prints as -2.5.
    b += line(QStringLiteral("<PARAM NAME=velocity VALUE=") + QString::number(signedV == 0 ? 0.0 : signedV, 'g', 15) +
              QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=cycle VALUE=") + (s.cycle ? QStringLiteral("1") : QStringLiteral("0")) +
              QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=backcolour VALUE=") + number(s.backColour) + QStringLiteral(">"));
    b += line(QStringLiteral("</APPLET>"));
    return b;
}

// ---------------------------------------------------------------------------

const QStringList &textRippleFonts()
{
    static const QStringList l = {QStringLiteral("Courier"),     QStringLiteral("Times Roman"),
                                  QStringLiteral("Helvetica"),   QStringLiteral("Dialog"),
                                  QStringLiteral("Dialog Input"), QStringLiteral("ZapfDingbats")};
    return l;
}

// A different scheme from the Scroller's: bold italic gives 4, bold 1, italic 3, plain 2.
int textRippleFontStyle(bool bold, bool italic)
{
    if (bold && italic)
        return 4;
    if (bold)
        return 1;
    if (italic)
        return 3;
    return 2;
}

namespace {

QString motionLines(const MotionSettings &s)
{
    // Each value is trimmed, escaped and put in quotes.
    auto q = [](const char *name, const QString &v) {
        return line(QStringLiteral("<PARAM NAME=") + QLatin1String(name) + QStringLiteral(" VALUE=\"") +
                    quoted(v.trimmed()) + QStringLiteral("\">"));
    };
    QString b;
    b += q("USpeed", s.uspeed);
    b += q("Velocity", s.velocity);
    b += q("Hshift", s.hshift);
    b += q("VShift", s.vshift);
    b += q("Hangle", s.hangle);
    b += q("Vangle", s.vangle);
    // Offsets that are blank after trimming fall back to 40 and 50.
    b += q("XOffset", orDefault(s.xOffset.trimmed(), QStringLiteral("40")));
    b += q("YOffset", orDefault(s.yOffset.trimmed(), QStringLiteral("50")));
    return b;
}

QString motionOpening(const QString &code, const MotionSettings &s)
{
    // Motion applets default to 400 by 100 when the boxes are empty.
    return openingLine(code, orDefault(s.width, QStringLiteral("400")), orDefault(s.height, QStringLiteral("100")));
}

} // namespace

QString textRippleBlock(const MotionSettings &s)
{
    QString b = motionOpening(QStringLiteral("TextRipple.class"), s);
    // An empty text is replaced by a fixed default text.
    b += line(QStringLiteral("<PARAM NAME=text value=\"") +
              (s.text.isEmpty() ? QStringLiteral("Pexora") : quoted(s.text)) + QStringLiteral("\">"));
    if (!s.background.isEmpty())
        b += line(QStringLiteral("<PARAM NAME=background VALUE=\"") + quoted(s.background) + QStringLiteral("\">"));
    b += line(QStringLiteral("<PARAM NAME=copyright VALUE=\"Pexora\">"));
    // Same is written only when set, and is never written as 0.
    if (s.same)
        b += line(QStringLiteral("<PARAM NAME=Same VALUE=1>"));
    b += line(QStringLiteral("<PARAM NAME=Font VALUE=\"") + quoted(s.font) + QStringLiteral("\">"));
    b += line(QStringLiteral("<PARAM NAME=Fontstyle VALUE=\"") + QString::number(textRippleFontStyle(s.bold, s.italic)) +
              QStringLiteral("\">"));
    b += motionLines(s);
    b += line(QStringLiteral("<PARAM NAME=fontsize value=") + s.fontSize + QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=forecolour VALUE=") + number(s.foreColour) + QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=backcolour VALUE=") + number(s.backColour) + QStringLiteral(">"));
    b += line(QStringLiteral("</APPLET>"));
    return b;
}

QString spriteSwarmBlock(const MotionSettings &s)
{
    QString b = motionOpening(QStringLiteral("spriteswarm.class"), s);
    // The sprite, background and amount lines appear only for non-empty values.
    if (!s.text.isEmpty())
        b += line(QStringLiteral("<PARAM NAME=sprite value=\"") + quoted(s.text) + QStringLiteral("\">"));
    if (!s.background.isEmpty())
        b += line(QStringLiteral("<PARAM NAME=background VALUE=\"") + quoted(s.background) + QStringLiteral("\">"));
    b += line(QStringLiteral("<PARAM NAME=copyright VALUE=\"Pexora\">"));
    if (!s.spriteCount.isEmpty())
        b += line(QStringLiteral("<PARAM NAME=amount VALUE=\"") + quoted(s.spriteCount) + QStringLiteral("\">"));
    if (s.same)
        b += line(QStringLiteral("<PARAM NAME=Same VALUE=1>"));
    b += motionLines(s);
    b += line(QStringLiteral("<PARAM NAME=forecolour VALUE=") + number(s.foreColour) + QStringLiteral(">"));
    b += line(QStringLiteral("<PARAM NAME=backcolour VALUE=") + number(s.backColour) + QStringLiteral(">"));
    b += line(QStringLiteral("</APPLET>"));
    return b;
}

const QList<MotionPreset> &motionPresets()
{
    static const QList<MotionPreset> l = {
        {QStringLiteral("Bouncy Sine"), 80, 1, 17, 0, 0, 30, 40, 50, 400, 100, false},
        {QStringLiteral("Bounce"), 80, 15, 17, 0, 0, 25, 40, 50, 400, 100, true},
        {QStringLiteral("Horiz. Sine Slide"), 80, 1, 17, 0, 45, 0, 40, 50, 400, 100, false},
        {QStringLiteral("Diag. Sine Slide"), 80, 1, 17, 0, 45, 20, 40, 50, 400, 100, false},
        {QStringLiteral("Vert. Bouncy Sine"), 80, 1, 0, 19, 40, 0, 40, 50, 100, 400, false},
    };
    return l;
}

// ---------------------------------------------------------------------------

QString fileNameOf(const QString &path)
{
    // The later of the last '/' and the last '\\' wins, so mixed separators work: "C:\snd/a.au"
    // gives "a.au". A path with neither separator is returned whole.
    const qsizetype i = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return i < 0 ? path : path.mid(i + 1);
}

QString folderValue(const QString &box)
{
    QString v = box;
    // Backslashes become '/' and one trailing '/' is dropped, so "gifs\" gives "gifs".
    v.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (v.endsWith(QLatin1Char('/')))
        v.chop(1);
    return v;
}

QString normaliseFolder(const QString &box)
{
    QString t = box.trimmed();
    // A trimmed value of at least two characters gains a trailing '/' unless it already ends in a
    // separator, so "C:" becomes "C:/". A single character is left as it is.
    if (t.size() >= 2 && !t.endsWith(QLatin1Char('/')) && !t.endsWith(QLatin1Char('\\')))
        t += QLatin1Char('/');
    return t;
}

std::optional<QString> animatorBlock(const AnimatorSettings &s)
{
    const qsizetype n = s.frames.size();
    // Frames need an image subfolder to be found, so without one no block is produced.
    if (n > 0 && s.imageDir.isEmpty())
        return std::nullopt;
    const AppletInfo &i = info(Applet::Animator);
    QString b = openingLine(QStringLiteral("Animator.class"), orDefault(s.width, i.defaultWidth),
                            orDefault(s.height, i.defaultHeight));
    if (!s.backImage.isEmpty())
        b += line(QStringLiteral("<PARAM NAME=background value=\"") + quoted(fileNameOf(s.backImage)) +
                  QStringLiteral(" \">"));
    if (!s.backSound.isEmpty())
        b += line(QStringLiteral("<PARAM NAME=soundtrack value=\"") + quoted(fileNameOf(s.backSound)) +
                  QStringLiteral(" \">"));
    if (n > 0) {
        b += line(QStringLiteral("<PARAM NAME=imagesource value=\"") + quoted(folderValue(s.imageDir)) +
                  QStringLiteral("\">"));
        // endimage is the frame count, e.g. 12 for twelve frames.
        b += line(QStringLiteral("<PARAM NAME=endimage value=") + QString::number(n) + QStringLiteral(">"));
    }
    // The sound lines are written whenever the list is non-empty, even when every entry is
    // noSound.
    if (!s.sounds.isEmpty()) {
        QStringList names;
        names.reserve(s.sounds.size());
        for (const QString &snd : s.sounds)
            names << (snd == noSound() ? QString() : fileNameOf(snd));
        b += line(QStringLiteral("<PARAM NAME=soundsource value=\"") + quoted(folderValue(s.soundDir)) +
                  QStringLiteral("\">"));
        b += line(QStringLiteral("<PARAM NAME=sounds value=\"") + quoted(names.join(QLatin1Char('|'))) +
                  QStringLiteral("\">"));
    }
    // pause carries the default delay as typed, and only when the box is not empty.
    if (!s.delay.isEmpty())
        b += line(QStringLiteral("<PARAM NAME=pause value=") + s.delay + QStringLiteral(">"));
    b += line(QStringLiteral("</APPLET>"));
    return b;
}

} // namespace Applets
