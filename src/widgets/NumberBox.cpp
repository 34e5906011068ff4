/*
 * Attaches a helper object to each numeric line edit. When the box loses focus, the helper
 * rewrites the box's text through numberOr. applyNumberRules finds these helpers among a window's
 * line edits and runs the same rewrite on demand.
 */
#include "widgets/NumberBox.h"

#include <QEvent>
#include <QLineEdit>

namespace {

class NumberCheck : public QObject {
public:
    NumberCheck(QLineEdit *box, QString fallback, EmptyText empty)
        : QObject(box), m_box(box), m_fallback(std::move(fallback)), m_empty(empty)
    {
        box->installEventFilter(this);
        box->setProperty("numericBox", true);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_box && e->type() == QEvent::FocusOut)
            apply();
        return false;
    }
    void apply() { m_box->setText(numberOr(m_box->text(), m_fallback, m_empty)); }

private:
    QLineEdit *m_box;
    QString m_fallback;
    EmptyText m_empty;
};

} // namespace

void checkNumberOnLeave(QLineEdit *box, const QString &fallback, EmptyText empty)
{
    new NumberCheck(box, fallback, empty);
}

void applyNumberRules(QWidget *window)
{
    for (QLineEdit *e : window->findChildren<QLineEdit *>())
        for (QObject *c : e->children())
            if (auto *check = dynamic_cast<NumberCheck *>(c))
                check->apply();
}
