#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The APPLET blocks of the shipped applets, built from the dialogs'
// settings (plain values, no windows), and the table of what each applet
// needs. Every line of a block ends with CR LF. Quoted PARAM values are made
// safe for their quotes (`"` -> "&quot;", `<` -> "&lt;").
namespace Applets {

enum class Applet { Animator, Scroller, TextRipple, SpriteSwarm, BlinkBars, BlinkBull };

struct AppletInfo {
    Applet applet;
    QString form;            // the dialog's object name
    QString caption;         // the dialog's caption
    QStringList classFiles;  // copied from the class store next to the document
    QString classFolder;     // the store's subfolder copied by Build ("/java/scroll_1/"), empty for none
    QString defaultWidth;    // replaces an empty width box
    QString defaultHeight;   // replaces an empty height box
    QString copyFailure;     // the message when the class files cannot be copied
    QString classMissing;    // Build's message when the class folder is missing
    QString invalidPath;     // Build's message before a work directory that does not exist
    QString initialWorkDir;  // the Build box's first text
    int helpContext;
    bool unloadOnOk;         // OK closes the dialog for good (else it hides)
    bool unloadOnCancel;
};

const AppletInfo &info(Applet applet);
const QList<AppletInfo> &all();

// "<APPLET CODE=\"" + code + "\" WIDTH=" + width + " HEIGHT=" + height + ">" CR LF
QString openingLine(const QString &code, const QString &width, const QString &height);

// Colours are dialog numbers: blue * 65536 + green * 256 + red.
struct ScrollerSettings {
    QString width = QStringLiteral("400");
    QString height = QStringLiteral("40");
    QString velocity = QStringLiteral("1");
    QString message;
    int font = 0; // index in scrollerFonts()
    QString fontSize = QStringLiteral("14");
    bool bold = false;
    bool italic = false;
    quint32 backColour = 14737632;
    quint32 foreColour = 8438015;
};
const QStringList &scrollerFonts();
QString scrollerBlock(const ScrollerSettings &s);

struct BlinkBarsSettings {
    QString width = QStringLiteral("400");
    QString height = QStringLiteral("20");
    QString velocity = QStringLiteral("100");
    bool horizontal = true;
    QString barWidth = QStringLiteral("15");
    int colour = 0; // index in blinkBarsColours()
    quint32 backColour = 14737632;
};
const QStringList &blinkBarsColours();
QString blinkBarsBlock(const BlinkBarsSettings &s);

struct BlinkBullSettings {
    QString areaSize = QStringLiteral("15");
    QString velocity = QStringLiteral("10");
    bool antiClockwise = true;
    QString diameter = QStringLiteral("10");
    int colour = 0; // index in blinkBullColours()
    bool cycle = false;
    quint32 backColour = 14737632;
};
const QStringList &blinkBullColours();
// Nothing when the velocity is not a number (the block cannot be formed).
std::optional<QString> blinkBullBlock(const BlinkBullSettings &s);

// TextRipple and SpriteSwarm. The six motion values are the texts of the
// dialog's labels (written trimmed).
struct MotionSettings {
    QString text;        // TextRipple: the text; SpriteSwarm: the sprite image
    QString background;
    QString font = QStringLiteral("Courier");
    QString fontSize = QStringLiteral("26");
    bool bold = false;
    bool italic = false;
    QString spriteCount = QStringLiteral("20");
    bool same = false;   // treat as one object
    QString uspeed = QStringLiteral("80");
    QString velocity = QStringLiteral("1");
    QString hshift = QStringLiteral("17");
    QString vshift = QStringLiteral("0");
    QString hangle = QStringLiteral("0");
    QString vangle = QStringLiteral("30");
    QString xOffset = QStringLiteral("40");
    QString yOffset = QStringLiteral("50");
    QString width = QStringLiteral("400");
    QString height = QStringLiteral("100");
    quint32 foreColour = 8454143;
    quint32 backColour = 0;
};
const QStringList &textRippleFonts();
// The Fontstyle number: 1 bold, 3 italic, 4 both, 2 neither.
int textRippleFontStyle(bool bold, bool italic);
QString textRippleBlock(const MotionSettings &s);
QString spriteSwarmBlock(const MotionSettings &s);

struct MotionPreset {
    QString name;
    int uspeed, velocity, hshift, vshift, hangle, vangle, xOffset, yOffset, width, height;
    bool same;
};
const QList<MotionPreset> &motionPresets();

struct AnimatorSettings {
    QString width = QStringLiteral("200");
    QString height = QStringLiteral("200");
    QString delay = QStringLiteral("200");
    QString backSound;  // full path or empty
    QString backImage;  // full path or empty
    QString imageDir = QStringLiteral("gifs/");
    QString soundDir = QStringLiteral("sounds/");
    QStringList frames; // full paths
    QStringList sounds; // one per frame: a full path or "No Sound"
};
// The file name of a path: the part after its last "/" or "\".
QString fileNameOf(const QString &path);
// A subfolder box as the applet reads it: its separators as "/", without
// the one at the end.
QString folderValue(const QString &box);
// Nothing when there are frames and the image subfolder is empty.
std::optional<QString> animatorBlock(const AnimatorSettings &s);

// A folder box on leaving it: trimmed, and with "/" appended when it then
// has at least 2 characters and does not end with a separator.
QString normaliseFolder(const QString &box);

inline const QString &noSound()
{
    static const QString s = QStringLiteral("No Sound");
    return s;
}

} // namespace Applets
