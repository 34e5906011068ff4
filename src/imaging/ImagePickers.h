#pragma once

#include <QDialog>
#include <QStringList>

class AppContext;
class FolderLists;
class ImageView;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QScrollBar;
class ThumbnailLoader;

// The thumbnail picker (image_loader): twelve slots in three rows of four
// over the pictures of a folder, a scroll bar, a frame on the chosen slot.
// Thumbnails decode on worker threads; a file that cannot be read gets a
// placeholder and a line below the slots, and the page still fills. The
// wheel over the slots or the scroll bar moves one row a notch.
class ImageLoaderDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int Slots = 12;
    static const QStringList &patterns();

    explicit ImageLoaderDialog(AppContext &ctx, QWidget *parent = nullptr);
    ~ImageLoaderDialog() override;

    void setFolder(const QString &folder);
    QString folder() const;
    const QStringList &files() const { return m_files; }
    int firstShown() const { return m_first; }
    int chosen() const { return m_chosen; }
    void chooseSlot(int slot);
    ThumbnailLoader &loader() { return *m_loader; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void scrollByWheel(int angleDelta);
    void fillSlots();
    void thumbnailLoaded(quint64 tag, int slot, const QString &path, const QImage &image, const QString &error);
    void placeFrame();

    AppContext &m_ctx;
    FolderLists *m_folders;
    ImageView *m_slots[Slots];
    QLabel *m_names[Slots];
    QScrollBar *m_scroller;
    QFrame *m_frame;
    QLabel *m_trouble;
    ThumbnailLoader *m_loader;
    QWidget *m_grid;
    QStringList m_files;
    int m_first = 0;
    int m_chosen = 0;
    quint64 m_page = 0;
    int m_wheelRest = 0; // eighths of a degree short of a whole notch
};

// The tiled-background picker (image_tiler): a folder's pictures in a list
// and a large preview that shows the chosen one tiled from the top-left.
class ImageTilerDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImageTilerDialog(AppContext &ctx, QWidget *parent = nullptr);

    void setFolder(const QString &folder);
    QString folder() const;
    QListWidget *fileList() const { return m_list; }
    ImageView *preview() const { return m_preview; }
    // Draws the tiled preview of a file of the list.
    bool showTiled(const QString &fileName);

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    AppContext &m_ctx;
    FolderLists *m_folders;
    QListWidget *m_list;
    ImageView *m_preview;
};

// Both pickers open in the folder of the last picture chosen with them
// (ImageDir of the settings, shared with the other picture dialogs) and
// record it when OK chooses a file.
// Installs ctx.showImageLoader and ctx.showImageTiler.
void installImagePickers(AppContext &ctx);
