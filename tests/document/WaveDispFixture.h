// tests/document/WaveDispFixture.h — a waveform pane on a generated wave, without a window: the
// wave written with WavBuilder, opened and closed once by a CWaveBuffer as the document does,
// and a CWaveDisp laid out on a display area of a given size and bound to it.
#pragma once
#include "document/WaveDisp.h"
#include "engine/WaveBuffer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Interleaved 16-bit sample values, as f(frame, channel).
inline std::vector<int32_t> MakeSamples(int frames, int channels,
                                        const std::function<int32_t(int, int)>& f)
{
    std::vector<int32_t> samples(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * size_t(channels) + size_t(c)] = f(i, c);
    return samples;
}

inline QString WriteWav(const QString& name, const std::vector<int32_t>& samples, int channels,
                        int rate)
{
    const QString path = TestFolder() + "/" + name;
    WavBuilder()
        .Format(1, uint16_t(channels), uint32_t(rate), 16)
        .Samples(samples, 2)
        .WriteTo(path);
    return path;
}

inline QString PeakNameOf(const QString& wave)
{
    QString peak = wave;
    peak.chop(4);
    return peak + ".pkf";
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct PaneOnWave {
    std::unique_ptr<CWaveBuffer> buffer = std::make_unique<CWaveBuffer>(4096, 4096);
    CWaveDisp pane;
    QString path;

    // Width and height of the display area in pixels.
    PaneOnWave(const QString& wavePath, int width = 400, int height = 200, bool readData = true)
        : path(wavePath)
    {
        pane.Init(nullptr);
        pane.Layout(width, height);
        pane.Painter().SetAmplitudeLabels(false, 0);
        pane.Painter().SetShowTimeAxis(false);
        if (buffer->OpenForRead(path, true) == 0) buffer->Close();
        pane.AttachBuffer(buffer.get(), readData);
    }
};
