// dialogs/presets/PresetArchive.h — preset archives: zip files holding presets as entries
// "section/name.pst" (written with '/' and as plain files of mode 0644, read with '/' or '\' and
// with or without a file type in the mode), plus the marker entry "WavorPresets.pst" that a new
// archive gets. A multi-filter preset takes its plug-in nodes' chains along (PluginNodeChains.h),
// so that the archive brings back the same chain on another machine. Through libzip.
//
// An archive is outside input. An entry counts as a preset only when its name is exactly two
// parts, a section and "<name>.pst", each one plain component: not empty, not "." or "..", no
// separator, no drive colon, no control character; folders and links are skipped. Its bytes
// are read at most kMaxPresetBytes (a larger entry is refused while inflating) and written to
// root/section/name.pst through a new file beside it renamed into place, so a failure keeps the
// installed preset. Every change of the archive is one commit of libzip (a replaced entry is
// replaced, never deleted and added in two steps). GUI thread; no message is shown here.
#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

class CPresetArchive {
public:
    static constexpr qint64 kMaxPresetBytes = 1 << 20;
    static constexpr const char* kMarkerEntry = "WavorPresets.pst";
    static constexpr const char* kHiddenPrefix = "_@mf_";  // the multi-filter's stage presets

    // Sections and their preset names, both sorted ignoring case.
    using Contents = QMap<QString, QStringList>;

    // The section and preset name of an entry name; false when it is no preset entry.
    static bool ParseEntryName(const QString& entry, QString& section, QString& name);
    // The entry name of a preset, "section/name.pst".
    static QString EntryName(const QString& section, const QString& name);

    // Lists an archive; false when it cannot be opened as a zip.
    static bool List(const QString& archive, Contents& contents);
    // A new archive holding only the marker entry (replacing any file of that name).
    static bool Create(const QString& archive);
    // Adds the installed preset root/section/name.pst, replacing an entry of that name.
    static bool AddPreset(const QString& archive, const QString& root, const QString& section,
                          const QString& name);
    // Removes the preset's entry, or every preset entry of a section (name empty).
    static bool Remove(const QString& archive, const QString& section, const QString& name);
    // Writes the preset's entry to root/section/name.pst (the folder made when missing).
    static bool Extract(const QString& archive, const QString& root, const QString& section,
                        const QString& name);
};

// The installed presets: every folder of the root a section, every ".pst" file a preset.
CPresetArchive::Contents ListInstalledPresets(const QString& root);
