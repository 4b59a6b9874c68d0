// tests/library/LibraryFixtures.cpp — records, paths and audio files for the library tests.
#include "LibraryFixtures.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

TUNERECORD MakeRecord(int n, const QString& folder)
{
    TUNERECORD r;
    r.Title = QStringLiteral("Title %1").arg(n);
    r.Album = QStringLiteral("Album %1").arg(n);
    r.Artist = QStringLiteral("Artist %1").arg(n);
    r.Genre = QStringLiteral("Genre %1").arg(n);
    r.Path = folder;
    r.FileName = QStringLiteral("song%1.mp3").arg(n);
    r.Type = QStringLiteral("mp3");
    r.Length = 100 + n;
    r.FileSize = 1000 + n;
    r.Year = 1990 + n;
    r.TrackNum = n;
    r.AlbumNum = 1;
    r.Bits = 16;
    r.SampleRate = 128000;
    r.Modified = 1'600'000'000 + n;
    r.Added = 1'700'000'000 + n;
    return r;
}

std::vector<TUNERECORD> SixRecords()
{
    // clang-format off
    struct Row { const char* title; const char* artist; const char* album; const char* genre;
                 int track; int64_t length; int64_t modified; int64_t added; const char* type; };
    const Row rows[] = {
        {"delta",   "Zed",     "Blue",   "Classic Rock", 4, 300, 50, 6, "mp3"},
        {"Alpha",   "ann",     "green",  "Jazz",         2, 120, 10, 2, "wav"},
        {"charlie", "Bob",     "Amber",  "rock",         9, 240, 30, 5, "wma"},
        {"Bravo",   "carl",    "Red",    "Blues",        1, 180, 60, 1, "mp3"},
        {"echo",    "Dee",     "azure",  "Pop",          7,  60, 20, 4, "wav"},
        {"Foxtrot", "alan",    "Cyan",   "Ska",          3, 420, 40, 3, "mp3"},
    };
    // clang-format on
    std::vector<TUNERECORD> out;
    int n = 0;
    for (const Row& row : rows) {
        TUNERECORD r = MakeRecord(n++);
        r.Title = QString::fromUtf8(row.title);
        r.Artist = QString::fromUtf8(row.artist);
        r.Album = QString::fromUtf8(row.album);
        r.Genre = QString::fromUtf8(row.genre);
        r.TrackNum = row.track;
        r.Length = row.length;
        r.Modified = row.modified;
        r.Added = row.added;
        r.Type = QString::fromUtf8(row.type);
        out.push_back(r);
    }
    return out;
}

QString LibraryTestPath(const QString& name)
{
    const QString path = QDir(TestFolder()).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

int RunProgram(const QString& program, const QStringList& args, QString* output)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted() || !process.waitForFinished(120'000)) return -1;
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool MakeAudioFile(const QString& path, const QStringList& extraArgs)
{
    QStringList args = {
        "-y", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.5"};
    args << extraArgs << path;
    return RunProgram(QStringLiteral("ffmpeg"), args) == 0;
}

QString ProbeTag(const QString& path, const QString& tag)
{
    QString out;
    RunProgram(QStringLiteral("ffprobe"),
               {"-v", "error", "-show_entries", "format_tags=" + tag, "-of",
                "default=noprint_wrappers=1:nokey=1", path},
               &out);
    return out.trimmed();
}
