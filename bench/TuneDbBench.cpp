// tunedb_bench — the tune database at 100,000 tunes, generated (no real music): appending the
// records, adding a folder of tiny WAV files with their information, sorting by a text, a number
// and a date column, searching, the recently-added view, and the database file: CTuneDb::Load
// against `xmllint --noout` and CTuneDb::Save against `xmllint --output` on the same file in the
// same run (inside this process against a process: bench/tunedb_bench_compare.sh times both as
// whole processes). Run: build/release/bench/tunedb_bench [--benchmark_filter=...]
// Plain modes, each a whole process: tunedb_bench make FILE (writes the generated database),
// tunedb_bench load FILE (loads it), tunedb_bench copy FILE OUT (loads it and saves it as OUT).
#include "library/TuneDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kTunes = 100'000;

// The words the generated texts are made of; a few are not Latin.
const std::array<const char*, 24> kWords = {
    "Blue",  "Night", "River",  "Song",   "Dance", "Moon",   "Rain",   "Fire",
    "Road",  "Heart", "Silver", "Winter", "Light", "Shadow", "Golden", "Echo",
    "Stone", "Wind",  "Dream",  "Ocean",  "東京",  "Café",   "Żurek",  "Ηχώ"};
const std::array<const char*, 8> kGenres = {"Rock", "Classic Rock", "Jazz",    "Blues",
                                            "Folk", "Classical",    "Country", "Electronic"};

// A small deterministic generator, so that every run sorts and searches the same records.
struct Lcg {
    uint32_t state = 12345u;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    QString Words(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i) {
            if (i) text += QLatin1Char(' ');
            text += QString::fromUtf8(kWords[Next() % kWords.size()]);
        }
        return text;
    }
};

std::vector<TUNERECORD> MakeRecords(int count)
{
    Lcg random;
    std::vector<TUNERECORD> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TUNERECORD& r = records[size_t(i)];
        r.Artist = random.Words(2);
        r.Album = random.Words(3);
        r.Title = random.Words(1 + int(random.Next() % 4));
        r.Genre = QString::fromLatin1(kGenres[random.Next() % kGenres.size()]);
        r.Path = QStringLiteral("/home/user/Music/%1/%2").arg(r.Artist, r.Album);
        r.FileName =
            QStringLiteral("%1 %2.mp3").arg(i % 20 + 1, 2, 10, QLatin1Char('0')).arg(r.Title);
        r.Type = QStringLiteral("mp3");
        r.Length = 60 + random.Next() % 600;
        r.FileSize = int64_t(r.Length) * 16000;
        r.Year = 1950 + int(random.Next() % 75);
        r.TrackNum = i % 20 + 1;
        r.SampleRate = 128000;
        r.Modified = 1'500'000'000 + int64_t(random.Next() % 200'000'000);
        r.Added = 1'600'000'000 + int64_t(random.Next() % 100'000'000);
    }
    return records;
}

const std::vector<TUNERECORD>& Records()
{
    static const std::vector<TUNERECORD> records = MakeRecords(kTunes);
    return records;
}

void Fill(CTuneDb& db)
{
    for (const TUNERECORD& r : Records()) db.Append(r);
}

// The files of a run: a database of all the records, and a folder of tiny WAV files.
struct Files {
    QTemporaryDir dir;
    QString database = dir.filePath(QStringLiteral("OvTuneDb.xml"));
    QString waves = dir.filePath(QStringLiteral("waves"));
    int waveCount = 0;

    Files()
    {
        CTuneDb db;
        Fill(db);
        if (!db.Save(database)) std::abort();
    }
    // count files of 0.1 s of 8 kHz mono silence, in folders of 1,000.
    void MakeWaves(int count)
    {
        if (waveCount == count) return;
        QDir(waves).removeRecursively();
        QByteArray wave(44 + 1600, '\0');
        const char header[] =
            "RIFF\x5c\x06\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0"
            "\x80\x3e\0\0\x02\0\x10\0data\x40\x06\0\0";
        std::memcpy(wave.data(), header, 44);
        for (int i = 0; i < count; ++i) {
            const QString folder = QStringLiteral("%1/%2").arg(waves).arg(i / 1000);
            if (i % 1000 == 0) QDir().mkpath(folder);
            QFile file(QStringLiteral("%1/%2.wav").arg(folder).arg(i));
            if (!file.open(QIODevice::WriteOnly) || file.write(wave) != wave.size()) std::abort();
        }
        waveCount = count;
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

void BM_Append(benchmark::State& state)
{
    for (auto _ : state) {
        CTuneDb db;
        Fill(db);
        benchmark::DoNotOptimize(db.GetRowCount());
    }
    state.SetItemsProcessed(state.iterations() * kTunes);
}

// Adding a folder tree of WAV files: listing, file information, folder-name tags, and the event
// loop turned after every file, as the program's folder scan does.
void BM_AddFolder(benchmark::State& state)
{
    const int count = int(state.range(0));
    TheFiles().MakeWaves(count);
    for (auto _ : state) {
        CTuneDb db;
        db.SetSettings(TuneDbSettings());
        db.AddFolder(TheFiles().waves, true, false);
        if (db.GetRecordCount() != count) state.SkipWithError("not every file was added");
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Sorting a fresh copy of the library (the sort reorders the records themselves).
void BM_Sort(benchmark::State& state)
{
    const int column = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CTuneDb db;
        Fill(db);
        state.ResumeTiming();
        db.SortByColumn(column, 1);
        benchmark::DoNotOptimize(db.RecordAt(0));
    }
    state.SetItemsProcessed(state.iterations() * kTunes);
}

void BM_Search(benchmark::State& state, const char* text)
{
    CTuneDb db;
    Fill(db);
    int rows = 0;
    for (auto _ : state) rows = db.Search(QString::fromUtf8(text));
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * kTunes);
}

void BM_RecentlyAdded(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CTuneDb db;
        Fill(db);
        state.ResumeTiming();
        benchmark::DoNotOptimize(db.ShowRecentlyAdded(50));
    }
    state.SetItemsProcessed(state.iterations() * kTunes);
}

void BM_Load(benchmark::State& state)
{
    const QString path = TheFiles().database;
    for (auto _ : state) {
        CTuneDb db;
        if (db.Load(path) != kTunes) state.SkipWithError("the database did not load whole");
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void BM_Save(benchmark::State& state)
{
    CTuneDb db;
    Fill(db);
    const QString path = TheFiles().dir.filePath(QStringLiteral("saved.xml"));
    for (auto _ : state)
        if (!db.Save(path)) state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void RunXmllint(benchmark::State& state, const QStringList& args)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        state.SkipWithError("xmllint is not installed (package libxml2-utils)");
        return;
    }
    const QString path = TheFiles().database;
    for (auto _ : state) {
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"), args + QStringList{path});
        if (!xmllint.waitForFinished(-1) || xmllint.exitCode() != 0)
            state.SkipWithError("xmllint failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}

void BM_XmllintParse(benchmark::State& state)
{
    RunXmllint(state, {QStringLiteral("--noout")});
}

void BM_XmllintParseAndWrite(benchmark::State& state)
{
    RunXmllint(state, {QStringLiteral("--output"),
                       TheFiles().dir.filePath(QStringLiteral("xmllint.xml"))});
}

// The plain modes; -1 when the arguments name none.
int RunMode(int argc, char** argv)
{
    if (argc < 3) return -1;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("make") && argc == 3) {
        CTuneDb db;
        Fill(db);
        return db.Save(file) ? 0 : 1;
    }
    if ((mode == QLatin1String("load") && argc == 3) ||
        (mode == QLatin1String("copy") && argc == 4)) {
        CTuneDb db;
        if (db.Load(file) != kTunes) {
            std::fprintf(stderr, "tunedb_bench: %s did not load whole\n", argv[2]);
            return 1;
        }
        return argc == 3 || db.Save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    return -1;
}

}  // namespace

BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFolder)->Arg(kTunes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sort)->ArgName("column")->Arg(0)->Arg(5)->Arg(7)->Arg(9)->Unit(
    benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, common_word, "river")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, genre, "ROCK")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, not_found, "zzzz")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentlyAdded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XmllintParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XmllintParseAndWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);  // the folder scan turns the event loop
    if (const int status = RunMode(argc, argv); status >= 0) return status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Records();  // generated once, outside every timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
