// dialogs/edit/EditDialogPresets.cpp — the preset row of the fade and crossfade windows.
#include "EditDialogPresets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <algorithm>

CEditDialogPresets::CEditDialogPresets(const QString& section, int count, QWidget* parent)
    : QObject(parent),
      m_combo(new QComboBox(parent)),
      m_save(new QPushButton(QStringLiteral("&Save"), parent)),
      m_delete(new QPushButton(QStringLiteral("&Delete"), parent)),
      m_list(std::make_unique<CPresetCombo>(m_combo)),
      m_nCount(count)
{
    m_parms.SetParmsName(section);
    m_combo->setEditable(true);
    m_parms.FillPresetCombo(*m_list);
    connect(m_combo, &QComboBox::activated, this, [this] { LoadSelected(); });
    connect(m_save, &QPushButton::clicked, this, [this] { SaveAs(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { Delete(); });
}

void CEditDialogPresets::SetOnChosen(std::function<void(const std::vector<int>&)> chosen)
{
    m_chosen = std::move(chosen);
}

void CEditDialogPresets::SetCurrent(std::function<std::vector<int>()> current)
{
    m_current = std::move(current);
}

bool CEditDialogPresets::LoadDefault(std::vector<int>& values)
{
    values.resize(size_t(m_nCount));
    int count = m_nCount;
    std::vector<int> loaded = values;
    if (m_parms.LoadDefaultPresetArray(*m_list, loaded.data(), count) != 0) return false;
    std::copy_n(loaded.begin(), std::min(count, m_nCount), values.begin());
    return true;
}

void CEditDialogPresets::SaveDefault()
{
    if (!m_current) return;
    const std::vector<int> values = m_current();
    m_parms.SaveDefaultPresetArray(*m_list, values.data(), int(values.size()));
}

void CEditDialogPresets::SaveAs()
{
    if (!m_current) return;
    const std::vector<int> values = m_current();
    m_parms.SavePresetArrayAs(*m_list, values.data(), int(values.size()));
}

void CEditDialogPresets::Delete()
{
    m_parms.DeletePreset(*m_list);
    LoadSelected();
}

void CEditDialogPresets::LoadSelected()
{
    if (!m_current || !m_chosen) return;
    std::vector<int> values = m_current();
    values.resize(size_t(m_nCount));
    int count = m_nCount;
    std::vector<int> loaded = values;
    if (m_parms.LoadSelectedPresetArray(*m_list, loaded.data(), count) != 0) return;
    std::copy_n(loaded.begin(), std::min(count, m_nCount), values.begin());
    m_chosen(values);
}

QHBoxLayout* CEditDialogPresets::MakeRow() const
{
    auto* row = new QHBoxLayout;
    row->addWidget(m_combo, 1);
    row->addWidget(m_save);
    row->addWidget(m_delete);
    return row;
}
