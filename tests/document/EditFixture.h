// tests/document/EditFixture.h — what the edit and undo tests share: a document program whose
// temp folder lies in the test folder, ramp and sine waves of a chosen format, the data bytes
// of a wave read straight from its RIFF chunks, and reference edits on those bytes.
#pragma once
#include "DocumentTestProgram.h"

#include "document/ClipboardWave.h"
#include "document/EditDialogServices.h"
#include "engine/ShellServices.h"
#include "platform/profile/Profile.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QtEndian>

#include <cmath>
#include <string>

struct WaveKind {
    const char* name;
    int channels;
    int bits;
    bool sine;  // else a ramp
};

// clang-format off
inline constexpr WaveKind kWaveKinds[] = {
    {"mono 16-bit ramp",   1, 16, false},
    {"stereo 16-bit sine", 2, 16, true},
    {"stereo 24-bit ramp", 2, 24, false},
    {"mono 24-bit sine",   1, 24, true},
};
// clang-format on

// A wave of `frames` frames at 8000 Hz; channel c of frame i differs from every other sample.
inline QString WriteKindWave(const QString& name, const WaveKind& kind, int frames = 4000)
{
    const int32_t scale = kind.bits == 24 ? 256 : 1;
    std::vector<int32_t> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < kind.channels; ++c) {
            const int32_t value = kind.sine ? int32_t(std::lround(20000.0 * std::sin(0.01 * i + c)))
                                            : int32_t((i * 7 + c * 3000) % 60000 - 30000);
            samples.push_back(value * scale + (kind.bits == 24 ? (i + c) % 256 : 0));
        }
    const QString path = TestPath(name);
    WavBuilder()
        .Format(1, uint16_t(kind.channels), 8000, uint16_t(kind.bits))
        .Samples(samples, kind.bits / 8)
        .WriteTo(path);
    return path;
}

// The samples of 16-bit little-endian data bytes.
inline std::vector<int32_t> Samples16(const QByteArray& data)
{
    std::vector<int32_t> out;
    for (int at = 0; at + 2 <= data.size(); at += 2)
        out.push_back(int16_t(qFromLittleEndian<uint16_t>(data.constData() + at)));
    return out;
}

// Marker positions and labels of a pane, for comparisons.
inline std::vector<std::pair<uint32_t, std::string>> Markers(const CWaveDisp& pane)
{
    std::vector<std::pair<uint32_t, std::string>> out;
    for (int i = 0; i < pane.Markers().GetMarkerCount(); ++i)
        out.emplace_back(pane.Markers().GetMarkerPosition(i),
                         pane.Markers().GetMarkerLabel(i).toStdString());
    return out;
}

// A document program whose temp waves go to "<test folder>/temp"; the edit dialog hooks and
// the clipboard are reset when it ends.
struct EditProgram : DocumentTestProgram {
    QString previousTemp = settings::kTempPath.Read();
    EditProgram()
    {
        settings::kTempPath.Write(TestPath(QStringLiteral("temp")));
        QDir().mkpath(TempFolder());
        g_bLeftOnly = g_bRightOnly = false;
        ClipboardWaveFile().clear();
    }
    ~EditProgram()
    {
        SetEditDialogServices({});
        QGuiApplication::clipboard()->clear();
        if (!ClipboardWaveFile().isEmpty()) QFile::remove(ClipboardWaveFile());
        ClipboardWaveFile().clear();
        settings::kTempPath.Write(previousTemp);
        g_bLeftOnly = g_bRightOnly = false;
    }

    // Opens the wave and selects [start, end) bytes in the source pane.
    CWavorDoc* OpenSelecting(const QString& path, uint32_t start, uint32_t end)
    {
        CWavorDoc* doc = Open(path);
        if (doc) Select(*doc, start, end);
        return doc;
    }
    static void Select(CWavorDoc& doc, uint32_t start, uint32_t end)
    {
        CWaveDisp& pane = doc.GetView()->ActivePane();
        pane.SetSelectionStart(start);
        pane.SetSelectionEnd(end);
    }
    bool Run(unsigned id) { return RouteCommand(*frame, id); }
    int TempWaveCount() const
    {
        return int(QDir(TempFolder()).entryList({QStringLiteral("*.wav")}, QDir::Files).size());
    }
};
