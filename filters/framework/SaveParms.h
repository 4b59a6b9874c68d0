// filters/framework/SaveParms.h — named parameter sets (presets). A preset is one INI file
// "<preset root>/<folder>/<prefix><name>.pst" whose section m_strParmsName holds the key "Set"
// (the integers, "%d" joined by commas) and any further keys a filter keeps. Other sections and
// keys in the file are kept. Every filter is a store (through COvFilter); some windows hold one.
//
// Results: LoadPresetInts and the Load* operations return 0 when loaded and 1 when not; the
// Save*, SavePresetAs* and DeletePreset operations return 1 when done and 0 when not.
// Names are matched against the folder's files ignoring case; a name that would leave the
// folder (a '/' or '\', or only dots) is refused. GUI thread only.
#pragma once
#include "PresetServices.h"

#include <QString>

#include <span>

class CSaveParms {
public:
    static constexpr int kPresetParams = 11;      // the generic parameters of a filter
    static constexpr int kMaxArrayValues = 100;   // the most values an array preset holds
    static constexpr int kMaxValueLength = 4095;  // longer key values are cut on reading
    using Params = std::span<const int, kPresetParams>;
    using ParamsOut = std::span<int, kPresetParams>;

    CSaveParms();
    virtual ~CSaveParms();  // a replacement still pending is dropped

    // Lists the store's presets in the combo (nothing when the section name is empty).
    virtual void FillPresetCombo(IPresetList& combo);

    // Names and paths.
    int SetParmsName(const QString& name);  // section and folder := name; returns 1
    void SetFolderName(const QString& name) { m_strFolder = name; }
    void ResetFolderName() { m_strFolder = m_strParmsName; }
    void SetPrefix(const QString& prefix) { m_strPrefix = prefix; }
    QString GetLastPreset() const { return m_strLastPreset; }
    QString GetFolderPath() const;
    // The preset's file: an existing file of the folder whose name matches ignoring case, else
    // the name as given. Empty for a refused name.
    QString GetPresetPath(const QString& name) const;
    // False for names that would leave the preset folder, and for names starting with a dot
    // (hidden files, which the preset list never shows).
    static bool IsSafePresetName(const QString& name);

    // Keys of the section m_strParmsName in the preset file of a name.
    bool WriteParm(const QString& name, const QString& key, const QString& value);
    QString ReadParm(const QString& name, const QString& key) const;
    // Removes the preset's file (no question, "Default" not protected); true when none is left.
    bool DeletePresetFile(const QString& name);

    // Integer sets under the key "Set".
    int SavePresetInts(const QString& name, const int* values, int count);
    int LoadPresetInts(const QString& name, int* values, int& count);

    // Combo-box operations.
    int DeletePreset(IPresetList& combo);
    int SavePresetAs(IPresetList& combo, Params params);
    int SavePresetArrayAs(IPresetList& combo, const int* values, int count);
    int SaveDefaultPreset(IPresetList& combo, Params params);
    int SaveDefaultPresetArray(IPresetList& combo, const int* values, int count);
    int LoadSelectedPreset(IPresetList& combo, ParamsOut params);
    int LoadSelectedPresetArray(IPresetList& combo, int* values, int& count);
    int LoadDefaultPreset(IPresetList& combo, ParamsOut params);
    int LoadDefaultPresetArray(IPresetList& combo, int* values, int& count);

    // The Save As dialogue shared by every "save as": asks the name (prefilled with the combo's
    // text, which becomes m_strLastPreset), refuses an empty or unsafe name, asks before
    // overwriting a listed preset other than "Default" (deleting its file on Yes), and adds or
    // selects the name in the combo. True with the name to save under; false when nothing is
    // to be saved.
    bool AskSaveAsName(IPresetList& combo, QString& name);
    // Selects the name in the combo, adding it when it is not listed.
    static void SelectPresetName(IPresetList& combo, const QString& name);

protected:
    QString m_strParmsName;   // INI section inside preset files
    QString m_strFolder;      // preset folder under the preset root
    QString m_strLastPreset;  // the preset loaded (or saved as, or left selected) last
    // The preset file the user chose to replace (empty when none). From the overwrite answer
    // until this store's own "Set" is saved, every store's writes to that file go to a new file
    // beside it, which then is renamed over the old one once: a composite's stages saved first
    // stay, the old preset's sections go, and the old preset lasts until the new one exists.
    QString m_replacePath;
    QString m_strPrefix;  // carried by every preset file name of this store

private:
    void BeginReplace(const QString& name);
    bool EndReplace(bool commit);  // false when the commit failed
    QString PresetFileName(const QString& name) const;
    QString ResolvePresetFile(const QString& name) const;
};

// The values of a stored "Set" text, at most maxCount: each field between commas is read as the
// C library's atoi reads it; an empty (or blank) field leaves its value as the caller set it,
// its default, and the fields after it are read ("1,,3" is 1, the default, 3); a comma at the
// end ends the list ("1,2," is two values). Returns the count of values taken.
int ParsePresetSet(const QString& text, int* values, int maxCount);
// "%d" of each value joined by commas.
QString FormatPresetSet(const int* values, int count);
