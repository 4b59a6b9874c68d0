// filters/widgets/PresetCombo.h — a dialog's preset combo box seen as a preset list: names kept
// sorted ignoring case, looked up whole and ignoring case; the text is the edit text of an
// editable combo, else the current entry's. Adding names never selects one by itself.
#pragma once
#include "filters/framework/PresetServices.h"

class QComboBox;

class CPresetCombo final : public IPresetList {
public:
    explicit CPresetCombo(QComboBox* combo) : m_combo(combo) {}  // not owned

    void Clear() override;
    int AddName(const QString& name) override;
    void RemoveAt(int index) override;
    int Count() const override;
    QString TextAt(int index) const override;
    int FindName(const QString& name) const override;
    int CurrentIndex() const override;
    void SetCurrentIndex(int index) override;
    QString CurrentText() const override;
    void SetFocus() override;

private:
    QComboBox* m_combo;
};
