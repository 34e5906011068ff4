/*
 * Opens an element dialog by its form name. It reuses a matching direct child of parent that is
 * still live, and otherwise creates the dialog class for that name. It then shows the dialog in
 * front of other windows.
 */
#include "generators/GeneratorWindows.h"

#include "generators/ElementDialogs.h"
#include "generators/PageInfoDialog.h"
#include "generators/TickertapeDialog.h"

GeneratorDialog *openGeneratorWindow(const QString &name, AppContext &ctx, GeneratorDialog::BufferSource buffer,
                                     QWidget *parent)
{
    // A closed dialog that deletes itself may still be waiting for its
    // deletion: it does not count.
    GeneratorDialog *d = nullptr;
    // Without a parent nothing is searched, so every call makes a new dialog. When several
    // children match, the last one found is used.
    if (parent)
        for (GeneratorDialog *c : parent->findChildren<GeneratorDialog *>(name, Qt::FindDirectChildrenOnly))
            if (c->isVisible() || !c->testAttribute(Qt::WA_DeleteOnClose))
                d = c;
    // The buffer source is moved only into a new dialog; a reused dialog keeps the source it was
    // created with.
    if (!d) {
        if (name == QLatin1String("page_info"))
            d = new PageInfoDialog(ctx, std::move(buffer), parent);
        else if (name == QLatin1String("InsertHR"))
            d = new HorizontalRuleDialog(ctx, std::move(buffer), parent);
        else if (name == QLatin1String("font_tag"))
            d = new FontTagDialog(ctx, std::move(buffer), parent);
        else if (name == QLatin1String("list_designer"))
            d = new ListDesignerDialog(ctx, std::move(buffer), parent);
        else if (name == QLatin1String("marquee"))
            d = new MarqueeDialog(ctx, std::move(buffer), parent);
        else if (name == QLatin1String("fframes"))
            d = new FloatingFrameDialog(ctx, std::move(buffer), parent);
        else if (name == QLatin1String("tickertape"))
            d = new TickertapeDialog(ctx, std::move(buffer), parent);
        else
            return nullptr;
    }
    // raise and activateWindow bring a dialog that sits behind other windows to the front and give
    // it the focus.
    d->show();
    d->raise();
    d->activateWindow();
    return d;
}
