#pragma once

#include "imaging/Image.h"
#include "imaging/ImageEdits.h"
#include "imaging/ImageEditorDialogs.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class AppContext;
class ImageView;
class QAction;
class QLabel;
class QScrollArea;

// The image editor (image_editor): one picture loaded from a file, changed
// by the operations of its menus with undo and redo, and saved. Each
// operation's dialog only collects values; OK applies them as one undoable
// step, Cancel changes nothing. Unsaved changes are asked about on Close,
// on Load and when the program ends (through the context's close queries).
class ImageEditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ImageEditorWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~ImageEditorWindow() override;

    // Load through the picker or the open dialog (asks about unsaved changes first).
    void load();
    // Loads a file; "Having trouble loading PATH" and no change on failure.
    bool loadFile(const QString &path);
    // Save: in place for single-frame JPEG, GIF and BMP, else Save As.
    bool save();
    // The Save As dialog, then the save dialog.
    bool saveAs();
    // The part of Save As after the dialogs (extension added, replacement asked).
    bool saveAsTo(const QString &chosenPath, Image::Format format, int bits, int quality);
    // Applies one step as an undoable change (undo and redo steps too).
    bool apply(const ImageEdits::EditStep &step);
    // Replaces the picture as one undoable change.
    void change(const Image &result);
    void undo();
    void redo();
    // Asks about unsaved changes: false for Cancel (or a failed save), true
    // once saved or for No, which leaves the picture and its mark alone.
    bool queryClose();
    // The program's close query: as queryClose(), and No closes the window.
    bool queryExit();

    const Image &image() const;
    bool isModified() const { return m_modified; }
    bool isLoaded() const { return m_loaded; }
    QString currentFile() const { return m_file; }
    const ImageEdits::EditHistory &history() const { return m_history; }
    ImageView *view() const { return m_view; }
    QAction *action(const QString &name) const;
    bool triggerNamed(const QString &name);

    // Text mode: the point shown on the screen, and drawing it in.
    bool textMode() const { return m_textMode; }
    void showTextAt(const QPoint &imagePos);
    void placeText();
    TextEntryDialog *textEntry();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildMenus();
    void updateState();
    void showFileDetails();
    void showPictureDetails();
    void imageChanged();
    void createText();
    void emboss();
    void operation(const std::function<bool(ImageEdits::EditStep &)> &dialog);
    int runDialog(QDialog &d);

    AppContext &m_ctx;
    ImageView *m_view;
    QScrollArea *m_scroll;
    QLabel *m_fileName, *m_size, *m_width, *m_height, *m_colours, *m_format;
    QList<QAction *> m_operations;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_save = nullptr;
    QAction *m_saveAs = nullptr;
    ImageEdits::EditHistory m_history;
    QString m_file;
    Image::Format m_fileFormat = Image::Format::Other;
    bool m_loaded = false;
    bool m_modified = false;
    EmbossSettings m_emboss;
    bool m_textMode = false;
    bool m_textShown = false;   // the text is shown over the picture
    bool m_hasTextPoint = false; // a point was shown since the load
    bool m_givenUp = false;
    QPoint m_textPoint;
    TextEntryDialog *m_textEntry = nullptr;
    int m_closeQuery = 0;
};

// The one image editor of a running program.
struct ImageEditorState {
    QPointer<ImageEditorWindow> window;
};
ImageEditorWindow *openImageEditor(AppContext &ctx, QWidget *parent);
