// dialogs/presets/PresetCopier.cpp — see PresetCopier.h.
#include "PresetCopier.h"

CPresetCopier::CPresetCopier(QString root, QString archive, Ask ask)
    : m_root(std::move(root)), m_archive(std::move(archive)), m_ask(std::move(ask))
{
}

CPresetArchive::Contents CPresetCopier::Source(Direction direction) const
{
    if (direction == Direction::kToArchive) return ListInstalledPresets(m_root);
    CPresetArchive::Contents contents;
    CPresetArchive::List(m_archive, contents);
    return contents;
}

CPresetArchive::Contents CPresetCopier::Destination(Direction direction) const
{
    return Source(direction == Direction::kToArchive ? Direction::kToInstalled
                                                     : Direction::kToArchive);
}

bool CPresetCopier::CopyPreset(Direction direction, const QString& section, const QString& name,
                               bool single)
{
    const bool exists = Destination(direction).value(section).contains(name, Qt::CaseSensitive);
    if (exists) {
        if (!single && m_noToAll) return true;
        if (single || !m_yesToAll) {
            switch (m_ask(name, single)) {
                case Answer::kCancel:
                    return false;
                case Answer::kNo:
                    return true;
                case Answer::kNoToAll:
                    m_noToAll = true;
                    return true;
                case Answer::kYesToAll:
                    m_yesToAll = true;
                    break;
                case Answer::kYes:
                    break;
            }
        }
    }
    const bool copied = direction == Direction::kToArchive
                            ? CPresetArchive::AddPreset(m_archive, m_root, section, name)
                            : CPresetArchive::Extract(m_archive, m_root, section, name);
    if (!copied) ++m_failures;
    return true;
}

bool CPresetCopier::CopySection(Direction direction, const QString& section)
{
    for (const QString& name : Source(direction).value(section))
        if (!CopyPreset(direction, section, name, false)) return false;
    return true;
}

bool CPresetCopier::CopyAll(Direction direction)
{
    const CPresetArchive::Contents source = Source(direction);
    for (auto it = source.begin(); it != source.end(); ++it)
        if (!CopySection(direction, it.key())) return false;
    return true;
}
