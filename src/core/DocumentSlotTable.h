#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

// The table of open documents. Slots are numbered from 1; the lowest free
// slot is reused, the table only grows, so a document's slot number is
// stable for its lifetime.
class DocumentSlotTable {
public:
    struct Slot {
        bool free = true;
        bool dirty = false;
        QPointer<QWidget> window; // the document window of the slot
    };

    DocumentSlotTable() { m_slots.resize(1); m_slots[0].free = false; }

    // Takes the lowest free slot, or grows by one. Returns its number.
    int allocate();
    void release(int n);
    int count() const { return static_cast<int>(m_slots.size()); }
    bool valid(int n) const { return n >= 1 && n <= count(); }
    Slot &operator[](int n) { return m_slots.at(static_cast<size_t>(n - 1)); }
    const Slot &operator[](int n) const { return m_slots.at(static_cast<size_t>(n - 1)); }
    int openCount() const;

private:
    std::vector<Slot> m_slots;
};
