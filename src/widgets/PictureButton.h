#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A picture used as a push button beside a text box: the "open" or the
// "link" picture. It shows its pressed picture while the left button is held
// over it (switching back and forth as the pointer leaves and re-enters) and
// acts on click, as QAbstractButton does.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Kind { Open, Link };
    explicit PictureButton(Kind kind, QWidget *parent = nullptr);
    Kind kind() const { return m_kind; }
    // The picture currently shown: pressed while held down.
    const QPixmap &currentPicture() const { return isDown() ? m_down : m_up; }
    QSize sizeHint() const override { return {26, 24}; }

protected:
    void paintEvent(QPaintEvent *) override;
    bool event(QEvent *e) override;

private:
    Kind m_kind;
    QPixmap m_up;
    QPixmap m_down;
};
