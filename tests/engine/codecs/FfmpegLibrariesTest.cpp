// tests/engine/codecs/FfmpegLibrariesTest.cpp — FFmpeg's libraries are loaded by the first
// operation that needs them, not at start; when one cannot be loaded or lacks a function, the
// operations that need it say which library and Debian package, and lose nothing.
// Each check runs in a fresh process, since a process loads the libraries once.
#include "engine/WaveBuffer.h"
#include "engine/codecs/FfmpegLibraries.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "tests/engine/codecs/CodecFixtures.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool FormatLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libavformat.so");
}

QString MakeTestWma(const QString& name)
{
    const QString source = MakeToneWave(name + "-src.wav", 44100, 2, 0.5);
    const QString wma = FormatTestPath(name + ".wma");
    if (source.isEmpty() || !FfmpegConvert(source, {"-c:a", "wmav2"}, wma)) return {};
    return wma;
}

// Whether a box shown holds every one of the words.
bool ShownWith(const MessageRecorder& boxes, std::initializer_list<QString> words)
{
    for (const QString& text : boxes.Texts()) {
        bool all = true;
        for (const QString& word : words) all = all && text.contains(word);
        if (all) return true;
    }
    return false;
}

}  // namespace

TEST(FfmpegLibraries, AreLoadedByTheFirstOperationThatNeedsThem)
{
    const QString wma = MakeTestWma("first-use");
    ASSERT_FALSE(wma.isEmpty());
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a copy of this one
    EXPECT_EXIT(
        {
            const bool before = FormatLibraryMapped();
            CWaveBuffer buffer(4096, 4096);
            const bool opened = buffer.OpenForRead(wma, true) == 0 && buffer.FileSource().IsWma();
            const bool after = FormatLibraryMapped();
            buffer.Close();
            std::fprintf(stderr, "mapped before %d, opened %d, mapped after %d\n", before, opened,
                         after);
            std::_Exit(!before && opened && after ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(FfmpegLibraries, AMissingLibraryOrFunctionFailsTheOperationWithItsPackage)
{
    const QString wma = MakeTestWma("missing");
    const QString video = MakeVideoFixture(VideoFixture::Avi);
    ASSERT_FALSE(wma.isEmpty());
    ASSERT_FALSE(video.isEmpty());
    const QByteArray wmaBytes = ReadFileBytes(wma);
    struct Case {
        const char* name;
        const char* library;  // loaded from soname instead
        const char* soname;
        QString said;  // the boxes name this and the package
        QString package;
    };
    const Case cases[] = {
        {"library missing", "avformat", "libavformat.so.0-missing",
         QStringLiteral("libavformat.so.0-missing"),
         QStringLiteral("libavformat%1").arg(LIBAVFORMAT_VERSION_MAJOR)},
        {"function missing", "swscale", "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
         QStringLiteral("has no function sws_freeContext"),
         QStringLiteral("libswscale%1").arg(LIBSWSCALE_VERSION_MAJOR)},
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString output = FormatTestPath(QStringLiteral("missing-%1.wav").arg(c.library));
        EXPECT_EXIT(
            {
                ff::SetSonameForTests(c.library, c.soname);
                MessageRecorder boxes;  // the fresh process has no test set up around it
                SetMessageBoxHandler(&boxes);
                CWaveBuffer buffer(4096, 4096);
                const bool refused = buffer.OpenForRead(wma, true) != 0 && !buffer.IsFileOpen();
                const bool wmaSaid = ShownWith(boxes, {c.said, c.package});
                boxes.Clear();
                QString chosen = output;
                const bool failed = codecs::ExtractVideoAudio(buffer, video, chosen, 0, -1) < 0 &&
                                    !QFileInfo::exists(chosen);
                const bool extractSaid = ShownWith(boxes, {c.said, c.package});
                std::fprintf(stderr, "refused %d, said %d; extraction failed %d, said %d\n",
                             refused, wmaSaid, failed, extractSaid);
                std::_Exit(refused && wmaSaid && failed && extractSaid ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
        EXPECT_EQ(ReadFileBytes(wma), wmaBytes);  // the file is untouched
    }
}
