// filters/framework/MemoryPresetList.cpp — see MemoryPresetList.h.
#include "MemoryPresetList.h"

// Keeps preset names in order together with a current index and a text, imitating a combo box
// without a window. Insertions and removals shift the index so that it stays on the same name,
// while typed text stands apart from any entry.
void MemoryPresetList::Clear()
{
    m_names.clear();
    m_current = -1;
    m_text.clear();
}

int MemoryPresetList::AddName(const QString& name)
{
    const int index = SortedInsertIndex(*this, name);
    m_names.insert(index, name);
    // With entry 2 current, a name inserted at 1 moves it to 3.
    if (m_current >= index) ++m_current;
    return index;
}

void MemoryPresetList::RemoveAt(int index)
{
    if (index < 0 || index >= Count()) return;
    m_names.removeAt(index);
    if (m_current == index) {
        m_current = -1;
        m_text.clear();
    } else if (m_current > index) {
        --m_current;
    }
}

QString MemoryPresetList::TextAt(int index) const
{
    return index >= 0 && index < Count() ? m_names[index] : QString();
}

int MemoryPresetList::FindName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

void MemoryPresetList::SetCurrentIndex(int index)
{
    m_current = index >= 0 && index < Count() ? index : -1;
    m_text = TextAt(m_current);
}

void MemoryPresetList::SetText(const QString& text)
{
    m_current = -1;
    m_text = text;
}
