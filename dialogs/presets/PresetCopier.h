// dialogs/presets/PresetCopier.h — copying presets between the installed preset root and an
// archive: one preset, a section, or every section, asking before a preset of the same name is
// replaced. For a section or all sections the question offers Yes, Yes to All, No, No To All
// and Cancel, and Yes to All / No To All hold for the rest of the copier's life; a single
// preset is asked Yes or No. A preset that cannot be copied is counted, never half-written.
#pragma once
#include "PresetArchive.h"

#include <functional>

class CPresetCopier {
public:
    enum class Answer { kYes, kYesToAll, kNo, kNoToAll, kCancel };
    enum class Direction { kToInstalled, kToArchive };
    // Asked with the preset name; `single`: only Yes or No make sense.
    using Ask = std::function<Answer(const QString& name, bool single)>;

    CPresetCopier(QString root, QString archive, Ask ask);

    // false after Cancel (what was copied before stays).
    bool CopyPreset(Direction direction, const QString& section, const QString& name,
                    bool single = true);
    bool CopySection(Direction direction, const QString& section);
    bool CopyAll(Direction direction);
    int Failures() const { return m_failures; }

private:
    CPresetArchive::Contents Source(Direction direction) const;
    CPresetArchive::Contents Destination(Direction direction) const;

    QString m_root, m_archive;
    Ask m_ask;
    bool m_yesToAll = false, m_noToAll = false;
    int m_failures = 0;
};
