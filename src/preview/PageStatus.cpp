#include "preview/PageStatus.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QRandomGenerator>

PageStatus::PageStatus(QString marker) : m_marker(std::move(marker)) {}

QString PageStatus::newMarker()
{
    QRandomGenerator *r = QRandomGenerator::global();
    return QStringLiteral("pexora-status-%1%2:")
        .arg(r->generate64(), 16, 16, QLatin1Char('0'))
        .arg(r->generate64(), 16, 16, QLatin1Char('0'));
}

QString PageStatus::script() const
{
    // The console function is taken before any of the page's scripts run,
    // so a page that replaces console.log still reports its writes. The
    // values are kept here: the engine's own properties forget nothing,
    // but a page must read back what it wrote.
    const QString marker =
        QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{m_marker}).toJson(QJsonDocument::Compact));
    return QStringLiteral(R"JS((function () {
  'use strict';
  var marker = %1[0];
  var report = Function.prototype.call.bind(console.log, console);
  var values = {status: '', defaultStatus: ''};
  function keep(name, flag) {
    try {
      Object.defineProperty(window, name, {
        configurable: true,
        enumerable: true,
        get: function () { return values[name]; },
        set: function (v) {
          values[name] = String(v);
          report(marker + flag + values[name]);
        }
      });
    } catch (e) {
    }
  }
  keep('status', 's');
  keep('defaultStatus', 'd');
})();)JS")
        .arg(marker);
}

std::optional<PageStatus::Write> PageStatus::read(const QString &message) const
{
    if (!message.startsWith(m_marker) || message.size() <= m_marker.size())
        return std::nullopt;
    const QChar flag = message.at(m_marker.size());
    if (flag != u's' && flag != u'd')
        return std::nullopt;
    return Write{flag == u'd', message.mid(m_marker.size() + 1)};
}

bool PageStatus::take(const Write &w)
{
    const QString before = text();
    (w.isDefault ? m_default : m_status) = w.value;
    return text() != before;
}

QString PageStatus::text() const
{
    QString t = m_status.isEmpty() ? m_default : m_status;
    // One line: line breaks and other control characters show as blanks.
    for (QChar &c : t)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return t;
}

void PageStatus::clear()
{
    m_status.clear();
    m_default.clear();
}
