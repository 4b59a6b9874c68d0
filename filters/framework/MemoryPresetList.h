// filters/framework/MemoryPresetList.h — a preset list held in memory, sorted ignoring case
// like the program's preset combo boxes. Serves window-less callers (batch runs) and tests.
#pragma once
#include "PresetServices.h"

#include <QStringList>

class MemoryPresetList final : public IPresetList {
public:
    void Clear() override;
    int AddName(const QString& name) override;
    void RemoveAt(int index) override;
    int Count() const override { return int(m_names.size()); }
    QString TextAt(int index) const override;
    int FindName(const QString& name) const override;
    int CurrentIndex() const override { return m_current; }
    void SetCurrentIndex(int index) override;
    QString CurrentText() const override { return m_text; }

    // Sets the text as a user typing it would; the current entry is then none.
    void SetText(const QString& text);
    const QStringList& Names() const { return m_names; }

private:
    QStringList m_names;
    int m_current = -1;
    QString m_text;
};
