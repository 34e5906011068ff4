#pragma once

#include <QString>
#include <QUrl>

// Bringing a shown preview page up to date in place. The real-time preview
// rewrites the same page after every pause in typing; reloading a large
// page makes the browser lay out the whole document again, which takes far
// longer than the typing pause. Instead the page reads its file again,
// parses it and changes only the parts of its document that differ, so the
// browser lays out just those. The result is the document a reload would
// give. Pages where that is not certain are reloaded instead: pages with
// scripts or event handler attributes (a reload would run them), plugins,
// frames, a refresh or base element, a changed head, document type or
// character set.
namespace LiveUpdate {

// Result of the script: "updated" once the page took the file's content
// (and was laid out), "reload" when the page must be reloaded instead.
inline constexpr char Updated[] = "updated";
inline constexpr char Reload[] = "reload";

// The JavaScript that updates the page at `url` (a file URL without a
// fragment; the page must be showing it, at any fragment) from its file,
// read in `charset` ("utf-8", "windows-1252").
QString script(const QUrl &url, const QString &charset);

} // namespace LiveUpdate
