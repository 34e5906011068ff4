#pragma once

#include "generators/ImageTag.h"

#include <QDialog>
#include <functional>

class AppContext;
class EditorBuffer;
class ImageView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The Image Insertion dialog (imageinsert): writes one image tag into the
// active document, previewing the image and its low-resolution companion.
// Opened over a selection holding an image tag, or with the caret inside an
// image tag (and edit mode on), it reads that tag back and OK changes only
// what was changed in it, in place (ImageTag::edit).
class ImageInsertDialog : public QDialog {
    Q_OBJECT
public:
    using BufferSource = std::function<EditorBuffer *()>;
    // documentFolder: the active document's folder (empty when untitled),
    // against which typed relative addresses are previewed.
    ImageInsertDialog(AppContext &ctx, BufferSource activeBuffer, std::function<QString()> documentFolder,
                      QWidget *parent = nullptr);

    ImageTag::Fields fields() const;
    void setFields(const ImageTag::Fields &f);

    // The open buttons' commands.
    void chooseImage();
    void chooseLowRes();
    // Shows the file a typed address names (file reference or a path,
    // relative to the document's folder); web addresses are not fetched.
    bool previewAddress(const QString &address, ImageView *view);
    QString addressPath(const QString &address) const;

    void accept() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void choose(bool lowRes);

    AppContext &m_ctx;
    BufferSource m_activeBuffer;
    std::function<QString()> m_documentFolder;
    QRadioButton *m_image;
    QRadioButton *m_figure;
    QComboBox *m_src;
    QComboBox *m_lowsrc;
    QLineEdit *m_alt;
    QLineEdit *m_width;
    QLineEdit *m_height;
    QLineEdit *m_hspace;
    QLineEdit *m_vspace;
    QLineEdit *m_border;
    QCheckBox *m_ismap;
    QRadioButton *m_align[6];
    ImageView *m_preview;
    ImageView *m_lowPreview;
    // The text the tag is written over still holds the tag read back.
    bool tagStillThere(EditorBuffer &buffer) const;

    // Edit mode over a selection: the selection read back and where its
    // image tag is (characters of m_readText).
    QString m_readText;
    ImageTag::ReadBack m_read;
    bool m_editMode = false;
    // Edit mode from the caret: the image tag around it, [m_caretTagFrom,
    // m_caretTagTo) in the document's bytes.
    qint64 m_caretTagFrom = -1;
    qint64 m_caretTagTo = -1;
    // The image tag being edited, as read (either way).
    QString m_tagText;
};

class MainWindow;
// Enables the "image" toolbar button (and the Tags menu entries that follow
// it) to open the dialog on the active document.
void installImageInsert(MainWindow &main);
