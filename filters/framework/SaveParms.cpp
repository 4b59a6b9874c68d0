// filters/framework/SaveParms.cpp — see SaveParms.h.
#include "SaveParms.h"

#include "IniFile.h"

#include <utility>
#include "engine/PathHelpers.h"
#include "engine/ShellServices.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/text/LeadingNumber.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr const char* kDefaultName = "Default";
constexpr const char* kHiddenPrefix = "_@mf_";  // names the multi-filter keeps to itself
constexpr const char* kSetKey = "Set";
constexpr const char* kExtension = "pst";

// Preset files being replaced and the new file that takes their writes until the rename.
std::map<QString, QString>& StagedPresets()
{
    static std::map<QString, QString> staged;
    return staged;
}

QString WriteTarget(const QString& path)
{
    const auto it = StagedPresets().find(path);
    return it == StagedPresets().end() ? path : it->second;
}

void ReportFileError(int stringId, const QString& path)
{
    ShowMessage(FormatString1(LoadStringId(stringId), path), Msg::Ok | Msg::IconError);
}

}  // namespace

int ParsePresetSet(const QString& text, int* values, int maxCount)
{
    QList<QStringView> fields = QStringView(text).split(u',');
    if (fields.constLast().isEmpty()) fields.removeLast();  // a trailing comma, or no text
    int count = 0;
    for (const QStringView field : fields) {
        if (count >= maxCount) break;
        if (!field.trimmed().isEmpty()) values[count] = LeadingInt(field);
        ++count;
    }
    return count;
}

QString FormatPresetSet(const int* values, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i) parts << QString::number(values[i]);
    return parts.join(u',');
}

CSaveParms::CSaveParms() : m_strParmsName(kDefaultName), m_strFolder(kDefaultName) {}

CSaveParms::~CSaveParms()
{
    EndReplace(false);
}

int CSaveParms::SetParmsName(const QString& name)
{
    m_strParmsName = name;
    m_strFolder = name;
    return 1;
}

QString CSaveParms::GetFolderPath() const
{
    return JoinPath(GetPresetFolder(), m_strFolder);
}

bool CSaveParms::IsSafePresetName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\') ||
        name.contains(QChar()))
        return false;
    return !std::all_of(name.begin(), name.end(), [](QChar c) { return c == u'.'; });
}

QString CSaveParms::PresetFileName(const QString& name) const
{
    return m_strPrefix + name + u'.' + kExtension;
}

QString CSaveParms::ResolvePresetFile(const QString& name) const
{
    const QString folder = GetFolderPath();
    const QString wanted = PresetFileName(name);
    if (!QFileInfo::exists(JoinPath(folder, wanted))) {
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString& file : files) {
            if (file.compare(wanted, Qt::CaseInsensitive) == 0) return JoinPath(folder, file);
        }
    }
    return JoinPath(folder, wanted);
}

QString CSaveParms::GetPresetPath(const QString& name) const
{
    return IsSafePresetName(name) ? ResolvePresetFile(name) : QString();
}

bool CSaveParms::WriteParm(const QString& name, const QString& key, const QString& value)
{
    const QString path = GetPresetPath(name);
    if (path.isEmpty() || !QDir().mkpath(GetFolderPath())) return false;
    const QString target = WriteTarget(path);
    IniFile ini;
    if (!ini.Load(target)) return false;  // never replace a file we could not read
    return ini.SetValue(m_strParmsName, key, value) && ini.Save(target);
}

QString CSaveParms::ReadParm(const QString& name, const QString& key) const
{
    const QString path = GetPresetPath(name);
    IniFile ini;
    if (path.isEmpty() || !ini.Load(path)) return QString();
    return ini.Value(m_strParmsName, key).value_or(QString()).left(kMaxValueLength);
}

bool CSaveParms::DeletePresetFile(const QString& name)
{
    const QString path = GetPresetPath(name);
    if (path.isEmpty()) return false;
    return !QFileInfo::exists(path) || QFile::remove(path);
}

int CSaveParms::SavePresetInts(const QString& name, const int* values, int count)
{
    // A replacement begun by the overwrite answer ends with this save, whatever its outcome.
    const bool replacing = !m_replacePath.isEmpty() && GetPresetPath(name) == m_replacePath;
    if (name.isEmpty() || count < 1) {
        EndReplace(false);
        return 0;
    }
    if (!IsSafePresetName(name)) {
        EndReplace(false);
        ShowMessageId(kStringInvalidPresetName, Msg::Ok);
        return 0;
    }
    const bool written = WriteParm(name, kSetKey, FormatPresetSet(values, count));
    if (!written || !EndReplace(replacing)) {
        EndReplace(false);
        ReportFileError(kStringCannotSavePresetFile, GetPresetPath(name));
        return 0;
    }
    return 1;
}

void CSaveParms::BeginReplace(const QString& name)
{
    EndReplace(false);
    m_replacePath = GetPresetPath(name);
    if (m_replacePath.isEmpty()) return;
    const QString staging = m_replacePath + QStringLiteral(".new");
    QFile::remove(staging);  // left by a save that was cut short
    StagedPresets()[m_replacePath] = staging;
}

bool CSaveParms::EndReplace(bool commit)
{
    if (m_replacePath.isEmpty()) return true;
    const QString path = std::exchange(m_replacePath, QString());
    const QString staging = WriteTarget(path);
    StagedPresets().erase(path);
    if (staging == path) return true;
    const bool renamed = commit && std::rename(QFile::encodeName(staging).constData(),
                                               QFile::encodeName(path).constData()) == 0;
    if (!renamed) QFile::remove(staging);
    return renamed || !commit;
}

int CSaveParms::LoadPresetInts(const QString& name, int* values, int& count)
{
    if (name.isEmpty() || count < 1) return 1;
    const QString text = ReadParm(name, kSetKey);
    if (text.trimmed().isEmpty()) return 1;
    count = ParsePresetSet(text, values, count);
    m_strLastPreset = name;
    return 0;
}

void CSaveParms::FillPresetCombo(IPresetList& combo)
{
    if (m_strParmsName.isEmpty()) return;
    combo.Clear();
    const QStringList files = QDir(GetFolderPath()).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const qsizetype dot = file.lastIndexOf(u'.');
        if (dot < 0 || file.mid(dot + 1).compare(kExtension, Qt::CaseInsensitive) != 0) continue;
        QString name = file.left(dot);
        if (!m_strPrefix.isEmpty()) {
            if (!name.startsWith(m_strPrefix, Qt::CaseSensitive)) continue;
            name = name.mid(m_strPrefix.size());
        } else if (name.startsWith(kHiddenPrefix, Qt::CaseSensitive)) {
            continue;
        }
        if (!name.isEmpty()) combo.AddName(name);
    }
}

void CSaveParms::SelectPresetName(IPresetList& combo, const QString& name)
{
    int index = combo.FindName(name);
    if (index < 0) index = combo.AddName(name);
    combo.SetCurrentIndex(index);
}

int CSaveParms::DeletePreset(IPresetList& combo)
{
    const QString name = combo.CurrentText();
    if (name == kDefaultName) {
        ShowMessage(LoadStringId(kStringDefaultPresetNotDeletable), Msg::Ok);
        return 0;
    }
    if (combo.FindName(name) < 0) {
        ShowMessage(FormatString1(LoadStringId(kStringPresetNotFound), name), Msg::Ok,
                    LoadStringId(kStringDeleteSettingCaption));
        return 0;
    }
    if (!IsSafePresetName(name)) {
        ShowMessageId(kStringInvalidPresetName, Msg::Ok);
        return 0;
    }
    const QString question = FormatString1(LoadStringId(kStringAskDeletePreset), name);
    if (ShowMessage(question, Msg::YesNo | Msg::IconQuestion,
                    LoadStringId(kStringDeletePresetCaption)) != Msg::IdYes)
        return 0;
    if (!DeletePresetFile(name)) {
        ReportFileError(kStringCannotDeletePresetFile, GetPresetPath(name));
        return 0;
    }
    combo.RemoveAt(combo.FindName(name));
    if (combo.Count() > 0) combo.SetCurrentIndex(0);
    m_strLastPreset = combo.CurrentText();
    return 1;
}

bool CSaveParms::AskSaveAsName(IPresetList& combo, QString& name)
{
    EndReplace(false);  // a replacement that never saved is void
    name = combo.CurrentText();
    m_strLastPreset = name;
    IPresetNamePrompt* prompt = PresetNamePrompt();
    if (!prompt || !prompt->AskPresetName(name)) return false;
    if (name.isEmpty() || !IsSafePresetName(name)) {
        if (name.isEmpty())
            ShowMessage(LoadStringId(kStringEnterPresetName), Msg::Ok);
        else
            ShowMessageId(kStringInvalidPresetName, Msg::Ok);
        combo.SetFocus();
        return false;
    }
    if (combo.FindName(name) >= 0 && name != kDefaultName) {
        const QString question = FormatString1(LoadStringId(kStringAskOverwriteSetting), name);
        if (ShowMessage(question, Msg::YesNo, LoadStringId(kStringSettingExistsCaption)) !=
            Msg::IdYes)
            return false;
        BeginReplace(name);  // the new preset starts from an empty file
    }
    SelectPresetName(combo, name);
    return true;
}

int CSaveParms::SavePresetAs(IPresetList& combo, Params params)
{
    QString name;
    if (!AskSaveAsName(combo, name)) return 0;
    return SavePresetInts(name, params.data(), kPresetParams);
}

int CSaveParms::SavePresetArrayAs(IPresetList& combo, const int* values, int count)
{
    if (count < 1) return 0;
    QString name;
    if (!AskSaveAsName(combo, name)) return 0;
    return SavePresetInts(name, values, std::min(count, kMaxArrayValues));
}

int CSaveParms::SaveDefaultPreset(IPresetList& combo, Params params)
{
    SelectPresetName(combo, kDefaultName);
    return SavePresetInts(kDefaultName, params.data(), kPresetParams);
}

int CSaveParms::SaveDefaultPresetArray(IPresetList& combo, const int* values, int count)
{
    if (count < 1) return 0;
    SelectPresetName(combo, kDefaultName);
    return SavePresetInts(kDefaultName, values, std::min(count, kMaxArrayValues));
}

int CSaveParms::LoadSelectedPreset(IPresetList& combo, ParamsOut params)
{
    int count = kPresetParams;
    int loaded[kPresetParams] = {};
    const int index = combo.CurrentIndex();
    const QString name = index < 0 ? QString() : combo.TextAt(index);
    if (name.isEmpty() || LoadPresetInts(name, loaded, count) != 0) return 1;
    std::copy_n(loaded, count, params.begin());
    return 0;
}

int CSaveParms::LoadSelectedPresetArray(IPresetList& combo, int* values, int& count)
{
    count = std::min(count, kMaxArrayValues);
    if (count < 1) return 1;
    int loadedCount = count;
    int loaded[kMaxArrayValues] = {};
    const int index = combo.CurrentIndex();
    const QString name = index < 0 ? QString() : combo.TextAt(index);
    if (name.isEmpty() || LoadPresetInts(name, loaded, loadedCount) != 0) return 1;
    std::copy_n(loaded, loadedCount, values);
    count = loadedCount;
    return 0;
}

int CSaveParms::LoadDefaultPreset(IPresetList& combo, ParamsOut params)
{
    SelectPresetName(combo, kDefaultName);
    return LoadSelectedPreset(combo, params);
}

int CSaveParms::LoadDefaultPresetArray(IPresetList& combo, int* values, int& count)
{
    SelectPresetName(combo, kDefaultName);
    return LoadSelectedPresetArray(combo, values, count);
}
