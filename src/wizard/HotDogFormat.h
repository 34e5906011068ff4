#pragma once

#include "wizard/PexscriptFormat.h"

#include <QStringView>
#include <functional>

// HotDog wizard files (".hdw"), which Orvanta imports; they are never
// written. The first line starts with "{INFO"; each further line is one
// brace record such as
//
//   {PAGE}
//   {LABEL TOP=+20 LEFT=10 CAPTION="Your name:"}
//   {TEXT NAME=who LEFT=+4 WIDTH=150 DEFAULT="nobody"}
//   {SKELETON}
//   ...the template...
//
// Controls are placed from a running position that labels, text boxes,
// lists and images move along. A label without a usable WIDTH is as wide as
// its caption: the reader asks `captionWidth` for the caption's width in
// pixels, so it needs no fonts and runs without a window.
namespace HotDog {

using CaptionWidth = std::function<int(const QString &caption)>;

// A rough width for callers without fonts: 6 pixels a character.
int estimatedCaptionWidth(const QString &caption);

// True when the first five characters of the first line, in upper case,
// are "{INFO".
bool isHotDog(QStringView text);
bool isHotDogBytes(const QByteArray &bytes);

// Reads a HotDog file's text into a wizard. Records that cannot be read are
// reported as in Pexscript::read. A null captionWidth uses the estimate.
// The template's closing "{/SKELETON}" belongs to the HotDog file, not to
// the HTML: read AsWritten, the template keeps its line breaks but not the
// lines that begin with "{/SKE".
Pexscript::ReadResult read(QStringView text, const CaptionWidth &captionWidth = {},
                           Pexscript::OnBadRecord onBad = Pexscript::OnBadRecord::SkipLine,
                           Pexscript::TemplateText templ = Pexscript::TemplateText::Joined);
Pexscript::ReadResult readBytes(const QByteArray &bytes, const CaptionWidth &captionWidth = {},
                                Pexscript::OnBadRecord onBad = Pexscript::OnBadRecord::SkipLine,
                                Pexscript::TemplateText templ = Pexscript::TemplateText::Joined);

} // namespace HotDog

// Orvanta's Open: a HotDog file when its first line says so, else Pexscript.
namespace WizardFile {
// Orvanta reads templates AsWritten (see Pexscript::TemplateText).
Pexscript::ReadResult readAny(const QString &path, const HotDog::CaptionWidth &captionWidth = {},
                              Pexscript::OnBadRecord onBad = Pexscript::OnBadRecord::Stop,
                              Pexscript::TemplateText templ = Pexscript::TemplateText::AsWritten);
// The same for a file's bytes already read.
Pexscript::ReadResult readAnyBytes(const QByteArray &bytes, const HotDog::CaptionWidth &captionWidth = {},
                                   Pexscript::OnBadRecord onBad = Pexscript::OnBadRecord::Stop,
                                   Pexscript::TemplateText templ = Pexscript::TemplateText::AsWritten);
} // namespace WizardFile
