// filters/widgets/PresetNamePrompt.h — answers the presets' name question with the
// "Preset Name" dialog over the active window. The program installs one at start-up
// (SetPresetNamePrompt).
#pragma once
#include "filters/framework/PresetServices.h"

class CPresetNamePrompt final : public IPresetNamePrompt {
public:
    bool AskPresetName(QString& name) override;
};
