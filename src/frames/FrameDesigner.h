#pragma once

#include "frames/FrameLayout.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class AppContext;
class EditorBuffer;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;

// The first dialog (`pre_frame_designer`): rows or columns, and how many.
// OK stays disabled until "Rows" or "Columns" is chosen.
class PreFrameDesigner : public QDialog {
    Q_OBJECT
public:
    explicit PreFrameDesigner(AppContext &ctx, QWidget *parent = nullptr);
    FrameLayout::Mode mode() const;
    // The rows (RowsFirst) or columns (ColumnsFirst) chosen.
    int count() const;
    static constexpr int HelpContext = 43;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void choose(bool rows);

    QRadioButton *m_rows;
    QRadioButton *m_cols;
    QScrollBar *m_rowBar;
    QScrollBar *m_colBar;
    QSpinBox *m_rowNumber;
    QSpinBox *m_colNumber;
    QPushButton *m_ok;
    bool m_centred = false;
};

// The drawing of the layout (`frame_image`): each used slot a small framed
// panel, the selected one highlighted.
class FrameDrawing : public QWidget {
public:
    FrameDrawing(const FrameLayout &layout, QWidget *parent);
    void setSelected(int row, int col);
    QSize sizeHint() const override { return {220, 165}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    const FrameLayout &m_layout;
    int m_row = 0;
    int m_col = 0;
};

// The main dialog (`frame_designer`): shapes the layout, edits the selected
// frame and writes the frame set into the active document on OK.
class FrameDesigner : public QDialog {
    Q_OBJECT
public:
    // activeBuffer gives the active document's text, or nullptr when none
    // is open; it is asked on OK.
    FrameDesigner(AppContext &ctx, FrameLayout::Mode mode, int count, std::function<EditorBuffer *()> activeBuffer,
                  QWidget *parent = nullptr);
    ~FrameDesigner() override;

    const FrameLayout &layout() const { return m_layout; }
    int selectedRow() const;
    int selectedColumn() const;
    static constexpr int HelpContext = 43;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildUi();
    void fillLists();
    void outerSelected();
    void showFrame();
    void addFrame();
    void sizeBarMoved(FrameLayout::Axis axis, int value);
    void storeMargin(QLineEdit *box, bool width);
    FrameCell *selected();

    AppContext &m_ctx;
    std::function<EditorBuffer *()> m_activeBuffer;
    FrameLayout m_layout;
    bool m_centred = false;

    QListWidget *m_frameList = nullptr;
    QListWidget *m_rowList = nullptr;
    QPushButton *m_addCol = nullptr;
    QPushButton *m_addRow = nullptr;
    FrameDrawing *m_drawing = nullptr;
    QLineEdit *m_alt = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_url = nullptr;
    QRadioButton *m_yes = nullptr;
    QRadioButton *m_no = nullptr;
    QRadioButton *m_auto = nullptr;
    QCheckBox *m_resizable = nullptr;
    QLineEdit *m_marginW = nullptr;
    QLineEdit *m_marginH = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QScrollBar *m_widthBar = nullptr;
    QScrollBar *m_heightBar = nullptr;
    // The margin boxes' Enter and focus watchers, removed before the
    // layout goes (a box losing the focus while the window is destroyed).
    QObject *m_marginWatchers[2] = {nullptr, nullptr};
};
