// filters/widgets/PresetCombo.cpp — see PresetCombo.h.
#include "PresetCombo.h"

#include <QComboBox>

void CPresetCombo::Clear()
{
    m_combo->clear();
}

int CPresetCombo::AddName(const QString& name)
{
    const int previous = m_combo->currentIndex();
    const QString text = m_combo->currentText();
    const int index = SortedInsertIndex(*this, name);
    m_combo->insertItem(index, name);
    if (previous < 0 && m_combo->currentIndex() >= 0) {
        m_combo->setCurrentIndex(-1);  // QComboBox selects the first entry of an empty list
        if (m_combo->isEditable()) m_combo->setEditText(text);
    }
    return index;
}

void CPresetCombo::RemoveAt(int index)
{
    m_combo->removeItem(index);
}

int CPresetCombo::Count() const
{
    return m_combo->count();
}

QString CPresetCombo::TextAt(int index) const
{
    return m_combo->itemText(index);
}

int CPresetCombo::FindName(const QString& name) const
{
    return m_combo->findText(name, Qt::MatchFixedString);  // whole text, ignoring case
}

int CPresetCombo::CurrentIndex() const
{
    return m_combo->currentIndex();
}

void CPresetCombo::SetCurrentIndex(int index)
{
    m_combo->setCurrentIndex(index);
}

QString CPresetCombo::CurrentText() const
{
    return m_combo->currentText();
}

void CPresetCombo::SetFocus()
{
    m_combo->setFocus();
}
