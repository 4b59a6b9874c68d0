// dialogs/edit/EditDialogPresets.h — the preset row of the fade and crossfade windows: a preset
// combo with "&Save" and "&Delete" over one preset section whose presets are fixed-length
// integer sets. Choosing a preset in the combo calls the owner back with its values.
#pragma once
#include "filters/framework/SaveParms.h"
#include "filters/widgets/PresetCombo.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

class CEditDialogPresets : public QObject {
public:
    CEditDialogPresets(const QString& section, int count, QWidget* parent);

    QComboBox* Combo() const { return m_combo; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* DeleteButton() const { return m_delete; }
    // A new row for the owner's layout: the combo, taking the spare width, then Save and Delete.
    QHBoxLayout* MakeRow() const;
    // Called with the values of a preset chosen in the combo (always `count` of them: a
    // shorter stored set leaves the rest as the owner passed them in through Current).
    void SetOnChosen(std::function<void(const std::vector<int>&)> chosen);
    // The owner's current values, used to fill what a short preset leaves out and to save.
    void SetCurrent(std::function<std::vector<int>()> current);

    // Selects "Default" and loads it; false (values untouched) when there is none.
    bool LoadDefault(std::vector<int>& values);
    void SaveDefault();
    void SaveAs();
    void Delete();
    // Reloads the combo's selected preset and hands it to the owner.
    void LoadSelected();

private:
    CSaveParms m_parms;
    QComboBox* m_combo;
    QPushButton* m_save;
    QPushButton* m_delete;
    std::unique_ptr<CPresetCombo> m_list;
    int m_nCount;
    std::function<void(const std::vector<int>&)> m_chosen;
    std::function<std::vector<int>()> m_current;
};
