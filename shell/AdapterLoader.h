// shell/AdapterLoader.h — loads the plug-in adapter library "libFxlink30.so" at start-up and
// binds its four exports by name. The program's folder is tried first, then the dynamic
// loader's search path. A missing library leaves every entry point null; a missing export leaves
// that one null; either way the plug-in features stay inert (they test IsFxlinkAvailable or their
// own entry point before use). The library is freed when the loader goes, after the application
// object has exited. Built once, on the GUI thread, before anything else of the program.
#pragma once
#include <QString>

// The adapter library's file name.
inline constexpr const char* kFxlinkLibraryName = "libFxlink30.so";

// The four exports, type-erased: each caller casts its entry point to the signature the adapter
// interface declares.
struct FxlinkEntryPoints {
    void* createPluginEngine = nullptr;        // "CreatePluginEngine"
    void* createPluginEngineEditor = nullptr;  // "CreatePluginEngineEditor"
    void* createPluginEnumerator = nullptr;    // "CreatePluginEnumerator"
    void* createStdStreamingParams = nullptr;  // "CreateStdStreamingParams"
};

class CFxlinkLoader {
public:
    // Loads the library from programFolder (empty = the program's own folder), else by the
    // search path, and publishes the entry points (FxlinkEntries).
    explicit CFxlinkLoader(const QString& programFolder = QString());
    ~CFxlinkLoader();  // clears the published entry points, then frees the library
    CFxlinkLoader(const CFxlinkLoader&) = delete;
    CFxlinkLoader& operator=(const CFxlinkLoader&) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }
    // The path of the library loaded (as dlopen was given it), empty when none.
    const QString& LoadedFrom() const { return m_loadedFrom; }

private:
    void* m_handle = nullptr;
    QString m_loadedFrom;
};

// The entry points of the loaded library; all null while none is loaded.
const FxlinkEntryPoints& FxlinkEntries();
// True when the library is loaded and all four exports were found.
bool IsFxlinkAvailable();
