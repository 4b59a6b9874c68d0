// dxadapter/DxPresets.cpp — preset and chain stores and the functions that keep images in keys
// and files.
#include "DxPresets.h"

#include "platform/com/ComPtr.h"
#include "platform/com/PluginIntf.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t kMaxValueImage = 256;  // bytes; a larger image goes to a file

QString PresetText(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

ComPtr<IPersistStream> PresetPersist(IUnknown* object)
{
    ComPtr<IPersistStream> persist;
    if (object)
        object->QueryInterface(IPersistStream::kIid, reinterpret_cast<void**>(persist.Receive()));
    return persist;
}

// The file a value names, when it is a text value; empty otherwise.
QString PresetValueFile(const TRegistryKey& key, const QString& name)
{
    const RegistryValue old = key.Read(name);
    return old.type == RegistryValue::Text ? old.text : QString();
}

bool PresetSaveToMemory(IPersistStream* object, QByteArray* bytes)
{
    ComPtr<IStream> memory = ComPtr<IStream>::Adopt(CreateMemoryStream());
    if (!Succeeded(object->Save(memory.Get(), kComFalse))) return false;
    const std::string image = MemoryStreamBytes(memory.Get());
    *bytes = QByteArray(image.data(), qsizetype(image.size()));
    return true;
}

// Writes the image into a new file that replaces `path` only after a complete save.
bool PresetSaveToFile(IPersistStream* object, const QString& path)
{
    HRESULT hr = S_OK;
    ComPtr<IStream> file = ComPtr<IStream>::Adopt(
        CreateFileStreamForWrite(QFile::encodeName(path).toStdString(), &hr));
    return file && Succeeded(object->Save(file.Get(), kComFalse)) && file->Commit() == S_OK;
}

}  // namespace

int32_t TDxPresets::GetCount()
{
    return int32_t(Names().size());
}

int32_t TDxPresets::GetName(int32_t index, char* buffer, int32_t maxLength)
{
    if (!buffer || maxLength < 0) return 0;
    const std::vector<std::string>& names = Names();
    const std::string name =
        index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : std::string();
    const size_t n = std::min(name.size(), size_t(maxLength));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return 0;
}

ComBool TDxPresets::Exists(const char* name)
{
    return ToComBool(IndexOf(name) >= 0);
}

ComBool TDxPresets::LoadByName(const char* name)
{
    const int32_t index = IndexOf(name);
    return index < 0 ? kComFalse : Load(index);
}

const std::vector<std::string>& TDxPresets::Names()
{
    if (!m_built) {
        m_built = true;
        Refresh();
    }
    return m_names;
}

int32_t TDxPresets::IndexOf(const char* name)
{
    if (!name) return -1;
    const QString wanted = QString::fromUtf8(name);
    const std::vector<std::string>& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (PresetText(names[i]).compare(wanted, Qt::CaseInsensitive) == 0) return int32_t(i);
    return -1;
}

TDxPluginPresets::TDxPluginPresets(IUnknown* owner, IUnknown* filter, const std::string& monikerKey,
                                   PresetLoadHook hook)
    : TDxPresets(owner),
      m_key(RegistryHive::CurrentUser, QLatin1String(kPresetsKey) + PresetText(monikerKey)),
      m_filter(filter),
      m_hook(std::move(hook))
{
}

void TDxPluginPresets::Refresh()
{
    m_names.clear();
    m_factoryCount = 0;
    ComPtr<IFactoryPresets> factory;
    m_filter->QueryInterface(IFactoryPresets::kIid, reinterpret_cast<void**>(factory.Receive()));
    int32_t count = 0;
    if (factory && Succeeded(factory->GetCount(&count))) {
        for (int32_t i = 0; i < count; ++i) {
            char16_t name[256] = {};
            factory->GetName(i, name, 256);
            name[255] = 0;
            m_names.push_back(ToNarrow(name));
        }
        m_factoryCount = int32_t(m_names.size());
    }
    if (!m_key.Exists()) return;
    bool emptySeen = false;
    for (const QString& name : m_key.ValueNames()) {
        if (name.isEmpty() && !emptySeen) {
            emptySeen = true;  // the key's default value is no preset
            continue;
        }
        m_names.push_back(name.toStdString());
    }
}

ComBool TDxPluginPresets::Load(int32_t index)
{
    bool loaded = false;
    try {
        if (m_hook) m_hook(index, true);
        if (index >= 0 && index < m_factoryCount) {
            ComPtr<IFactoryPresets> factory;
            m_filter->QueryInterface(IFactoryPresets::kIid,
                                     reinterpret_cast<void**>(factory.Receive()));
            if (factory) factory->Select(index);
            loaded = true;
        } else if (index < GetCount()) {
            const QString name = index < 0 ? QString() : PresetText(Names()[size_t(index)]);
            loaded = LoadObjectFromRegistry(PresetPersist(m_filter).Get(), m_key, name);
        }
    } catch (...) {
        loaded = false;
    }
    try {
        if (m_hook) m_hook(index, false);
    } catch (...) {
        loaded = false;
    }
    return ToComBool(loaded);
}

ComBool TDxPluginPresets::Save(const char* name)
{
    try {
        const int32_t existing = IndexOf(name);
        if (!name || (existing >= 0 && existing < m_factoryCount)) return kComFalse;
        ComPtr<IPersistStream> persist = PresetPersist(m_filter);
        const bool saved =
            persist &&
            SaveObjectToRegistry(persist.Get(), m_key, QString::fromUtf8(name), LibraryDataFolder(),
                                 QStringLiteral("Preset"), QStringLiteral(".dxp"));
        Refresh();
        return ToComBool(saved);
    } catch (...) {
        return kComFalse;
    }
}

ComBool TDxPluginPresets::Delete(int32_t index)
{
    try {
        if (index < m_factoryCount || index >= GetCount()) return kComFalse;
        const bool deleted = DeleteObjectFromRegistry(m_key, PresetText(Names()[size_t(index)]));
        Refresh();
        return ToComBool(deleted);
    } catch (...) {
        return kComFalse;
    }
}

TDxPluginListPresets::TDxPluginListPresets(IUnknown* list, IPersistStream* image)
    : TDxPresets(list), m_key(RegistryHive::CurrentUser, QLatin1String(kChainsKey)), m_image(image)
{
}

void TDxPluginListPresets::Refresh()
{
    m_names.clear();
    for (const QString& name : m_key.ValueNames())
        if (!name.isEmpty()) m_names.push_back(name.toStdString());
}

ComBool TDxPluginListPresets::Load(int32_t index)
{
    try {
        if (index >= GetCount()) return kComFalse;
        const QString name = index < 0 ? QString() : PresetText(Names()[size_t(index)]);
        return ToComBool(LoadObjectFromRegistry(m_image, m_key, name));
    } catch (...) {
        return kComFalse;
    }
}

ComBool TDxPluginListPresets::Save(const char* name)
{
    try {
        if (!name) return kComFalse;
        const bool saved =
            SaveObjectToRegistry(m_image, m_key, QString::fromUtf8(name), LibraryDataFolder(),
                                 QStringLiteral("Chain"), QStringLiteral(".dxc"));
        Refresh();
        return ToComBool(saved);
    } catch (...) {
        return kComFalse;
    }
}

ComBool TDxPluginListPresets::Delete(int32_t index)
{
    try {
        if (index < 0 || index >= GetCount()) return kComFalse;
        const bool deleted = DeleteObjectFromRegistry(m_key, PresetText(Names()[size_t(index)]));
        Refresh();
        return ToComBool(deleted);
    } catch (...) {
        return kComFalse;
    }
}

bool SaveObjectToRegistry(IPersistStream* object, TRegistryKey& key, const QString& name,
                          const QString& directory, const QString& prefix, const QString& extension)
{
    if (!object) return false;
    try {
        uint64_t size = 0;
        if (object->GetSizeMax(&size) != S_OK) size = kMaxValueImage;
        const QString oldFile = PresetValueFile(key, name);
        bool saved = false;
        QString newFile;
        if (size <= kMaxValueImage && !name.isEmpty()) {
            QByteArray bytes;
            saved = PresetSaveToMemory(object, &bytes) && key.WriteBinary(name, bytes);
        } else {
            const QString dir = QDir::cleanPath(QDir(directory).absolutePath());
            if (!QDir().mkpath(dir)) return false;
            const QString fileName =
                prefix.isEmpty() ? extension : MakeTimedFileName(dir, prefix, extension);
            newFile = dir + QLatin1Char('/') + fileName;
            saved = PresetSaveToFile(object, newFile);
            if (saved && !key.WriteText(name, newFile)) {
                if (newFile != oldFile) QFile::remove(newFile);
                saved = false;
            }
        }
        // The old image goes only once the new one is in place.
        if (saved && !oldFile.isEmpty() && oldFile != newFile) QFile::remove(oldFile);
        return saved;
    } catch (...) {
        return false;
    }
}

bool LoadObjectFromRegistry(IPersistStream* object, const TRegistryKey& key, const QString& name)
{
    if (!object) return false;
    try {
        const RegistryValue value = key.Read(name);
        ComPtr<IStream> stream;
        if (value.type == RegistryValue::Text) {
            HRESULT hr = S_OK;
            stream = ComPtr<IStream>::Adopt(
                OpenFileStreamForRead(QFile::encodeName(value.text).toStdString(), &hr));
        } else if (value.type == RegistryValue::Binary) {
            stream = ComPtr<IStream>::Adopt(CreateMemoryStream(
                std::string(value.bytes.constData(), size_t(value.bytes.size()))));
        }
        return stream && Succeeded(object->Load(stream.Get()));
    } catch (...) {
        return false;
    }
}

bool DeleteObjectFromRegistry(TRegistryKey& key, const QString& name)
{
    try {
        if (!key.Exists()) return true;
        const QString file = PresetValueFile(key, name);
        if (!file.isEmpty()) QFile::remove(file);
        key.DeleteValue(name);
        return true;
    } catch (...) {
        return false;
    }
}

QString MakeTimedFileName(const QString& directory, const QString& prefix, const QString& extension)
{
    const QDir dir(directory);
    auto stamp = uint32_t(QDateTime::currentMSecsSinceEpoch());
    for (;; ++stamp) {
        const QString name =
            prefix + QStringLiteral("%1").arg(stamp, 8, 16, QLatin1Char('0')).toUpper() + extension;
        if (!QFileInfo::exists(dir.filePath(name))) return name;
    }
}
