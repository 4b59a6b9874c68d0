// shell/AdapterLoader.cpp — dlopen of the adapter library and binding of its exports by name.
#include "AdapterLoader.h"

#include "OvGlobals.h"
#include "dxadapter/DxPlgEngineIntf.h"

#include <dlfcn.h>
#include <QFile>

namespace {

FxlinkEntryPoints g_entries;

void* OpenLibrary(const QString& path)
{
    return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

void* Bind(void* handle, const char* name)
{
    return dlsym(handle, name);
}

}  // namespace

CFxlinkLoader::CFxlinkLoader(const QString& programFolder)
{
    const QString folder = programFolder.isEmpty() ? COvGlobals::ProgramFolder() : programFolder;
    const QString local = folder + QLatin1Char('/') + QLatin1String(kFxlinkLibraryName);
    // The local file only when it exists: dlopen of a path never falls back to the search path.
    if (QFile::exists(local)) {
        m_handle = OpenLibrary(local);
        if (m_handle) m_loadedFrom = local;
    }
    if (!m_handle) {
        m_handle = OpenLibrary(QLatin1String(kFxlinkLibraryName));
        if (m_handle) m_loadedFrom = QLatin1String(kFxlinkLibraryName);
    }
    g_entries = {};
    if (!m_handle) return;
    g_entries.createPluginEngine = Bind(m_handle, "CreatePluginEngine");
    g_entries.createPluginEngineEditor = Bind(m_handle, "CreatePluginEngineEditor");
    g_entries.createPluginEnumerator = Bind(m_handle, "CreatePluginEnumerator");
    g_entries.createStdStreamingParams = Bind(m_handle, "CreateStdStreamingParams");
    // The filters reach the library through the binding below the shell.
    SetFxlinkProcs(
        {reinterpret_cast<CreatePluginEngineProc>(g_entries.createPluginEngine),
         reinterpret_cast<CreatePluginEngineEditorProc>(g_entries.createPluginEngineEditor),
         reinterpret_cast<CreatePluginEnumeratorProc>(g_entries.createPluginEnumerator),
         reinterpret_cast<CreateStdStreamingParamsProc>(g_entries.createStdStreamingParams)});
}

CFxlinkLoader::~CFxlinkLoader()
{
    if (!m_handle) return;
    g_entries = {};
    SetFxlinkProcs({});
    dlclose(m_handle);
}

const FxlinkEntryPoints& FxlinkEntries()
{
    return g_entries;
}

bool IsFxlinkAvailable()
{
    const FxlinkEntryPoints& e = g_entries;
    return e.createPluginEngine && e.createPluginEngineEditor && e.createPluginEnumerator &&
           e.createStdStreamingParams;
}
