/*
 * Slot n lives at index n - 1; slot 1 is taken at construction, so the first allocate() returns 2.
 */
#include "core/DocumentSlotTable.h"

int DocumentSlotTable::allocate()
{
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].free) {
            // A reused slot starts clean: not dirty, no window.
            m_slots[i] = Slot{false, false, nullptr};
            return static_cast<int>(i + 1);
        }
    }
    m_slots.push_back(Slot{false, false, nullptr});
    return count();
}

void DocumentSlotTable::release(int n)
{
    if (!valid(n))
        return;
    auto &s = (*this)[n];
    s.free = true;
    s.dirty = false;
    s.window = nullptr;
}

int DocumentSlotTable::openCount() const
{
    int c = 0;
    for (const auto &s : m_slots)
        c += s.free ? 0 : 1;
    return c;
}
