#pragma once

#include "generators/ElementTags.h"
#include "generators/GeneratorDialog.h"

class ColourSwatch;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// Horizontal Rule (InsertHR). Only hidden by OK and Cancel, so it shows its
// last values when opened again.
class HorizontalRuleDialog : public GeneratorDialog {
    Q_OBJECT
public:
    HorizontalRuleDialog(AppContext &ctx, BufferSource buffer, QWidget *parent = nullptr);
    ElementTags::HorizontalRule settings() const;
    void accept() override;

private:
    QLineEdit *m_height, *m_width;
    QRadioButton *m_pixels, *m_percent, *m_left, *m_center, *m_right;
    QCheckBox *m_flat;
};

// Font (font_tag): wraps the selection in a FONT element.
class FontTagDialog : public GeneratorDialog {
    Q_OBJECT
public:
    FontTagDialog(AppContext &ctx, BufferSource buffer, QWidget *parent = nullptr);
    ElementTags::Font settings() const;
    void accept() override;

private:
    QRadioButton *m_size, *m_change;
    QComboBox *m_sizes, *m_changes, *m_faces;
    QLineEdit *m_colour;
    ColourSwatch *m_swatch;
};

// Basic List Designer (list_designer): two parallel lists of items and terms.
class ListDesignerDialog : public GeneratorDialog {
    Q_OBJECT
public:
    ListDesignerDialog(AppContext &ctx, BufferSource buffer, QWidget *parent = nullptr);
    ElementTags::List settings() const;
    void addItem();
    void removeItem();
    void accept() override;

private:
    ElementTags::List::Type type() const;
    void typeChanged();
    void updateCount();
    QRadioButton *m_ordered, *m_unordered, *m_definition;
    QLineEdit *m_heading, *m_entries, *m_item, *m_term;
    QListWidget *m_items, *m_terms;
    QPushButton *m_remove;
};

// Marquee (marquee).
class MarqueeDialog : public GeneratorDialog {
    Q_OBJECT
public:
    MarqueeDialog(AppContext &ctx, BufferSource buffer, QWidget *parent = nullptr);
    ElementTags::Marquee settings() const;
    void accept() override;

private:
    QLineEdit *m_text, *m_loopAmount, *m_amount, *m_delay, *m_tb, *m_lr, *m_colour, *m_width, *m_height;
    QRadioButton *m_align[3], *m_behave[3], *m_loop[2], *m_direction[2];
    QRadioButton *m_widthPercent, *m_heightPercent;
    ColourSwatch *m_swatch;
};

// Floating Frames (fframes): an IFRAME start tag.
class FloatingFrameDialog : public GeneratorDialog {
    Q_OBJECT
public:
    FloatingFrameDialog(AppContext &ctx, BufferSource buffer, QWidget *parent = nullptr);
    ElementTags::FloatingFrame settings() const;
    void chooseFile();
    void chooseLink();
    void accept() override;

private:
    QLineEdit *m_name, *m_width, *m_height, *m_src, *m_hmargin, *m_vmargin;
    QRadioButton *m_percent, *m_pixels, *m_left, *m_right, *m_none;
    QCheckBox *m_noScroll, *m_border;
};

// Help contexts of the floating frame page and of the page of the simple
// element dialogs (where the horizontal rule is described).
constexpr int FloatingFrameHelp = 1600;
constexpr int HorizontalRuleHelp = 1601;
