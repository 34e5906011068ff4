#pragma once

#include "imagemap/ImageMapModel.h"

#include <QDialog>
#include <QRegion>
#include <QStringList>
#include <functional>

class AppContext;
class EditorBuffer;
class Image;
class ImageView;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class PictureButton;

// The Image Map Creator (`button_overlay_design`): rectangles drawn over a
// picture become the AREAs of a client-side MAP, inserted with the IMG on OK.
// All points are image pixels (the ImageView undoes scrolling and zoom);
// frames and the rubber band are drawn on the screen copy only.
class ImageMapWindow : public QDialog {
    Q_OBJECT
public:
    // activeBuffer gives the active document's text, or nullptr when none
    // is open; it is asked on OK.
    ImageMapWindow(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent = nullptr);
    ~ImageMapWindow() override;

    static constexpr int HelpContext = 44;
    static constexpr int EdgeZone = 3; // screen pixels inward of an edge
    // How far a button's frame reaches out of its area, in screen pixels:
    // a dark line on the area's border pixels with a light line outside
    // it, and for the selected button two lines of the highlight colour
    // between them.
    static constexpr int FrameReach = 3;

    const MapButtonList &buttons() const { return m_buttons; }
    ImageView *view() const { return m_view; }
    int pickedButton() const { return m_picked; }
    MapEdge activeEdge() const { return m_edge; }
    bool dragging() const { return m_drag.active(); }
    // The widget area the last mouse step asked the picture to repaint.
    const QRegion &lastUpdate() const { return m_lastUpdate; }

    // Loads the picture shown; false with a message naming the file when
    // it cannot be read, leaving the picture as it was. Buttons stay; when
    // some lie wholly or partly outside the new picture, the user is asked
    // whether to remove those wholly outside and trim the others to it.
    bool loadPicture(const QString &path);
    void setPicture(const Image &image);
    // What a finished drawing does: appends a button from corner a to
    // corner b (image pixels, clamped) and selects it. Returns its index.
    int addButton(QPoint a, QPoint b);

public slots:
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void buildUi();
    void pressed(QPoint p, Qt::MouseButton button);
    void moved(QPoint p, Qt::MouseButtons buttons);
    void released(QPoint p, Qt::MouseButton button);
    void paintOverlay(QPainter &p) const;
    void offerToFitButtons();
    void cancelDrag();
    bool dragInProgress() const { return m_drawing || m_drag.active(); }
    void selectionChanged(int row);
    void deleteButton();
    void chooseFile(bool picture);
    void setLink(const QString &link);
    void showCoords(const QRect &r);
    QStringList coordTexts() const;
    void setCoordTexts(const QStringList &texts);
    void pictureResized();
    // Repaints the outlines of image rectangles (each frame's pixels plus a
    // small margin), never the whole picture.
    void updateOutlines(std::initializer_list<QRect> rects);
    bool confirmDiscard();

    AppContext &m_ctx;
    std::function<EditorBuffer *()> m_activeBuffer;
    MapButtonList m_buttons;
    int m_closeQuery = 0;
    bool m_centred = false;

    // Mouse state.
    bool m_armed = false;    // "Draw Button" pressed, not yet released
    bool m_drawing = false;  // a rubber band is being drawn
    QPoint m_start;          // its first corner
    QRect m_band;            // the rubber band shown (normalised), or null
    QStringList m_coordsBefore; // the coordinate boxes before the drawing or drag
    int m_picked = -1;       // the button whose edges can be dragged, -1 or the selected one
    int m_highlighted = -1;  // the button framed as selected
    MapEdge m_edge = MapEdge::None;
    EdgeDrag m_drag;
    QRegion m_lastUpdate;

    QPushButton *m_draw = nullptr;
    QLineEdit *m_caption = nullptr;
    QLineEdit *m_imageName = nullptr;
    PictureButton *m_openPicture = nullptr;
    QScrollArea *m_area = nullptr;
    ImageView *m_view = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_delete = nullptr;
    QLineEdit *m_left = nullptr;
    QLineEdit *m_top = nullptr;
    QLineEdit *m_right = nullptr;
    QLineEdit *m_bottom = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_link = nullptr;
    PictureButton *m_openLink = nullptr;
    PictureButton *m_buildLink = nullptr;
};
