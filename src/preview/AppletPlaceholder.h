#pragma once

#include <QString>

// The web engine shows an APPLET element as an unknown element of no size.
// The built-in preview runs this script when a page is ready (in its own
// script world): before each APPLET it puts a box of the applet's WIDTH and
// HEIGHT, in the applet's backcolour PARAM (a dialog colour number) or grey,
// reading "Java applet " + CODE. The page file itself is not changed.
namespace AppletPlaceholder {

QString script();
// The class every placeholder box carries.
inline QString boxClass() { return QStringLiteral("pexora-applet-placeholder"); }

} // namespace AppletPlaceholder
