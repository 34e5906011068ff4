#pragma once

#include <QColor>
#include <QFrame>

// A colour sample that opens the colour dialog when clicked.
class ColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget *parent = nullptr);
    void setColour(const QColor &c);
    // The system button-face colour: no colour chosen.
    void clearColour();
    QColor colour() const { return m_colour; }
    QSize sizeHint() const override { return {40, 22}; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QColor m_colour;
};
