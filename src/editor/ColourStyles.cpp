/*
 * Each editor keeps a map from RGB value to style number as a dynamic property. allocate returns a
 * style already in the map or hands out the next free one. define copies the current default
 * style's font, size, weight, italic and background into that style and sets its foreground.
 * styleFor calls define every time, so a reused style also picks up later changes to the default
 * font.
 */
#include "editor/ColourStyles.h"

#include <QVariant>
#include <Qsci/qsciscintilla.h>

namespace ColourStyles {

namespace {

using SB = QsciScintillaBase;

const char *kMapProperty = "pexoraColourStyles";

// Style 0 and Scintilla's predefined styles 32 to 39 are never handed out.
bool usable(int style) { return style >= 1 && style <= 255 && (style < 32 || style > 39); }

int allocate(QsciScintilla *ed, quint32 rgb)
{
    QVariantMap map = ed->property(kMapProperty).toMap();
    // The key is a string because QVariantMap keys are QString.
    const QString key = QString::number(rgb);
    auto it = map.constFind(key);
    if (it != map.constEnd())
        return it->toInt();
    int next = 1;
    for (const QVariant &v : std::as_const(map))
        next = qMax(next, v.toInt() + 1);
    // Skips 32 to 39, so style 31 is followed by 40.
    while (next <= 255 && !usable(next))
        ++next;
    if (next > 255) {
        // Sets the whole text to style 0 and empties the map, so every style number handed out
        // earlier stops meaning its colour.
        ed->SendScintilla(SB::SCI_STARTSTYLING, 0UL, 0xFFL);
        ed->SendScintilla(SB::SCI_SETSTYLING, static_cast<unsigned long>(ed->SendScintilla(SB::SCI_GETLENGTH)), 0L);
        map.clear();
        next = 1;
    }
    map.insert(key, next);
    ed->setProperty(kMapProperty, map);
    return next;
}

// Gives a colour style the editor's current default font and background.
void define(QsciScintilla *ed, int style, const QColor &fore)
{
    const unsigned long def = SB::STYLE_DEFAULT;
    char font[256] = {};
    ed->SendScintilla(SB::SCI_STYLEGETFONT, def, font);
    ed->SendScintilla(SB::SCI_STYLESETFONT, static_cast<unsigned long>(style), font);
    ed->SendScintilla(SB::SCI_STYLESETSIZEFRACTIONAL, static_cast<unsigned long>(style),
                      ed->SendScintilla(SB::SCI_STYLEGETSIZEFRACTIONAL, def));
    ed->SendScintilla(SB::SCI_STYLESETWEIGHT, static_cast<unsigned long>(style),
                      ed->SendScintilla(SB::SCI_STYLEGETWEIGHT, def));
    ed->SendScintilla(SB::SCI_STYLESETITALIC, static_cast<unsigned long>(style),
                      ed->SendScintilla(SB::SCI_STYLEGETITALIC, def));
    ed->SendScintilla(SB::SCI_STYLESETBACK, static_cast<unsigned long>(style),
                      ed->SendScintilla(SB::SCI_STYLEGETBACK, def));
    // Scintilla takes colours as BGR with red in the low byte. Example: pure red (255, 0, 0)
    // becomes 0x0000FF.
    ed->SendScintilla(SB::SCI_STYLESETFORE, static_cast<unsigned long>(style),
                      static_cast<long>(fore.red() | (fore.green() << 8) | (fore.blue() << 16)));
}

} // namespace

int styleFor(QsciScintilla *editor, const QColor &colour)
{
    // Alpha is masked off, so colours that differ only in alpha share one style.
    const int style = allocate(editor, colour.rgb() & 0xFFFFFF);
    define(editor, style, colour);
    return style;
}

} // namespace ColourStyles
