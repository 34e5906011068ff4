/*
 * Builds the live update call: a JavaScript function expression, kept as one text, followed by its
 * two arguments encoded as JSON, so the URL and the charset arrive as string literals. In the
 * page, the function reads the file synchronously and compares everything outside BODY with a
 * fresh parse. It then morphs the live BODY toward the fresh one and checks that the two are
 * equal. Any mismatch returns "reload"; only a full match returns "updated".
 */
#include "preview/LiveUpdate.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace LiveUpdate {

namespace {

// Runs in the page; returns "updated" or "reload".
const char kScript[] = R"JS(
(function (url, charset) {
  'use strict';
  var doc = document;
  if (location.href.replace(/#.*$/, '') !== url || doc.readyState !== 'complete' || !doc.body)
    return 'reload';

  // The page's file, decoded as the page was.
  var text;
  try {
    var request = new XMLHttpRequest();
    request.open('GET', url, false);
    request.overrideMimeType('text/html; charset=' + doc.characterSet);
    request.send();
    if (request.status !== 0 && request.status !== 200)
      return 'reload';
    text = request.responseText;
  } catch (e) {
    return 'reload';
  }
  // A reload reads the file in the character set it was written in, unless
  // the file is plain ASCII, which reads the same in all of them.
  if (String(doc.characterSet).toLowerCase() !== charset && !/^[\x00-\x7f]*$/.test(text))
    return 'reload';

  // Anything that runs or loads differently on a real load: elements, and
  // event handler attributes. The shown page is checked once after it
  // loaded (this world's globals last as long as its document); the new
  // text is searched for anything that could be a handler attribute.
  var unsafe = 'script,noscript,template,object,embed,applet,iframe,frame,frameset,base,meta[http-equiv],' +
               'link[rel~="import" i]';
  if (!window.pexoraLiveUpdateChecked) {
    var handlers = doc.evaluate('count(//@*[starts-with(name(), "on")])', doc, null, XPathResult.NUMBER_TYPE, null);
    if (doc.querySelector(unsafe) || handlers.numberValue > 0)
      return 'reload';
    window.pexoraLiveUpdateChecked = true;
  }
  if (/[\s\/"']on[a-z]+\s*=/i.test(text))
    return 'reload';
  var fresh = new DOMParser().parseFromString(text, 'text/html');
  if (fresh.querySelector(unsafe))
    return 'reload';
  if (!fresh.body || doc.body.nodeName !== 'BODY' || fresh.body.nodeName !== 'BODY' ||
      doc.compatMode !== fresh.compatMode)
    return 'reload';

  function sameAttributes(a, b) {
    if (a.attributes.length !== b.attributes.length)
      return false;
    for (var i = 0; i < a.attributes.length; ++i) {
      var at = a.attributes[i];
      if (b.getAttributeNS(at.namespaceURI, at.localName) !== at.value)
        return false;
    }
    return true;
  }
  // The nodes of a and b other than `skipA`/`skipB` must be equal.
  function sameExcept(a, b, skipA, skipB) {
    var x = a.firstChild, y = b.firstChild;
    for (;;) {
      if (x === skipA) x = x.nextSibling;
      if (y === skipB) y = y.nextSibling;
      if (!x || !y)
        return !x && !y;
      if (!x.isEqualNode(y))
        return false;
      x = x.nextSibling;
      y = y.nextSibling;
    }
  }
  var root = doc.documentElement, freshRoot = fresh.documentElement;
  if (!sameExcept(doc, fresh, root, freshRoot) || root.nodeName !== freshRoot.nodeName ||
      !sameAttributes(root, freshRoot) || !sameExcept(root, freshRoot, doc.body, fresh.body))
    return 'reload';

  // Makes the live node `a` equal to the fresh node `b` (same kind and
  // name), keeping every equal part as it is.
  function alike(a, b) { return a.nodeType === b.nodeType && a.nodeName === b.nodeName; }
  function morph(a, b) {
    if (a.nodeType !== Node.ELEMENT_NODE) {
      if (a.nodeValue !== b.nodeValue)
        a.nodeValue = b.nodeValue;
      return;
    }
    var i, at;
    for (i = a.attributes.length - 1; i >= 0; --i) {
      at = a.attributes[i];
      if (!b.hasAttributeNS(at.namespaceURI, at.localName))
        a.removeAttributeNS(at.namespaceURI, at.localName);
    }
    for (i = 0; i < b.attributes.length; ++i) {
      at = b.attributes[i];
      if (a.getAttributeNS(at.namespaceURI, at.localName) !== at.value)
        a.setAttributeNS(at.namespaceURI, at.name, at.value);
    }
    var old = a.firstChild, next = b.firstChild;
    while (next) {
      var after = next.nextSibling;
      if (old && old.isEqualNode(next)) {
        old = old.nextSibling;                       // unchanged
      } else if (old && old.nextSibling && old.nextSibling.isEqualNode(next)) {
        var gone = old;                              // a node was removed
        old = old.nextSibling.nextSibling;
        a.removeChild(gone);
      } else if (old && after && old.isEqualNode(after)) {
        a.insertBefore(doc.importNode(next, true), old); // a node was added
      } else if (old && alike(old, next)) {
        morph(old, next);                            // the node changed
        old = old.nextSibling;
      } else {
        a.insertBefore(doc.importNode(next, true), old);
      }
      next = after;
    }
    while (old) {
      var rest = old.nextSibling;
      a.removeChild(old);
      old = rest;
    }
  }
  morph(doc.body, fresh.body);
  if (!doc.body.isEqualNode(fresh.body))
    return 'reload';
  void doc.body.offsetHeight; // lay the page out now
  return 'updated';
})
)JS";

} // namespace

// The morph walks live and fresh children together with one step of look-ahead. An equal pair
// advances. A live node whose next sibling equals the fresh one is removed. A fresh node is
// inserted when the live node equals the fresh node after it. A node of the same type and name is
// morphed in place, and anything else is imported. Leftover live children are removed, and the
// final isEqualNode catches any case the look-ahead got wrong.
QString script(const QUrl &url, const QString &charset)
{
    // The charset is lower-cased because the script compares it with the page's lower-cased
    // characterSet. A mismatch forces a reload unless the file is all ASCII.
    const QJsonArray args{url.toString(QUrl::FullyEncoded), charset.toLower()};
    QString call = QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
    // Compact JSON of the pair, such as ["x","utf-8"], loses its brackets and leaves "x","utf-8"
    // to go between the call's parentheses.
    call = call.mid(1, call.size() - 2); // the arguments without the brackets
    // trimmed removes the newlines around the parenthesized function, so the appended "(...)"
    // calls it at once.
    return QString::fromUtf8(kScript).trimmed() + QLatin1Char('(') + call + QLatin1Char(')');
}

} // namespace LiveUpdate
