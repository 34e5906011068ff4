#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>

class AppContext;
class QLabel;

// gif_palette ("GIF Global Palette"): 256 colour boxes (Label1(0) to
// Label1(255), 16 rows of 16). The boxes of the table's entries show their
// colours, the others the window colour; a black and white ring marks the
// chosen index. The animator passes the current frame's table.
// Clicking a box moves the ring there; OK accepts with chosenIndex().
class GifPaletteDialog : public QDialog {
    Q_OBJECT
public:
    GifPaletteDialog(AppContext &ctx, const QByteArray &palette, int index, QWidget *parent = nullptr);

    void choose(int index); // as a click on box index
    int chosenIndex() const { return m_index; }
    bool clicked() const { return m_clicked; }
    QLabel *box(int i) const { return m_boxes.value(i); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void mark();

    QList<QLabel *> m_boxes;
    int m_entries = 0;
    int m_index = 0;
    bool m_clicked = false;
};
