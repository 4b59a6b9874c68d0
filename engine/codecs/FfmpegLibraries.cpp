// engine/codecs/FfmpegLibraries.cpp — loading FFmpeg's libraries and resolving the table.
#include "FfmpegLibraries.h"

#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswresample/version_major.h>
#include <libswscale/version_major.h>

#include <QFile>

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <string>

namespace ff {
namespace {

// Loads five FFmpeg libraries at run time and fills one table of function pointers from them. The
// first call to LoadError or Table runs Load through a static object, which opens the libraries in
// order and then looks up each function of the header's list. The outcome, good or bad, is kept
// for the rest of the process, so a test has to set its soname before that first call. OpenLibrary
// and MissingFunction give other callers the same loading and wording without touching the table.
struct Library {
    const char* name;
    int major;
    std::string soname;  // set by a test; empty: lib<name>.so.<major>
    void* handle = nullptr;
};

// In the order of the list: each one's own libraries before it.
std::array<Library, 5>& Libraries()
{
    static std::array<Library, 5> libraries{{
        {"avutil", LIBAVUTIL_VERSION_MAJOR, {}},
        {"swresample", LIBSWRESAMPLE_VERSION_MAJOR, {}},
        {"avcodec", LIBAVCODEC_VERSION_MAJOR, {}},
        {"avformat", LIBAVFORMAT_VERSION_MAJOR, {}},
        {"swscale", LIBSWSCALE_VERSION_MAJOR, {}},
    }};
    return libraries;
}

Library* Find(const char* name)
{
    for (Library& library : Libraries())
        if (std::strcmp(library.name, name) == 0) return &library;
    return nullptr;
}

QString PackageOf(const char* name, int major)
{
    // For example, avcodec with major version 60 gives libavcodec60.
    return QStringLiteral("lib%1%2").arg(QLatin1String(name)).arg(major);
}

QString DlError()
{
    // dlerror clears its text when read and describes the latest dl call, so it must be asked
    // directly after the failure.
    const char* text = ::dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

void* Open(const QString& soname, const char* name, int major, const QString& neededFor,
           QString& failure)
{
    // RTLD_NOW makes unresolved symbols fail here, where they can be reported, instead of at some
    // later call. RTLD_LOCAL keeps the library's symbols from resolving references in libraries
    // loaded later.
    void* handle = ::dlopen(QFile::encodeName(soname).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        failure = QStringLiteral(
                      "%1 the FFmpeg library %2, which could not be loaded (%3). "
                      "Install it (Debian package %4) and try again.")
                      .arg(neededFor.isEmpty() ? QStringLiteral("This needs") : neededFor, soname,
                           DlError(), PackageOf(name, major));
    return handle;
}

// Opens every library and resolves every function; the message of the first one missing.
QString Load(Functions& functions)
{
    QString failure;
    for (Library& library : Libraries()) {
        const QString soname =
            library.soname.empty()
                ? QStringLiteral("lib%1.so.%2").arg(QLatin1String(library.name)).arg(library.major)
                : QString::fromStdString(library.soname);
        library.handle = Open(soname, library.name, library.major, {}, failure);
        // Stops at the first library that fails, before any function is looked up.
        if (!library.handle) return failure;
    }
    const auto resolve = [&](const char* name, const char* function, auto& pointer) {
        // Find returns null for an unknown name, so each library named in the function list must
        // have an entry in Libraries().
        const Library& library = *Find(name);
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(
            ::dlsym(library.handle, function));
        // The lookup goes on after a miss, but only the first missing function is named in the
        // message.
        if (!pointer && failure.isEmpty()) failure = MissingFunction(name, library.major, function);
    };
// An entry such as X(avutil, av_frame_alloc) becomes resolve("avutil", "av_frame_alloc",
// functions.av_frame_alloc).
#define WAVOR_FFMPEG_RESOLVE(library, function) resolve(#library, #function, functions.function);
    WAVOR_FFMPEG_FUNCTIONS(WAVOR_FFMPEG_RESOLVE)
#undef WAVOR_FFMPEG_RESOLVE
    return failure;
}

struct Loaded {
    Functions functions;
    QString failure;
    Loaded()
    {
        failure = Load(functions);
        if (!failure.isEmpty()) functions = Functions{};  // all or nothing
    }
};

// The libraries stay loaded: FFmpeg keeps what they registered until the process ends.
const Loaded& Once()
{
    // Initialisation of a local static runs once even if several threads arrive together; the
    // others wait for it. A failed load is not tried again.
    static const Loaded loaded;
    return loaded;
}

}  // namespace

const QString& LoadError()
{
    return Once().failure;
}

const Functions& Table()
{
    return Once().functions;
}

void* OpenLibrary(const char* name, int major, const QString& neededFor, QString& failure)
{
    // Each call opens the library anew and stores no handle here, so the caller keeps the one
    // returned.
    return Open(QStringLiteral("lib%1.so.%2").arg(QLatin1String(name)).arg(major), name, major,
                neededFor, failure);
}

QString MissingFunction(const char* name, int major, const char* function)
{
    return QStringLiteral(
               "The FFmpeg library lib%1.so.%2 has no function %3: it is not the "
               "version this program was built for. Install Debian package %4 and "
               "try again.")
        .arg(QLatin1String(name))
        .arg(major)
        .arg(QLatin1String(function), PackageOf(name, major));
}

void SetSonameForTests(const char* name, const char* soname)
{
    // An unknown name is ignored.
    if (Library* library = Find(name)) library->soname = soname;
}

}  // namespace ff
