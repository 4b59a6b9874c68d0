// tests/document/CutListFixture.h — what the fast-edit cut-list tests share: a test folder
// with the program's temp folder inside it, waves written from bytes, the edited stream read
// back whole, and a wave shown as the display shows it.
#pragma once
#include "tests/support/FileHelpers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include "document/CutList.h"
#include "engine/PeakFile.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

struct CutListFormat {
    const char* name;
    int bits;
    int channels;
    int FrameBytes() const { return (bits + 7) / 8 * channels; }
    WAVEFORMATEX Wave() const
    {
        WAVEFORMATEX f;
        f.wFormatTag = 1;
        f.nChannels = uint16_t(channels);
        f.nSamplesPerSec = 8000;
        f.nBlockAlign = uint16_t(FrameBytes());
        f.nAvgBytesPerSec = 8000u * f.nBlockAlign;
        f.wBitsPerSample = uint16_t(bits);
        return f;
    }
};

class CutListTestBase : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedTemp = settings::kTempPath.Read();
        settings::kTempPath.Write(TestFolder() + "/tmp");
        QDir().mkpath(TempFolder());
    }
    void TearDown() override { settings::kTempPath.Write(m_savedTemp); }

    static QString Path(const QString& name) { return TestFolder() + "/" + name; }
    static bool WriteWave(const QString& path, const CutListFormat& f, const QByteArray& data)
    {
        return WavBuilder()
            .Format(1, uint16_t(f.channels), 8000, uint16_t(f.bits))
            .Data(data)
            .WriteTo(path);
    }
    // The whole edited stream, read from the start in pieces of an odd size.
    static QByteArray ReadStream(CCutList& list, int piece = 1000)
    {
        QByteArray out;
        list.Seek(0, 0);
        QByteArray buffer(piece, '\0');
        for (;;) {
            const int64_t got = list.Read(buffer.data(), piece);
            if (got <= 0) break;
            out.append(buffer.constData(), qsizetype(got));
        }
        return out;
    }

    // What the display does when it shows a wave: its read of the peaks rebuilds a stale peak
    // file from the wave, keeping the markers the old file holds.
    static void ShowWave(const QString& wave)
    {
        CWaveBuffer buffer(4096, 4096);
        ASSERT_EQ(buffer.OpenForRead(wave, true), 0);
        std::vector<int16_t> values(64);
        int count = int(values.size());
        uint32_t start = 0, end = 0;
        EXPECT_EQ(CPeakFile().ReadDisplayPeaks(&buffer, values.data(), &count, &start, &end,
                                               nullptr, nullptr),
                  1);
        buffer.Close();
    }

private:
    QString m_savedTemp;
};
