#pragma once

#include <QDialog>
#include <array>
#include <functional>

class AppContext;
class EditorBuffer;
class QPlainTextEdit;

// The clipboard summary window (clipboard_summary): the ten slots, each
// editable, with a Paste button per slot.
class ClipboardSummary : public QDialog {
    Q_OBJECT
public:
    ClipboardSummary(AppContext &ctx, std::function<EditorBuffer *()> activeBuffer, QWidget *parent = nullptr);

    // Fills the boxes from the slots.
    void reload();
    QPlainTextEdit *box(int k) const { return m_boxes.at(size_t(k - 1)); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void store(int k);
    void paste(int k);

    AppContext &m_ctx;
    std::function<EditorBuffer *()> m_activeBuffer;
    std::array<QPlainTextEdit *, 10> m_boxes{};
};
