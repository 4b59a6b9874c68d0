// filters/framework/PresetServices.h — what presets need of the user interface, as two small
// services: the preset list of a dialog (a combo box in the program) and the question that asks
// the user for a preset name. The Qt side (filters/widgets) implements both; tests and
// window-less callers use MemoryPresetList and a scripted prompt.
#pragma once
#include <QString>

// A dialog's list of preset names with one current entry and an editable text. Lookups compare
// whole names ignoring case; indexes run 0 .. Count()-1, -1 meaning none.
class IPresetList {
public:
    virtual ~IPresetList() = default;
    virtual void Clear() = 0;
    // Adds a name where the list's own sorting puts it; returns its index.
    virtual int AddName(const QString& name) = 0;
    virtual void RemoveAt(int index) = 0;
    virtual int Count() const = 0;
    virtual QString TextAt(int index) const = 0;
    // Index of the entry equal to the name ignoring case, or -1.
    virtual int FindName(const QString& name) const = 0;
    // The current entry (-1: none); selecting also sets the text.
    virtual int CurrentIndex() const = 0;
    virtual void SetCurrentIndex(int index) = 0;
    // The text shown (what the user typed, or the current entry's name).
    virtual QString CurrentText() const = 0;
    // Gives the keyboard focus back to the list; windows-less lists ignore it.
    virtual void SetFocus() {}
};

// Index at which a sorted list inserts a name: names ordered ignoring case.
int SortedInsertIndex(const IPresetList& list, const QString& name);

// Asks the user for a preset name (the "Preset Name" dialog in the program).
class IPresetNamePrompt {
public:
    virtual ~IPresetNamePrompt() = default;
    // Shows the question with the name filled in; on OK stores the answer in name and returns
    // true, on Cancel returns false and leaves name alone.
    virtual bool AskPresetName(QString& name) = 0;
};

// Installs the prompt (not owned; null removes it). Returns the previous one. Without a
// prompt every question is answered with Cancel.
IPresetNamePrompt* SetPresetNamePrompt(IPresetNamePrompt* prompt);
IPresetNamePrompt* PresetNamePrompt();
