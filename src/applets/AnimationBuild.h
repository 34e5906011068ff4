#pragma once

#include "applets/AppletBlocks.h"

#include <QString>

// Lays out an animation for the Animator applet in a work directory W:
// the frames as IMG/T1.gif .. T{N}.gif (GIF files byte for byte, any other
// picture converted to GIF), the background image into IMG, the background
// and frame sounds into SND (IMG = W + image subfolder, SND = W + sound
// subfolder). Every file goes through a temporary file and a rename;
// sources inside IMG or SND are read before any file there is replaced.
// Two different files are never put on one name.
namespace AnimationBuild {

// W with a separator at its end (when it has text and lacks one).
QString withSeparator(const QString &dir);

// Runs the build; returns the message for the java_error window, or an
// empty text when everything was laid out.
QString run(const Applets::AnimatorSettings &settings, const QString &workDir);

} // namespace AnimationBuild
