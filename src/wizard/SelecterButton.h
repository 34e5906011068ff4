#pragma once

#include <QAbstractButton>
#include <QPixmap>

// The small raised picture buttons of a wizard page: an opening folder for a
// file selecter, a colour wheel for a colour selecter. A button shows its
// pressed picture while the left mouse button is held on it with the pointer
// inside, and its raised picture otherwise.
class SelecterButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Kind { Folder, ColourWheel };
    static constexpr int Width = 23;
    static constexpr int Height = 22;

    explicit SelecterButton(Kind kind, QWidget *parent = nullptr);
    Kind kind() const { return m_kind; }
    const QPixmap &currentPicture() const { return isDown() ? m_down : m_up; }
    QSize sizeHint() const override { return {Width, Height}; }

    // The raised and pressed pictures of a kind.
    static QPixmap picture(Kind kind, bool pressed);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Kind m_kind;
    QPixmap m_up;
    QPixmap m_down;
};
