// Writes the seed corpus of every fuzz target into <folder>/<target>/: small valid WAVs of each
// layout (8 to 32-bit, float, extensible, mono and stereo, extra chunks), a peak file with
// markers, INI preset texts, sample streams for the writer, AIFF, compressed and MPEG files,
// plug-in chain streams, burn projects, tagged MP3s, single-instance requests, fast-edit sessions
// with every kind of edit, preset archives, XML documents, tune databases, playlists of every
// format, videos, spectrum traces, library drag data and WMA files with attributes. Files that
// only a program makes well (the videos) come from the ffmpeg program; everything else from the
// project's own writers.
#include "DiscSeeds.h"
#include "FuzzSupport.h"
#include "HandEditSeeds.h"

#include "dialogs/presets/PresetArchive.h"
#include "discs/burn/EzProject.h"
#include "document/CutList.h"
#include "document/KeptSessions.h"
#include "engine/PeakFile.h"
#include "engine/ShellServices.h"
#include "engine/TempFileHolds.h"
#include "engine/TempNames.h"
#include "engine/WaveBuffer.h"
#include "engine/codecs/AiffFile.h"
#include "engine/codecs/FfmpegEncoder.h"
#include "engine/codecs/FfmpegFileEncoder.h"
#include "engine/codecs/Id3TagFile.h"
#include "library/TuneDb.h"
#include "library/WmaTagFile.h"
#include "library/XmlPlayList.h"
#include "platform/controls/LibraryDragData.h"
#include "platform/profile/Profile.h"
#include "shell/HandOverRequest.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

void Put(QByteArray& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray Chunk(const char* id, const QByteArray& payload)
{
    QByteArray out(id, 4);
    Put(out, uint32_t(payload.size()), 4);
    out += payload;
    if (payload.size() & 1) out.append('\0');
    return out;
}

QByteArray Wav(uint16_t tag, uint16_t channels, uint16_t bits, int frames, bool extraChunks)
{
    const uint16_t align = uint16_t(channels * bits / 8);
    QByteArray fmt;
    Put(fmt, tag, 2);
    Put(fmt, channels, 2);
    Put(fmt, 44100, 4);
    Put(fmt, 44100u * align, 4);
    Put(fmt, align, 2);
    Put(fmt, bits, 2);
    if (tag == 0xFFFE) {
        Put(fmt, 22, 2);
        Put(fmt, bits, 2);
        Put(fmt, channels == 2 ? 3 : 4, 4);
        Put(fmt, 1, 2);  // PCM sub-format, then the rest of the GUID
        fmt += QByteArray::fromHex("000000001000800000aa00389b71");
    }
    QByteArray data;
    for (int i = 0; i < frames * channels; ++i) Put(data, uint32_t(i * 2654435761u), bits / 8);
    QByteArray body = "WAVE";
    if (extraChunks) body += Chunk("LIST", "INFOISFT\x04\0\0\0test");
    body += Chunk("fmt ", fmt) + Chunk("data", data);
    if (extraChunks) body += Chunk("id3 ", "ID3\x03");
    return Chunk("RIFF", body);
}

void Write(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "seed file opens");
    file.write(bytes);
}

void WavSeeds(const QString& root)
{
    struct Layout {
        uint16_t tag, channels, bits;
        int frames;
        bool extra;
        const char* name;
    };
    const Layout layouts[] = {
        {1, 1, 8, 300, false, "u8-mono.wav"},      {1, 2, 16, 700, true, "s16-stereo.wav"},
        {1, 2, 24, 257, false, "s24-stereo.wav"},  {1, 1, 32, 100, true, "s32-mono.wav"},
        {3, 2, 32, 64, false, "float-stereo.wav"}, {0xFFFE, 2, 16, 99, false, "ext.wav"},
        {1, 2, 16, 0, false, "empty.wav"},
    };
    for (const Layout& l : layouts) {
        const QByteArray wav = Wav(l.tag, l.channels, l.bits, l.frames, l.extra);
        Write(root + "/fuzz_wav_read", l.name, wav);
        Write(root + "/fuzz_riff", l.name, wav);
        Write(root + "/fuzz_cut_list_layout", l.name, wav);
    }
}

void WriterSeeds(const QString& root)
{
    for (int shape = 0; shape < 8; ++shape) {
        QByteArray seed;
        Put(seed, uint32_t(shape), 1);
        Put(seed, 3, 2);
        Put(seed, 40, 2);
        for (int i = 0; i < 200; ++i) Put(seed, uint32_t(i * 40503u), 2);
        Write(root + "/fuzz_wav_write_cut", QStringLiteral("shape%1").arg(shape), seed);
    }
}

void PeakSeed(const QString& root)
{
    const QString wave = FuzzFolder() + "/seed.wav";
    Write(FuzzFolder(), "seed.wav", Wav(1, 2, 16, 5000, false));
    std::vector<WAVEMARKER> markers(3);
    for (int i = 0; i < 3; ++i) {
        markers[size_t(i)].position = 4000 * i;
        std::snprintf(markers[size_t(i)].label, kWaveMarkerLabelChars, "Marker %d", i + 1);
    }
    const int count = 3;
    CPeakFile peaks;
    FuzzCheck(peaks.BuildFromWave(wave, 0, 0, markers.data(), &count) == 0, "peak file builds");
    CWaveBuffer buffer(16, 16);
    buffer.SetFileName(wave);
    QFile file(buffer.GetPeakFileName());
    FuzzCheck(file.open(QIODevice::ReadOnly), "peak file reads");
    Write(root + "/fuzz_peak_file", "markers.pk", file.readAll());
}

void IniSeeds(const QString& root)
{
    Write(root + "/fuzz_ini_file", "preset.pst",
          "[Continuous Noise]\r\nSet=1,2,3,4,5,6,7,8,9,10,11\r\n; comment\r\n"
          "[Stage 1]\r\nName=\"Hum\"\r\nBins=4096\r\n");
    Write(root + "/fuzz_ini_file", "latin1.pst", "[Caf\xe9]\nK=\xe9t\xe9\n");
    Write(root + "/fuzz_ini_file", "empty.pst", "");
}

// AIFF files written by our writer: 8, 16 and 24 bits, mono and stereo, an odd-length one.
void AiffSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_aiff_read";
    QDir().mkpath(folder);
    const struct {
        int channels, size, frames;
        const char* name;
    } layouts[] = {
        {1, 1, 301, "s8-mono.aiff"}, {2, 2, 400, "s16-stereo.aiff"}, {1, 3, 123, "s24-mono.aiff"}};
    for (const auto& l : layouts) {
        const QString path = folder + "/" + l.name;
        std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "w+b");
        FuzzCheck(f != nullptr, "AIFF seed can be created");
        SOUNDSTREAM s;
        s.file = f;
        s.seekable = true;
        s.channels = l.channels;
        s.size = l.size;
        s.rate = 44100;
        std::vector<int32_t> samples(size_t(l.frames * l.channels));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int32_t((i * 7919) % 16000000) - 8000000;
        FuzzCheck(AiffBeginWrite(s) == 1 &&
                      AiffWriteSamples(s, samples.data(), int(samples.size())) == 1 &&
                      AiffEndWrite(s) == 0,
                  "AIFF seed is written");
        std::fclose(f);
    }
}

// Compressed waves written by our encoder table (one short file per WAV codec, first format).
void CompressedSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_compressed_wave";
    Write(folder, "pcm-source.wav", Wav(1, 2, 16, 4000, false));
    CDSEncoder encoder;
    for (int c = 0; c < int(encoder.Codecs().size()); ++c) {
        if (encoder.Codecs()[size_t(c)].IsWma()) continue;
        const QString out = folder + QStringLiteral("/codec-%1.wav").arg(c);
        FuzzCheck(encoder.Encode(folder + "/pcm-source.wav", out, c, 0) == 0,
                  "compressed seed is written");
    }
    QFile::remove(folder + "/pcm-source.wav");
}

// MPEG audio of each layer and version FFmpeg writes (a tenth of a second of a tone): Layer III
// with its Info header frame and LAME tag at MPEG-1, MPEG-2 and MPEG 2.5 rates, Layer II.
void MpegSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_mpeg_read";
    QDir().mkpath(folder);
    const struct {
        const char* container;
        const char* encoder;
        int rate, channels, kbits;
        const char* name;
    } seeds[] = {
        {"mp3", "libmp3lame", 44100, 2, 128, "l3-mpeg1-stereo.mp3"},
        {"mp3", "libmp3lame", 22050, 1, 32, "l3-mpeg2-mono.mp3"},
        {"mp3", "libmp3lame", 8000, 1, 8, "l3-mpeg25-mono.mp3"},
        {"mp2", "mp2", 48000, 2, 192, "l2-mpeg1-stereo.mp2"},
        {"mp2", "mp2", 24000, 1, 64, "l2-mpeg2-mono.mp2"},
    };
    std::vector<int32_t> tone(4410 * 2);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int32_t(4000000.0 * std::sin(double(i / 2) * 0.0627));
    for (const auto& seed : seeds) {
        EncodeTarget target;
        target.container = QString::fromLatin1(seed.container);
        target.encoder = QString::fromLatin1(seed.encoder);
        target.sampleRate = seed.rate;
        target.channels = seed.channels;
        target.bitRate = int64_t(seed.kbits) * 1000;
        FfmpegFileEncoder encoder;
        FuzzCheck(encoder.Open(folder + "/" + seed.name, target, 44100, 2) &&
                      encoder.Write(tone.data(), int(tone.size() / 2)) && encoder.Finish(),
                  "MPEG seed is written");
    }
}

// Fast-edit sessions as the cut list writes them: one per step of a history that holds a cut,
// an insert, a paste-over, a filter and a resizing edit.
void SessionSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_session_file";
    const QString temp = FuzzFolder() + "/session-temp";
    QDir().mkpath(temp);
    SetProfileFolder(FuzzFolder());  // the temp folder setting stays out of the user's settings
    settings::kTempPath.Write(temp);
    const QString recording = FuzzFolder() + "/session.wav";
    Write(FuzzFolder(), "session.wav", Wav(1, 2, 16, 1000, false));
    const auto editFile = [](int frames) {
        const QString path = MakeTempWaveName();
        QFile file(path);
        FuzzCheck(file.open(QIODevice::WriteOnly) && file.write(Wav(1, 2, 16, frames, false)) > 0,
                  "edit file is written");
        return path;
    };
    WAVEFORMATEX format{};
    format.wFormatTag = 1;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    format.wBitsPerSample = 16;
    CCutList list;
    FuzzCheck(list.Open(recording, format, 4000, false) == 0, "session opens");
    Write(folder, "0-new.ses", list.EncodeSession());
    FuzzCheck(list.AddCutEdit(400, 800) == 0, "cut edit");
    Write(folder, "1-cut.ses", list.EncodeSession());
    FuzzCheck(list.AddInsertEdit(editFile(50), 100) == 0, "insert edit");
    Write(folder, "2-insert.ses", list.EncodeSession());
    FuzzCheck(list.AddPasteOverEdit(editFile(30), 0, 120) == 0, "paste-over edit");
    Write(folder, "3-paste.ses", list.EncodeSession());
    FuzzCheck(list.AddFilterEdit(editFile(20), 40, 120, QStringLiteral("Amplify"), 0) == 0,
              "filter edit");
    Write(folder, "4-filter.ses", list.EncodeSession());
    FuzzCheck(list.AddResizingEdit(editFile(60), 200, 240, 260, QStringLiteral("Tempo"), 0) == 0,
              "resizing edit");
    Write(folder, "5-resize.ses", list.EncodeSession());
    list.SelectEditLevel(2);
    Write(folder, "6-level.ses", list.EncodeSession());
    list.Reset(false);
}

// Preset archives made by the archive class: the marker alone, and two sections of presets.
void PresetArchiveSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_preset_archive";
    QDir().mkpath(folder);
    FuzzCheck(CPresetArchive::Create(folder + "/empty.zip"), "empty archive is written");
    const QString installed = FuzzFolder() + "/presets";
    Write(installed + "/Continuous Noise", "Hiss.pst", "[Continuous Noise]\r\nSet=1,2,3\r\n");
    Write(installed + "/Continuous Noise", "Rumble.pst", "[Continuous Noise]\r\nSet=4,5,6\r\n");
    Write(installed + "/Graphic EQ", QString::fromUtf8("Café.pst"), "[Graphic EQ]\r\nBands=10\r\n");
    const QString archive = folder + "/two-sections.zip";
    FuzzCheck(CPresetArchive::Create(archive), "archive is created");
    for (const auto& [section, name] :
         {std::pair{"Continuous Noise", "Hiss"}, std::pair{"Continuous Noise", "Rumble"},
          std::pair{"Graphic EQ", "Café"}})
        FuzzCheck(CPresetArchive::AddPreset(archive, installed, QString::fromUtf8(section),
                                            QString::fromUtf8(name)),
                  "preset is archived");
}

// The tune database as the database writes it: two tunes, one with non-ASCII texts.
QByteArray TuneDbBytes()
{
    CTuneDb db;
    TUNERECORD a;
    a.Title = QStringLiteral("Blue River");
    a.Artist = QStringLiteral("Band");
    a.Album = QStringLiteral("Songs & <Tales>");
    a.Genre = QStringLiteral("Folk");
    a.Path = QStringLiteral("/music/band");
    a.FileName = QStringLiteral("blue river.mp3");
    a.Type = QStringLiteral("mp3");
    a.Length = 215;
    a.FileSize = 3441234;
    a.Year = 1999;
    a.TrackNum = 3;
    a.SampleRate = 128000;
    a.Modified = 946684800;
    a.Added = 1600000000;
    TUNERECORD b = a;
    b.Title = QString::fromUtf8("東京 Café");
    b.FileName = QStringLiteral("tokyo.wav");
    b.Type = QStringLiteral("wav");
    b.SampleRate = 44100;
    db.Append(a);
    db.Append(b);
    const QString path = FuzzFolder() + "/db/OvTuneDb.xml";
    QDir().mkpath(FuzzFolder() + "/db");
    FuzzCheck(db.Save(path), "tune database is written");
    QFile file(path);
    FuzzCheck(file.open(QIODevice::ReadOnly), "tune database reads");
    return file.readAll();
}

// XML files in each encoding the document converts, with bytes beyond ASCII: declared
// ISO-8859-1, Windows-1252 (with its unassigned bytes), valid UTF-8, undeclared Windows-1252
// bytes, and an encoding the document keeps as bytes.
void SavedXmlSeeds(const QString& folder)
{
    Write(folder, "latin1.xml",
          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
          "<r a=\"caf\xe9\">\r\n  <t>na\xefve \x80 \xff</t>\r\n</r>\r\n");
    Write(folder, "cp1252.xml",
          "<?xml version='1.0' encoding='windows-1252'?>\n"
          "<r t=\"\x80\x93\x94\"><t>\x8a\x9f \x81\x8d\x8f\x90\x9d \xe9</t><e/></r>\n");
    Write(folder, "utf8.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r><t>caf\xc3\xa9 \xe2\x82\xac</t></r>\n");
    Write(folder, "undeclared.xml", "<r><t>caf\xe9 \x80</t></r>");
    Write(folder, "other.xml",
          "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>\n<r><t>\xc1\xc2\xd7</t></r>\n");
}

// XML texts: the database, a playlist, a spectrum trace, and the parts of the syntax one at a
// time (declaration with an encoding, comments, CDATA, processing instructions, DOCTYPE,
// entities, attributes in both quotes, empty elements).
void XmlSeeds(const QString& root, const QByteArray& tuneDb, const QByteArray& playlist,
              const QByteArray& trace)
{
    const QString folder = root + "/fuzz_xml_doc";
    Write(folder, "tunedb.xml", tuneDb);
    Write(folder, "playlist.xml", playlist);
    Write(folder, "trace.xml", trace);
    Write(folder, "syntax.xml",
          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
          "<!DOCTYPE r [<!ELEMENT r ANY>]>\r\n<!-- comment -->\r\n"
          "<r a=\"1\" b='two' c=\"&lt;&amp;&#233;&#x10FFFF;\">\r\n"
          "  <e/><f x=\"y\" /><![CDATA[<raw> & ]]><?pi data?>\r\n"
          "  <t>text &quot;here&apos; &gt;</t>\r\n</r>\r\n");
    Write(folder, "crossed.xml", "<r><a><b></a></b><c></x></r>");
    Write(root + "/fuzz_tune_db_load", "OvTuneDb.xml", tuneDb);
    SavedXmlSeeds(root + "/fuzz_xml_save");
}

// One list of each format the importer reads (every seed is tried as every format).
void PlaylistSeeds(const QString& root, const QByteArray& playlist)
{
    const QString folder = root + "/fuzz_playlist_import";
    Write(folder, "list.xml", playlist);
    Write(folder, "list.m3u",
          "#EXTM3U\r\n#EXTINF:215,Band - Blue River\r\n/music/band/blue river.mp3\r\n"
          "../relative/two.wav\r\n  indented.wma\r\n");
    Write(folder, "list.cue",
          "PERFORMER \"Band\"\r\nTITLE \"Songs\"\r\nFILE \"/music/one.wav\" WAVE\r\n"
          "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\nFILE \"two.mp3\" MP3\r\n"
          "  TRACK 02 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    QByteArray list(CXMLPlayList::kWaveListHeader, 29);
    list.resize(CXMLPlayList::kWaveListHeaderBytes, '\0');
    for (const char* entry : {"/music/a.wav", "relative/b.wav"}) {
        QByteArray record(entry);
        record.resize(CXMLPlayList::kWaveListRecordBytes, '\0');
        list += record;
    }
    Write(folder, "list.wls", list);
}

QByteArray PlaylistBytes()
{
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(FuzzFolder() + "/library");
    TUNERECORD a;
    a.Path = QStringLiteral("/music/band");
    a.FileName = QStringLiteral("blue river.mp3");
    playlist.AddTune(a);
    a.FileName = QString::fromUtf8("Café.wav");
    playlist.AddTune(a);
    QDir().mkpath(FuzzFolder() + "/library");
    FuzzCheck(playlist.Save(QStringLiteral("Mix")), "playlist is written");
    QFile file(playlist.PlaylistPath(QStringLiteral("Mix")));
    FuzzCheck(file.open(QIODevice::ReadOnly), "playlist reads");
    return file.readAll();
}

// A spectrum trace as the analyser writes it: settings and four points.
QByteArray TraceBytes()
{
    QByteArray text =
        "<?xml version=\"1.0\"?>\r\n<OVSpectrum spVersion=\"1.0\" "
        "ProgramVersion=\"6.5\">\r\n<Settings>\r\n<FFT Size>64</FFT Size>\r\n"
        "<Decimation>1</Decimation>\r\n<Sample Rate>44100</Sample Rate>\r\n"
        "</Settings>\r\n<Data>\r\n";
    for (int i = 0; i < 32; ++i)
        text += "<Point Band=\"" + QByteArray::number(i) + "\">\r\n<Freq>" +
                QByteArray::number(689.0625 * i) + "</Freq>\r\n<Amp>" +
                QByteArray::number(-3.5 * i) + "</Amp>\r\n</Point>\r\n";
    return text + "</Data>\r\n</OVSpectrum>\r\n";
}

// Runs the ffmpeg program (overwriting, quiet) with these arguments; the seed must be written.
void RunFfmpeg(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList{"-y", "-v", "error", "-nostdin"} + args);
    FuzzCheck(process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                  process.exitCode() == 0,
              "ffmpeg writes a seed");
}

// Small videos of each container the program offers, from the ffmpeg program: picture and
// sound, sound only, and a sound track that turns from stereo to mono half-way.
void MediaSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_media_read";
    QDir().mkpath(folder);
    const QStringList picture{"-f", "lavfi", "-i", "testsrc=size=32x24:rate=25:duration=0.2"};
    const QStringList sound{"-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=8000:duration=0.4"};
    const struct {
        const char* name;
        QStringList codecs;
    } videos[] = {
        {"mjpeg-pcm.avi", {"-c:v", "mjpeg", "-c:a", "pcm_s16le", "-ac", "2"}},
        {"mpeg1-mp2.mpg", {"-c:v", "mpeg1video", "-c:a", "mp2", "-ar", "32000"}},
        {"wmv2-wma2.asf", {"-c:v", "wmv2", "-c:a", "wmav2", "-b:a", "32k"}},
    };
    for (const auto& v : videos)
        RunFfmpeg(picture + sound + v.codecs + QStringList{folder + "/" + v.name});
    RunFfmpeg(sound + QStringList{"-c:a", "pcm_u8", folder + "/sound.wav"});
    // Two MP3 streams joined, stereo then mono, in an AVI.
    const QString stereo = FuzzFolder() + "/stereo.mp3", mono = FuzzFolder() + "/mono.mp3";
    const QStringList plain{"-c:a",        "libmp3lame", "-b:a",           "32k",
                            "-write_xing", "0",          "-id3v2_version", "0"};
    RunFfmpeg(sound + plain + QStringList{"-ac", "2", stereo});
    RunFfmpeg(sound + plain + QStringList{"-ac", "1", mono});
    QFile a(stereo), b(mono), joined(FuzzFolder() + "/joined.mp3");
    FuzzCheck(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) &&
                  joined.open(QIODevice::WriteOnly | QIODevice::Truncate),
              "MP3 streams join");
    joined.write(a.readAll() + b.readAll());
    joined.close();
    RunFfmpeg({"-i", joined.fileName(), "-c:a", "copy", folder + "/stereo-to-mono.avi"});
}

// WMA files from our encoder, with the attributes the library writes, for the attribute reader
// and the decoder; the decoder also gets both WMA versions as the ffmpeg program writes them.
void WmaSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_wma_attributes";
    const QString decoded = root + "/fuzz_wma_read";
    QDir().mkpath(folder);
    QDir().mkpath(decoded);
    std::vector<int32_t> tone(4410 * 2);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int32_t(4000000.0 * std::sin(double(i / 2) * 0.0627));
    for (const char* name : {"plain.wma", "tagged.wma"}) {
        EncodeTarget target;
        target.container = QStringLiteral("asf");
        target.encoder = QStringLiteral("wmav2");
        target.sampleRate = 22050;
        target.channels = 1;
        target.bitRate = 32000;
        FfmpegFileEncoder encoder;
        FuzzCheck(encoder.Open(folder + "/" + name, target, 44100, 2) &&
                      encoder.Write(tone.data(), int(tone.size() / 2)) && encoder.Finish(),
                  "WMA seed is written");
    }
    TUNERECORD record;
    record.Title = QString::fromUtf8("Blue Café");
    record.Artist = QStringLiteral("Band");
    record.Album = QStringLiteral("Songs");
    record.Genre = QStringLiteral("Folk");
    record.TrackNum = 3;
    record.Year = 1999;
    record.AlbumNum = 2;
    FuzzCheck(WriteWmaAttributes(folder + "/tagged.wma", record), "WMA attributes are written");
    for (const char* name : {"plain.wma", "tagged.wma"})
        FuzzCheck(QFile::copy(folder + "/" + name, decoded + "/" + name), "WMA seed is copied");
    const QStringList sound{"-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=22050:duration=0.3"};
    RunFfmpeg(sound + QStringList{"-c:a", "wmav2", "-ac", "2", "-b:a", "48k",
                                  decoded + "/wmav2-stereo.wma"});
    RunFfmpeg(sound +
              QStringList{"-c:a", "wmav1", "-ac", "1", "-b:a", "32k", decoded + "/wmav1-mono.wma"});
}

// Library drag data as the track list writes it: none, one track, and three with non-ASCII texts.
void LibraryDragSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_library_drag";
    Write(folder, "none.bin", EncodeLibraryDrag({}));
    Write(folder, "one.bin", EncodeLibraryDrag({{"/music/a.wav", "Blue River", "Band", "Songs"}}));
    Write(folder, "three.bin",
          EncodeLibraryDrag(
              {{"/music/a.wav", "Blue River", "Band", "Songs"},
               {QString::fromUtf8("/music/東京.mp3"), QString::fromUtf8("東京"), "", ""},
               {"/m/" + QString(300, QLatin1Char('x')) + ".wma", "", "B", "A"}}));
}

}  // namespace

// Engine streams: an empty chain, and one amplifier (enabled, gain 1) with bypass set.
void ChainSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_chain_stream";
    QByteArray empty;
    for (uint32_t w : {1001u, 0u, 2001u}) Put(empty, w, 4);
    Write(folder, "empty.dxc", empty);
    const QByteArray name = "ladspa:amp.so:amp_mono";
    QByteArray record;
    Put(record, 0xFFFFFFFFu, 4);
    Put(record, uint32_t(name.size()), 4);
    record += name;
    for (uint32_t w : {1048u, 0u, 0x3F800000u}) Put(record, w, 4);
    QByteArray one;
    for (uint32_t w : {1001u, 0xFFFFFFFFu, 2001u, uint32_t(record.size())}) Put(one, w, 4);
    Write(folder, "amp.dxc", one + record);
}

// A batch file with two paths and a wave list with one whole and one partial record.
void BatchSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_batch_file";
    const auto text = [](QByteArray& out, const QByteArray& s) {
        Put(out, uint32_t(s.size()), 1);
        out += s;
    };
    QByteArray batch;
    text(batch, "WAVOR32 BATCH FILE VER 1.00 1999");
    Put(batch, 19u, 4);
    Put(batch, 3u, 4);
    for (int i = 0; i < 4; ++i) Put(batch, 0u, 4), Put(batch, 0x40080000u, 4);  // 3.0
    text(batch, "Default");
    Put(batch, 2u, 4);
    text(batch, "/music/a.wav");
    text(batch, "b.wav");
    Write(folder, "two.fbt", batch);
    QByteArray list("Wavor WaveList Ver 1.00 1997", 29);
    list.resize(192, '\0');
    QByteArray record("/music/a.wav");
    record.resize(524, '\0');
    Write(folder, "list.wls", list + record + record.left(100));
}

// Burn projects written by the project itself: empty, three entries (a non-ASCII name, a path
// long enough for a 16-bit length, flags and a number set), and one whose title carries the
// 32-bit length form that only very long strings get from the writer.
void EzProjectSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_ez_project_load";
    QDir().mkpath(folder);
    CEzProject project;
    FuzzCheck(project.Save(folder + "/empty.ezp") == 0, "empty project seed is written");
    project.m_title = QStringLiteral("Party");
    project.AddFile(QStringLiteral("/music//a/Song.one.wav"));
    project.AddFile(QStringLiteral("/music/Caf\u00e9 \u00e0 la carte.mp3"));
    project.AddFile("/" + QString(300, QLatin1Char('x')) + ".aiff");
    project.m_entries[1]->m_number = 7;
    project.m_entries[1]->m_flags[2] = true;
    FuzzCheck(project.Save(folder + "/three.ezp") == 0, "project seed is written");
    QByteArray wide(1, char(38));
    wide += CEzProject::kSignature;
    wide += QByteArray("\xFF\xFF\xFF\x03\0\0\0abc", 10);  // title "abc", 32-bit length
    wide += QByteArray("\1\0\0\0", 4);
    wide += QByteArray("\1t\0\x06/t.wav\0", 11) + QByteArray(9, '\0');
    Write(folder, "wide.ezp", wide);
}

// MP3 files with ID3 tags: the tags our writer makes (Latin-1, UTF-16, v1 and v2.3), and tags
// built by hand that other taggers write: v2.4 with UTF-8 text, v2.2, a zlib-compressed v2.3
// frame, a v1 tag alone. The audio is one silent MPEG-1 Layer III frame.
void Id3Seeds(const QString& root)
{
    const QString folder = root + "/fuzz_id3_tag";
    QByteArray audio = QByteArray::fromHex("fffb9064");
    audio.append(413, '\0');
    const auto syncsafe = [](QByteArray& out, uint32_t v) {
        for (int shift : {21, 14, 7, 0}) out.append(char((v >> shift) & 0x7F));
    };
    const auto bigEndian = [](QByteArray& out, uint32_t v) {
        for (int shift : {24, 16, 8, 0}) out.append(char((v >> shift) & 0xFF));
    };
    const auto tag = [&](char version, const QByteArray& frames) {
        QByteArray out = "ID3";
        out.append(version).append('\0').append('\0');
        syncsafe(out, uint32_t(frames.size()));
        return out + frames;
    };
    Write(folder, "plain.mp3", audio);
    const struct {
        const char* name;
        Id3TagTexts texts;
    } written[] = {
        {"latin1.mp3", {"Night Train", "The Locals", "Live", "Blues", "1962", "side A", 7}},
        {"utf16.mp3",
         {QStringLiteral("\u0141\u00f3d\u017a \u4e2d"), QStringLiteral("\u00c4"), "Plain",
          "Chiptune", "2001", QStringLiteral("\u043a"), 12, 0, 14}},
    };
    for (const auto& seed : written) {
        Write(folder, seed.name, audio);
        FuzzCheck(CId3TagFile::Write(folder + "/" + seed.name, seed.texts), "ID3 seed is tagged");
    }
    QByteArray v24 = "TIT2";
    syncsafe(v24, 11);
    v24 += QByteArray("\0\0\3Titl\xc3\xa9 \xe4\xb8\xad", 13);
    v24 += "TDRC";
    syncsafe(v24, 5);
    v24 += QByteArray(
        "\0\0\0"
        "1999",
        7);
    Write(folder, "v24-utf8.mp3", tag('\4', v24) + audio);
    QByteArray v22 = "TT2";
    v22 += QByteArray("\0\0\6\0Title", 9);
    Write(folder, "v22.mp3", tag('\2', v22) + audio);
    const QByteArray packed = qCompress(QByteArray("\0Compressed title", 17), 9);
    QByteArray compressed = "TIT2";
    bigEndian(compressed, uint32_t(packed.size()));
    compressed += QByteArray("\0\x80", 2) + packed;
    Write(folder, "compressed.mp3", tag('\3', compressed) + audio);
    QByteArray v1 = "TAG";
    for (const char* field : {"Title", "Artist", "Album"})
        v1 += QByteArray(field).leftJustified(30, '\0');
    v1 += "1999" + QByteArray(28, '\0') + QByteArray("\0\5\x11", 3);  // comment, track 5, genre 17
    Write(folder, "v1.mp3", audio + v1);
}

// Requests as a later start sends them: no path, one path, one with wide text.
void HandOverSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_hand_over_request";
    Write(folder, "none", EncodeHandOverRequest({}));
    Write(folder, "one", EncodeHandOverRequest({QStringLiteral("/music/take 1.wav")}));
    Write(folder, "wide",
          EncodeHandOverRequest({QStringLiteral("/m/Caf\u00e9\u00a0\u4e2d.mp3"), QString()}));
}

// A journal of kept sessions (with an entry twice and one holding a newline) and temp-file
// records as the program writes them, with an earlier version's bare path and lines the reader
// ignores.
void JournalAndRecordSeeds(const QString& root)
{
    Write(root + "/fuzz_session_journal", "journal",
          SessionJournalText({"/music/take.ses", "/music/odd\nname.ses", "/music/take.ses"}));
    const QString folder = QStringLiteral("/home/u/.cache/Orvane Studios/Tarsel75/T");
    const QList<LeftTempRecord::Entry> entries{
        {folder + "/ovtmp1.wav", {TempFileKind::Copy, {}}},
        {folder + "/ovtmp2.wav", {TempFileKind::Take, {}}},
        {folder + "/ovtmp2_part2.wav", {TempFileKind::Take, {}}},
        {folder + "/ovtmp3.wav", {TempFileKind::Destination, QStringLiteral("/music/a b.wav")}},
        {folder + "/ovtmp4.wav", {TempFileKind::SessionAudio, QStringLiteral("/music/x.ses")}},
    };
    const QByteArray f = QFile::encodeName(folder);
    Write(root + "/fuzz_temp_record", "record", TempRecordText(entries));
    Write(root + "/fuzz_temp_record", "earlier", f + "/ovtmp5.wav\n" + f + "/ovtmp6.wav");
    Write(root + "/fuzz_temp_record", "outside",
          "copy\t" + f + "/%2E%2E/ovtmp7.wav\t\ntake\t/home/u/x.wav\t/etc/passwd\n" + "take\t" + f +
              "/ovtmp8.wav%00\t\n");
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds CORPUS-FOLDER\n");
        return 2;
    }
    SilenceMessageBoxes();
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    WavSeeds(root);
    WriterSeeds(root);
    PeakSeed(root);
    IniSeeds(root);
    AiffSeeds(root);
    CompressedSeeds(root);
    MpegSeeds(root);
    ChainSeeds(root);
    BatchSeeds(root);
    EzProjectSeeds(root);
    DiscSeeds(root);
    Id3Seeds(root);
    HandOverSeeds(root);
    HandEditSeeds(root);
    SessionSeeds(root);
    PresetArchiveSeeds(root);
    const QByteArray playlist = PlaylistBytes();
    const QByteArray trace = TraceBytes();
    XmlSeeds(root, TuneDbBytes(), playlist, trace);
    PlaylistSeeds(root, playlist);
    Write(root + "/fuzz_spt_trace", "trace.spt", trace);
    MediaSeeds(root);
    WmaSeeds(root);
    LibraryDragSeeds(root);
    JournalAndRecordSeeds(root);
    return 0;
}
