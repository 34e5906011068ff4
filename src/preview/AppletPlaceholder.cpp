/*
 * Builds the placeholder script, filling the box class name into each %1. The script skips an
 * applet whose previous sibling already carries that class, so running it again on one document
 * adds no second box. WIDTH and HEIGHT keep plain pixel or percent values; anything else becomes
 * 0px.
 */
#include "preview/AppletPlaceholder.h"

namespace AppletPlaceholder {

QString script()
{
    // The backcolour number holds red in its low byte, then green, then blue: 65280 gives
    // rgb(0,255,0). Text is black when the weighted brightness is above 140, otherwise white; the
    // default grey 192 gives black.
    return QStringLiteral(R"JS((function () {
  var applets = document.getElementsByTagName('applet');
  function size(v) {
    v = (v || '').trim();
    if (/^\d+$/.test(v)) return v + 'px';
    if (/^\d+%$/.test(v)) return v;
    return '0px';
  }
  function colour(applet) {
    var params = applet.getElementsByTagName('param');
    for (var i = 0; i < params.length; ++i) {
      if ((params[i].getAttribute('name') || '').toLowerCase() !== 'backcolour') continue;
      var n = parseInt((params[i].getAttribute('value') || '').trim(), 10);
      if (isNaN(n) || n < 0) break;
      return [n & 255, (n >> 8) & 255, (n >> 16) & 255];
    }
    return [192, 192, 192];
  }
  for (var i = 0; i < applets.length; ++i) {
    var a = applets[i];
    var before = a.previousSibling;
    if (before && before.nodeType === 1 && before.classList.contains('%1')) continue;
    var c = colour(a);
    var light = c[0] * 0.299 + c[1] * 0.587 + c[2] * 0.114 > 140;
    var box = document.createElement('span');
    box.className = '%1';
    box.setAttribute('role', 'img');
    box.textContent = 'Java applet ' + (a.getAttribute('code') || '');
    box.setAttribute('aria-label', box.textContent);
    var s = box.style;
    s.display = 'inline-block';
    s.boxSizing = 'border-box';
    s.width = size(a.getAttribute('width'));
    s.height = size(a.getAttribute('height'));
    s.overflow = 'hidden';
    s.verticalAlign = 'bottom';
    s.background = 'rgb(' + c.join(',') + ')';
    s.color = light ? '#000' : '#fff';
    s.border = '1px solid #808080';
    s.font = '12px sans-serif';
    s.padding = '2px';
    s.whiteSpace = 'nowrap';
    a.parentNode.insertBefore(box, a);
  }
})();)JS")
        .arg(boxClass());
}

} // namespace AppletPlaceholder
