#pragma once

#include "applets/AppletDialogs.h"
#include "imaging/Image.h"

#include <QStringList>
#include <memory>

class ImageView;
class QListWidget;

namespace Applets {

// The Animator dialog (animate): frames with their sounds, a background
// image and sound, the work directory layout, play in the dialog, the
// ".fam" file, and OK = AnimationBuild then AppletInsert. Each frame's
// picture is decoded once, when it is first shown.
class AnimatorDialog : public AppletDialog {
    Q_OBJECT
public:
    AnimatorDialog(AppContext &ctx, TargetProvider target, QWidget *parent = nullptr);

    // The warning for a document never saved, once per dialog.
    void opened();

    AnimatorSettings settings() const;
    int currentFrame() const { return m_current; }
    const QStringList &frames() const { return m_frames; }
    const QStringList &sounds() const { return m_sounds; }
    // How many pictures were decoded so far.
    int decodeCount() const { return m_decodes; }

    void addImage();
    void addSound();
    void nextFrame();
    void previousFrame();
    void deleteFrame();
    void play();
    void stop();
    void playTick();
    void saveAnimation();
    void loadAnimation();
    void makeDirectory(bool sounds);
    // AnimationBuild alone; true when everything was laid out.
    bool buildAnimation();

protected:
    void applyDefaults() override;
    std::optional<QString> block() override;
    bool beforeInsert() override;

private:
    std::optional<QString> pick(const QString &title, const QString &filter, QString *remembered, bool save);
    void showFrame();
    void clearFrame(const QString &soundText);
    void showSound(const QString &text);
    void updateLists();
    void loadBackground();

    QLineEdit *m_width, *m_height, *m_delay, *m_backSound, *m_backImage;
    QLineEdit *m_frameBox, *m_soundName, *m_dir, *m_imageDir, *m_soundDir;
    QLabel *m_total;
    ImageView *m_preview, *m_image;
    QListWidget *m_list, *m_soundList;
    QTimer *m_timer;
    QStringList m_frames;
    QStringList m_sounds;
    QList<std::shared_ptr<Image>> m_decoded; // per frame, null until shown
    QString m_soundShown;
    int m_current = 1;
    int m_decodes = 0;
    bool m_warned = false;
};

} // namespace Applets
