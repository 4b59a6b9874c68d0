// tests/document/FastEditWrappersTest.cpp — the sample buffer's fast-edit wrappers, in and out of
// fast edit, with the result sense each keeps: InsertFile true = done; AppendSegment,
// AddFilterEdit, AddResizingEdit true = failed.
#include "CutListFixture.h"

#include "engine/WaveBuffer.h"

#include <QFile>

#include <functional>

namespace {

// Two bytes a frame, so the 2000-byte recording holds 1000 frames; the offsets and lengths in the
// cases below are bytes.
const CutListFormat kWrapperFormat{"16-bit mono", 16, 1};

// Keeps the recording outside the temp folder and the waves to be edited in inside it, as a
// session takes over only waves from there.
class FastEditWrappers : public CutListTestBase {
protected:
    // The recording and the edits' waves afresh: a session that ends deletes the waves it
    // took from the temp folder.
    void WriteFiles()
    {
        m_recording = Path("rec.wav");
        ASSERT_TRUE(WriteWave(m_recording, kWrapperFormat, QByteArray(2000, 'r')));
        m_good = TempFolder() + "/good.wav";
        ASSERT_TRUE(WriteWave(m_good, kWrapperFormat, QByteArray(600, 'g')));
        m_stereo = TempFolder() + "/stereo.wav";
        // Same sample size as the recording but two channels, so a fast-edit insert of it has to
        // be refused.
        ASSERT_TRUE(
            WavBuilder().Format(1, 2, 8000, 16).Data(QByteArray(600, 's')).WriteTo(m_stereo));
    }
    QString m_recording, m_good, m_stereo;
};

// One wrapper call and its raw result. Because the wrappers disagree on what true means, expected
// has to be read together with the wrapper called: true is success for InsertFile and failure for
// the other three.
struct WrapperCase {
    const char* name;
    bool fastEdit;
    std::function<bool(CWaveBuffer&, const QString& good, const QString& bad)> call;
    bool expected;
    // In bytes, from a recording of 2000: inserting 600 gives 2600, putting 600 in place of 1000
    // gives 1600, and a paste over or filter replaces as much as it brings. A failed call leaves
    // 2000, and so do the last three wrappers outside fast edit, where only InsertFile changes the
    // file.
    int64_t length;  // of the stream afterwards (fast edit) or of the file (not)
};

TEST_F(FastEditWrappers, EachWrapperKeepsItsResultSense)
{
    // Never written, so a wrapper given this path fails on opening it.
    const QString missing = Path("missing.wav");
    // clang-format off
    const WrapperCase cases[] = {
        {"insert done",              true,  [](CWaveBuffer& b, auto& g, auto&) { return b.Edits().InsertFile(g, 1000); }, true, 2600},
        {"insert of another format", true,  [](CWaveBuffer& b, auto&, auto& x) { return b.Edits().InsertFile(x, 1000); }, false, 2000},
        {"insert into the file",     false, [](CWaveBuffer& b, auto& g, auto&) { return b.Edits().InsertFile(g, 1000); }, true, 2600},
        {"paste over done",          true,  [](CWaveBuffer& b, auto& g, auto&) { return b.Edits().AppendSegment(g, 0, 600); }, false, 2000},
        {"paste over failed",        true,  [&](CWaveBuffer& b, auto&, auto&) { return b.Edits().AppendSegment(missing, 0, 600); }, true, 2000},
        {"paste over, not fast",     false, [](CWaveBuffer& b, auto& g, auto&) { return b.Edits().AppendSegment(g, 0, 600); }, false, 2000},
        {"filter done",              true,  [](CWaveBuffer& b, auto& g, auto&) { return b.Edits().AddFilterEdit(g, 0, 400, "Hum", 200); }, false, 2000},
        {"filter failed",            true,  [&](CWaveBuffer& b, auto&, auto&) { return b.Edits().AddFilterEdit(missing, 0, 400, "Hum", 0); }, true, 2000},
        {"filter, not fast",         false, [](CWaveBuffer& b, auto& g, auto&) { return b.Edits().AddFilterEdit(g, 0, 400, "Hum", 0); }, false, 2000},
        {"resizing done",            true,  [](CWaveBuffer& b, auto& g, auto&) { return b.Edits().AddResizingEdit(g, 0, 1000, "Stretch", 0); }, false, 1600},
        {"resizing failed",          true,  [&](CWaveBuffer& b, auto&, auto&) { return b.Edits().AddResizingEdit(missing, 0, 1000, "Stretch", 0); }, true, 2000},
        {"resizing, not fast",       false, [](CWaveBuffer& b, auto& g, auto&) { return b.Edits().AddResizingEdit(g, 0, 1000, "Stretch", 0); }, false, 2000},
    };
    // clang-format on
    for (const WrapperCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fatal failure inside the helper only leaves the helper; the macro ends the test too.
        // The in-place insert also lengthens the recording, so the next case needs it written
        // again.
        ASSERT_NO_FATAL_FAILURE(WriteFiles());
        // A session left by the case before must not bring its edits into this one.
        QFile::remove(Path("rec.ses"));
        // Declared ahead of the buffer, so it outlives the buffer that holds its address.
        CCutList list;
        CWaveBuffer buffer(4096, 4096);
        buffer.Edits().SetCutList(&list);
        buffer.Edits().SetFastEdit(c.fastEdit);
        ASSERT_EQ(buffer.OpenForRead(m_recording, false), 0);
        buffer.Close();
        EXPECT_EQ(c.call(buffer, m_good, m_stereo), c.expected);
        // Index 0 is the entry made by opening, so the index is one less than the history's size;
        // outside fast edit it is -1.
        EXPECT_EQ(buffer.Edits().GetEditIndex(), c.fastEdit ? int(list.History().size()) - 1 : -1);
        // Opened again because the length is to be that of the stream or file after the call.
        ASSERT_EQ(buffer.OpenForRead(m_recording, false), 0);
        EXPECT_EQ(buffer.GetDataLength(), uint32_t(c.length));
        buffer.Close();
        buffer.Edits().ResetCutList(false);
    }
}

// The buffer is never opened, so the scaling uses the rate it starts with. Half of 1000001 is
// 500000.5, and the expected 500000 shows the fraction dropped, not rounded up.
TEST_F(FastEditWrappers, MarkerPositionsScaleByTheByteRates)
{
    CWaveBuffer buffer(4096, 4096);
    WAVEFORMATEX half;
    half.nAvgBytesPerSec = 88200;
    WAVEMARKER markers[2];
    markers[0].position = 1000001;
    markers[1].position = 0;
    buffer.Edits().ScaleMarkerPositions(markers, 2, half);
    EXPECT_EQ(markers[0].position, 500000);
    EXPECT_EQ(markers[1].position, 0);
}

// Attaching a list is not enough: without SetFastEdit the index stays -1, and resetting or
// rendering the list returns false.
TEST_F(FastEditWrappers, OutsideFastEditTheListingIsSwitchedOff)
{
    CCutList list;
    CWaveBuffer buffer(4096, 4096);
    buffer.Edits().SetCutList(&list);
    EXPECT_EQ(buffer.Edits().GetEditIndex(), -1);
    EXPECT_FALSE(buffer.Edits().ResetCutList(true));
    buffer.Edits().ShowEditHistory(true);  // must not list: nothing open, nothing shown
    EXPECT_FALSE(buffer.Edits().RenderCutList(Path("x.wav")));
}

}  // namespace
