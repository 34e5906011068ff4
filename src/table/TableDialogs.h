#pragma once

#include "table/TableModel.h"
#include "widgets/ColourSwatch.h"
#include "widgets/NumberBox.h"

#include <QColor>
#include <QDialog>
#include <QFrame>

class AppContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The frame of every table property dialog: fixed size, centred on the
// screen when it is first shown, "OK" (cmdOK) and "Cancel" (cmdCancel, also
// the Escape key) at the bottom.
class TablePropertyDialog : public QDialog {
    Q_OBJECT
public:
    TablePropertyDialog(const QString &name, const QString &caption, QWidget *parent);
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    // Adds the OK and Cancel row below `content` and fixes the size.
    void finish(QLayout *content);
    void showEvent(QShowEvent *e) override;

private:
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_centred = false;
};

// tablecaption: cs_caption and the caption's alignments (modeless).
class TableCaptionDialog : public TablePropertyDialog {
    Q_OBJECT
public:
    explicit TableCaptionDialog(QWidget *parent = nullptr);
    void load(const TableProperties &p);
    void store(TableProperties &p) const;

private:
    QLineEdit *m_text;
    QRadioButton *m_align[4];
    QRadioButton *m_valign[3];
};

// tableframes: frame_default, the four sides and the border thickness.
class BordersDialog : public TablePropertyDialog {
    Q_OBJECT
public:
    explicit BordersDialog(QWidget *parent = nullptr);
    void load(const TableProperties &p);
    void store(TableProperties &p) const;

private:
    void sideClicked(bool on);
    QCheckBox *m_top, *m_left, *m_right, *m_bottom, *m_default;
    QLineEdit *m_thickness;
};

// tablerules: the rules choice.
class RulesDialog : public TablePropertyDialog {
    Q_OBJECT
public:
    explicit RulesDialog(QWidget *parent = nullptr);
    void load(const TableProperties &p);
    void store(TableProperties &p) const;

private:
    QRadioButton *m_rule[6];
};

// tablecolours and cell_colours: four colour texts with their swatches.
class ColoursDialog : public TablePropertyDialog {
    Q_OBJECT
public:
    ColoursDialog(AppContext &ctx, const QString &name, const QString &caption, QWidget *parent = nullptr);
    // Background, border, border light, border dark.
    void setColours(const QStringList &four);
    QStringList colours() const;
    void load(const TableProperties &p);
    void store(TableProperties &p) const;
    void load(const TableCell &c);
    void store(TableCell &c) const;
    // Empties the four texts (the "Clear Colours" button).
    void clearColours();

private:
    void pick(int which);
    AppContext &m_ctx;
    QLineEdit *m_text[4];
    ColourSwatch *m_swatch[4];
    QColor m_last = Qt::black;
};

// tablealignment: the table's horizontal and vertical alignment (modeless).
class TableAlignmentDialog : public TablePropertyDialog {
    Q_OBJECT
public:
    explicit TableAlignmentDialog(QWidget *parent = nullptr);
    void load(const TableProperties &p);
    void store(TableProperties &p) const;

private:
    QRadioButton *m_align[3];
    QRadioButton *m_valign[3];
};

// tabledimensions: width, height and their unit.
class DimensionsDialog : public TablePropertyDialog {
    Q_OBJECT
public:
    explicit DimensionsDialog(QWidget *parent = nullptr);
    void load(const TableProperties &p);
    void store(TableProperties &p) const;

private:
    QLineEdit *m_width, *m_height;
    QRadioButton *m_pixels, *m_percentage;
};

// cell_alignment: a cell's align and valign.
class CellAlignmentDialog : public TablePropertyDialog {
    Q_OBJECT
public:
    explicit CellAlignmentDialog(QWidget *parent = nullptr);
    void load(const TableCell &c);
    void store(TableCell &c) const;

private:
    QRadioButton *m_align[4];
    QRadioButton *m_valign[5];
};

// spanning: a cell's colspan and rowspan.
class SpanningDialog : public TablePropertyDialog {
    Q_OBJECT
public:
    explicit SpanningDialog(QWidget *parent = nullptr);
    void load(const TableCell &c);
    void store(TableCell &c) const;

private:
    QRadioButton *m_colNone, *m_colSpan, *m_rowNone, *m_rowSpan;
    QLineEdit *m_colAmount, *m_rowAmount;
};
