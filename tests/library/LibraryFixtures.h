// tests/library/LibraryFixtures.h — tune records and small database files for the library
// tests, and audio files made at test time by sox and ffmpeg.
#pragma once
#include "library/TuneRecord.h"

#include <QString>
#include <QStringList>

#include <vector>

// A record with every field set from n (texts "Title n" ...), its file in folder.
TUNERECORD MakeRecord(int n, const QString& folder = QStringLiteral("/music/Band/Record"));
// Six records with distinct titles, artists, albums, genres, tracks, lengths, dates.
std::vector<TUNERECORD> SixRecords();
// A path in the running test's folder (folders made as needed).
QString LibraryTestPath(const QString& name);
// Runs a program with arguments; its exit code (-1 when it cannot start).
int RunProgram(const QString& program, const QStringList& args, QString* output = nullptr);
// A short tone (0.5 s) encoded by ffmpeg into path with extra arguments (tags, codec); false
// when ffmpeg fails.
bool MakeAudioFile(const QString& path, const QStringList& extraArgs = {});
// ffprobe's value of a format tag of the file (empty when none).
QString ProbeTag(const QString& path, const QString& tag);
