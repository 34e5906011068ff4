#include "widgets/AccessibleNames.h"
#include "widgets/PictureButton.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
template <typename T>
T *add(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

TEST(AccessibleNames, ControlsTakeTheNameOfTheLabelTheUserSees)
{
    QDialog dlg;
    auto *outer = new QVBoxLayout(&dlg);
    // A form row, a grid row and its column heading, a box row.
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Width:"), add<QSpinBox>(&dlg, "width"));
    outer->addLayout(form);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Find what"), &dlg), 0, 0);
    grid->addWidget(add<QLineEdit>(&dlg, "find"), 1, 0);
    grid->addWidget(add<QListWidget>(&dlg, "finds"), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Mode:"), &dlg), 3, 0);
    grid->addWidget(add<QComboBox>(&dlg, "mode"), 3, 1);
    outer->addLayout(grid);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Colour"), &dlg));
    row->addWidget(add<QLineEdit>(&dlg, "colour"));
    auto *pic = new PictureButton(PictureButton::Open, &dlg);
    pic->setToolTip(QStringLiteral("Choose a picture file"));
    row->addWidget(pic);
    outer->addLayout(row);
    // A group box holding one list; a label placed by hand above a box.
    auto *group = new QGroupBox(QStringLiteral("Pages"), &dlg);
    (new QVBoxLayout(group))->addWidget(add<QListWidget>(group, "pages"));
    outer->addWidget(group);
    auto *free = new QWidget(&dlg);
    free->setMinimumSize(300, 60);
    auto *by = new QLabel(QStringLiteral("Alt text"), free);
    by->setGeometry(5, 5, 80, 20);
    add<QLineEdit>(free, "alt")->setGeometry(5, 28, 200, 22);
    outer->addWidget(free);
    // Already named: left alone. (A label made buddy is announced as it reads.)
    auto *named = add<QLineEdit>(&dlg, "named");
    named->setAccessibleName(QStringLiteral("Own name"));
    outer->addWidget(named);

    AccessibleNames::installForAllWindows();
    dlg.show(); // named as it is first shown

    const std::pair<const char *, const char *> expected[] = {
        {"width", "Width:"},  {"find", "Find what"}, {"finds", "Find what"},  {"mode", "Mode:"},
        {"colour", "Colour"}, {"pages", "Pages"},    {"alt", "Alt text"},    {"named", "Own name"},
    };
    for (const auto &[name, text] : expected) {
        SCOPED_TRACE(name);
        auto *w = dlg.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_TRUE(w);
        EXPECT_EQ(AccessibleNames::announced(w), QString::fromLatin1(text));
    }
    // A picture button by its tool tip, not by the label beside its row.
    EXPECT_EQ(AccessibleNames::announced(pic), QStringLiteral("Choose a picture file"));
    // A combo box is not named by its current entry.
    QComboBox bare;
    bare.addItem(QStringLiteral("Entry"));
    EXPECT_TRUE(AccessibleNames::announced(&bare).isEmpty());
}
