#include "widgets/AccessibleNames.h"
#include "widgets/Mnemonics.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>

#include <climits>

namespace AccessibleNames {

namespace {

QString cleaned(QString text)
{
    // "&Width:" -> "Width"
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.trimmed();
}

QLabel *textLabel(QWidget *w)
{
    auto *l = qobject_cast<QLabel *>(w);
    if (!l || l->isHidden() || cleaned(l->text()).isEmpty() || l->textFormat() == Qt::RichText)
        return nullptr;
    return l;
}

QLabel *labelInLayouts(QWidget *control, QLayout *lay)
{
    if (!lay)
        return nullptr;
    if (auto *form = qobject_cast<QFormLayout *>(lay)) {
        if (QWidget *l = form->labelForField(control))
            if (QLabel *label = textLabel(l))
                return label;
    }
    const int at = lay->indexOf(control);
    if (at >= 0) {
        if (auto *grid = qobject_cast<QGridLayout *>(lay)) {
            int row, col, rs, cs;
            grid->getItemPosition(at, &row, &col, &rs, &cs);
            for (int c = col - 1; c >= 0; --c) {
                if (QLayoutItem *it = grid->itemAtPosition(row, c)) {
                    if (QLabel *l = textLabel(it->widget()))
                        return l;
                    break;
                }
            }
            // Else the label heading its column (a list under its box).
            for (int r = row - 1; r >= 0; --r) {
                QLayoutItem *it = grid->itemAtPosition(r, col);
                if (!it)
                    break;
                if (QLabel *l = textLabel(it->widget()))
                    return l;
            }
        } else {
            // A box layout: the label just before it.
            for (int i = at - 1; i >= 0; --i) {
                QLayoutItem *it = lay->itemAt(i);
                if (it->spacerItem())
                    continue;
                if (QLabel *l = textLabel(it->widget()))
                    return l;
                break;
            }
        }
        return nullptr;
    }
    for (int i = 0; i < lay->count(); ++i)
        if (QLayout *sub = lay->itemAt(i)->layout())
            if (QLabel *l = labelInLayouts(control, sub))
                return l;
    return nullptr;
}

// The nearest label ending left of the control on its line, or starting
// just above it, among its siblings (placed by hand or by layouts).
QLabel *labelByPlace(QWidget *control)
{
    QWidget *parent = control->parentWidget();
    if (!parent)
        return nullptr;
    const QRect c = control->geometry();
    QLabel *best = nullptr;
    int bestScore = INT_MAX;
    for (QLabel *l : parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (!textLabel(l) || (l->buddy() && l->buddy() != control))
            continue;
        const QRect r = l->geometry();
        int score = INT_MAX;
        const bool sameLine = r.bottom() >= c.top() && r.top() <= c.bottom();
        if (sameLine && r.right() <= c.left() + 2) {
            score = c.left() - r.right();
            if (score > 200)
                continue;
        } else if (r.bottom() <= c.top() + 2 && c.top() - r.bottom() <= 24 && r.left() < c.right() &&
                   r.right() > c.left() - 8) {
            score = 1000 + (c.top() - r.bottom()) + qAbs(r.left() - c.left());
        }
        if (score < bestScore) {
            bestScore = score;
            best = l;
        }
    }
    return best;
}

bool needsName(QWidget *w)
{
    if (!w->isVisibleTo(w->window()) || !(w->focusPolicy() & Qt::TabFocus))
        return false;
    if (qobject_cast<QLabel *>(w) || qobject_cast<QScrollBar *>(w))
        return false;
    // The viewport of a scroll area is part of it.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget()))
        if (area->viewport() == w)
            return false;
    // A combo box's own line edit is named with the combo box.
    if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
        return false;
    return true;
}

class WindowWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (auto *menu = qobject_cast<QMenu *>(w)) {
                // Entries may have come and gone since the menu last showed.
                Mnemonics::assign(menu);
            } else if (w->isWindow()) {
                nameControls(w);
                Mnemonics::assignWindow(w);
            }
        }
        return false;
    }
};

} // namespace

QString announced(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return {};
    if (qobject_cast<QComboBox *>(w)) {
        // Qt reports a combo box's current entry as its name here; screen
        // readers announce it by its label (the buddy relation) or its
        // accessible name.
        if (!w->accessibleName().trimmed().isEmpty())
            return w->accessibleName().trimmed();
        for (const auto &rel : iface->relations(QAccessible::Label))
            if (rel.first && !rel.first->text(QAccessible::Name).trimmed().isEmpty())
                return rel.first->text(QAccessible::Name).trimmed();
        return {};
    }
    return iface->text(QAccessible::Name).trimmed();
}

QString visibleName(QWidget *control)
{
    QLabel *label = nullptr;
    if (QWidget *p = control->parentWidget())
        label = labelInLayouts(control, p->layout());
    if (!label)
        label = labelByPlace(control);
    if (label)
        return cleaned(label->text());
    if (auto *box = qobject_cast<QGroupBox *>(control->parentWidget())) {
        int controls = 0;
        for (QWidget *s : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (s->focusPolicy() & Qt::TabFocus)
                ++controls;
        if (controls == 1 && !cleaned(box->title()).isEmpty())
            return cleaned(box->title());
    }
    if (!control->toolTip().isEmpty())
        return cleaned(control->toolTip());
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        if (!edit->placeholderText().isEmpty())
            return cleaned(edit->placeholderText());
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        if (!button->text().isEmpty())
            return cleaned(button->text());
    return {};
}

void nameControls(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!needsName(w))
            continue;
        // A button without text is named by its tool tip, not by the group
        // it sits in (Qt's fallback) or by what is near it.
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->text().isEmpty() &&
                                                                w->accessibleName().isEmpty() &&
                                                                !button->toolTip().isEmpty()) {
            w->setAccessibleName(cleaned(button->toolTip()));
            continue;
        }
        if (!announced(w).isEmpty())
            continue;
        QLabel *label = nullptr;
        if (QWidget *p = w->parentWidget())
            label = labelInLayouts(w, p->layout());
        if (!label)
            label = labelByPlace(w);
        if (label && !label->buddy()) {
            label->setBuddy(w);
            if (!announced(w).isEmpty())
                continue;
        }
        const QString name = label ? cleaned(label->text()) : visibleName(w);
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
}

namespace {

// Qt announces a top-level window made from a plain QWidget subclass as a
// "client" area (AT-SPI: "filler"), so a screen reader does not say a window
// opened. Such windows are announced as windows instead; dialogs, main
// windows and message boxes keep the roles Qt gives them.
QAccessibleInterface *plainWindowAsWindow(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (!w->isWindow() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // The nearest Qt class the window is made from decides.
    const QMetaObject *m = object->metaObject();
    while (m && !(m->className()[0] == 'Q' && m->className()[1] >= 'A' && m->className()[1] <= 'Z'))
        m = m->superClass();
    if (!m || qstrcmp(m->className(), "QWidget") != 0)
        return nullptr;
    return new QAccessibleWidget(w, QAccessible::Window);
}

} // namespace

void announceWindowsAsWindows()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(plainWindowAsWindow);
}

void installForAllWindows()
{
    announceWindowsAsWindows();
    static QPointer<WindowWatcher> watcher;
    if (watcher || !qApp)
        return;
    watcher = new WindowWatcher(qApp);
    qApp->installEventFilter(watcher);
}

} // namespace AccessibleNames
