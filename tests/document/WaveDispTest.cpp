// tests/document/WaveDispTest.cpp — tests of the waveform pane's model without a window: the marker
// table and its bytes in the peak-file header, a corrupt header, a peak file that cannot take the
// markers, the zoom history, scrolling and the sliders, selections and zero crossings, the
// peak/sample threshold of the display values, conversions and texts; on generated waves.
#include "WaveDispFixture.h"

#include "engine/PeakFileFormat.h"
#include "platform/profile/Profile.h"
#include "tests/support/MessageRecorder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// The tests write small waves, bind a pane to them with PaneOnWave, call the pane and its parts
// directly and compare the getters with values worked out by hand. Positions are byte offsets into
// the wave data: two bytes a frame in the mono waves, four in the stereo ones. MonoSquareWave
// supplies known zero crossings. The marker tests also read the peak file from disk with
// ReadStoredTable, so the table in memory and the stored one are checked separately. Two tests, of
// the sliders and of the marked range, use a pane without a wave.
constexpr int kRate = 8000;

// Copies the bytes instead of casting the pointer, since the offset need not be aligned. The value
// is taken in the machine's own byte order, and the caller makes sure that four bytes are there.
int32_t Le32(const QByteArray& bytes, int offset)
{
    int32_t v = 0;
    std::memcpy(&v, bytes.constData() + offset, 4);
    return v;
}

// The marker table as the peak file's header stores it.
struct StoredTable {
    // Stays -1 when no complete header could be read, so a missing peak file is not mistaken for a
    // stored empty table, whose count is 0.
    int32_t count = -1;
    std::vector<std::pair<uint32_t, QByteArray>> markers;
};

// Parses the header without help from the pane, so an error in the pane's own reading cannot hide
// one in its writing.
StoredTable ReadStoredTable(const QString& wave)
{
    const QByteArray bytes = ReadAll(PeakNameOf(wave));
    StoredTable table;
    // ReadAll returns an empty array for a file it cannot open, so this covers a missing file as
    // well as a short one.
    if (bytes.size() < peakfile::kHeaderBytes) return table;
    EXPECT_EQ(0, std::memcmp(bytes.constData(), peakfile::kSignature, 16)) << "signature";
    table.count = Le32(bytes, int(peakfile::kCountOffset));
    // The count is kept as stored but the loop is held to 0..100, so a bad count shows up in the
    // comparison instead of reading past the array.
    for (int i = 0; i < std::clamp(table.count, 0, 100); ++i) {
        const int at = int(peakfile::kMarkerTableOffset) + i * peakfile::kMarkerRecordBytes;
        // A record is a four-byte position followed by the label; the QByteArray constructor stops
        // at the label's NUL, and at most 255 bytes are kept.
        table.markers.emplace_back(uint32_t(Le32(bytes, at)),
                                   QByteArray(bytes.constData() + at + 4).left(255));
    }
    return table;
}

// Ten frames of two bytes put a sign change at byte 20, 40, 60 and so on; the snap tests count on
// these positions.
QString MonoSquareWave(const QString& name, int frames)
{
    // +100 for ten frames, -100 for ten frames, and so on.
    return WriteWav(name,
                    MakeSamples(frames, 1, [](int i, int) { return (i / 10) % 2 ? -100 : 100; }), 1,
                    kRate);
}

// Labels are turned into UTF-8 bytes so that the result compares directly with the list in
// StoredTable.
std::vector<std::pair<uint32_t, QByteArray>> Markers(const CWaveDisp& pane)
{
    std::vector<std::pair<uint32_t, QByteArray>> out;
    for (int i = 0; i < pane.Markers().GetMarkerCount(); ++i)
        out.emplace_back(pane.Markers().GetMarkerPosition(i),
                         pane.Markers().GetMarkerLabel(i).toUtf8());
    return out;
}

using MarkerList = std::vector<std::pair<uint32_t, QByteArray>>;

}  // namespace

// Markers --------------------------------------------------------------------------------------

TEST(WaveDispMarkers, EditsKeepTheTableSortedAndWriteItIntoThePeakFileHeader)
{
    struct Case {
        const char* name;
        std::function<void(CMarkerSet&)> edit;
        // Holds for the pane's table and for the one in the file, in table order.
        MarkerList expected;
    };
    // clang-format off
    const Case cases[] = {
        {"labels skip a taken number",
         [](CMarkerSet& p) { p.AddMarker(100); p.AddMarker(200); p.AddMarker(300); p.DeleteMarker(0);
                            // After the delete, 02 and 03 are left. A number made from the count
                            // would be 03 again, which is taken, so the new marker gets 04.
                            p.AddMarker(400); },
         {{200, "02"}, {300, "03"}, {400, "04"}}},
        {"deleting the first keeps the second with its label",
         [](CMarkerSet& p) { p.AddMarker(100); p.AddMarker(200); EXPECT_TRUE(p.DeleteMarker(0)); },
         {{200, "02"}}},
        {"adding out of order sorts by position",
         [](CMarkerSet& p) { p.AddMarker(900); p.AddMarker(100); },
         {{100, "02"}, {900, "01"}}},
        {"moving a marker re-sorts the table",
         [](CMarkerSet& p) { p.AddMarker(100); p.AddMarker(200); EXPECT_TRUE(p.MoveMarker(0, 300)); },
         {{200, "02"}, {300, "01"}}},
        {"delete -1 empties the table",
         [](CMarkerSet& p) { p.AddMarker(100); p.AddMarker(200); EXPECT_TRUE(p.DeleteMarker(-1)); },
         {}},
        {"an index past the table is refused",
         [](CMarkerSet& p) { p.AddMarker(100); EXPECT_FALSE(p.DeleteMarker(1));
                            // In a table of one marker, index 1 is the first past the end; each
                            // refused call must leave the marker as it was.
                            EXPECT_FALSE(p.MoveMarker(1, 5)); EXPECT_FALSE(p.SetMarkerLabel(1, "x")); },
         {{100, "01"}}},
        {"renumbering follows table order",
         [](CMarkerSet& p) { p.AddMarker(900); p.AddMarker(100); p.RenumberMarkers(); },
         {{100, "01"}, {900, "02"}}},
        {"an empty label becomes the index",
         [](CMarkerSet& p) { p.AddMarker(100); p.AddMarker(200); p.SetMarkerLabel(1, ""); },
         {{100, "01"}, {200, "1"}}},
        {"markers on a cut's edges survive, later ones move back",
         [](CMarkerSet& p) { for (uint32_t at : {100u, 200u, 300u, 400u, 500u}) p.AddMarker(at);
                            // The cut takes out 200 bytes. 300 lies inside and goes, 200 and 400
                            // lie on the edges and stay; 400 moves back to 200 and 500 to 300, so
                            // two markers end up at one position.
                            p.RemoveMarkersInCut(200, 400); },
         {{100, "01"}, {200, "02"}, {200, "04"}, {300, "05"}}},
        {"removing the only marker by a cut stores an empty table",
         [](CMarkerSet& p) { p.AddMarker(300); p.RemoveMarkersInCut(200, 400); },
         {}},
        {"an insert moves only markers after its position",
         [](CMarkerSet& p) { p.AddMarker(100); p.AddMarker(200); p.ShiftMarkersAfter(100, 50); },
         {{100, "01"}, {250, "02"}}},
        {"clearing a range keeps its edges",
         [](CMarkerSet& p) { for (uint32_t at : {100u, 200u, 300u, 400u}) p.AddMarker(at);
                            // Unlike a cut this takes out no data: 200 and 300 go, and 400 keeps
                            // its position.
                            p.DeleteMarkersBetween(100, 400); },
         {{100, "01"}, {400, "04"}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneOnWave wave(MonoSquareWave(QStringLiteral("markers.wav"), 2000));
        ASSERT_TRUE(QFile::exists(PeakNameOf(wave.path))) << "attaching builds the peak file";
        c.edit(wave.pane.Markers());
        EXPECT_EQ(Markers(wave.pane), c.expected);
        const StoredTable stored = ReadStoredTable(wave.path);
        // The count is compared by itself because the list was read with a clamped count; -1 here
        // would mean that no header was found.
        EXPECT_EQ(stored.count, int32_t(c.expected.size()));
        EXPECT_EQ(stored.markers, c.expected);
        // Each case writes the same file name, and a peak file left behind could bring this case's
        // markers into the next one.
        QFile::remove(wave.path);
        QFile::remove(PeakNameOf(wave.path));
    }
    EXPECT_TRUE(TestMessages().Shown().empty());
}

TEST(WaveDispMarkers, TheTableHoldsAHundredAndComesBackWhenTheWaveIsBoundAgain)
{
    const QString path = MonoSquareWave(QStringLiteral("full.wav"), 2000);
    {
        // The first pane is gone before the second is bound, so the markers seen there can only
        // have come from disk.
        PaneOnWave wave(path);
        // Positions run from 0 to 1000 in tens; the last one, at 1000, is the one too many.
        for (uint32_t i = 0; i < 101; ++i) wave.pane.Markers().AddMarker(i * 10);
        EXPECT_EQ(wave.pane.Markers().GetMarkerCount(), 100) << "the 101st is not added";
        EXPECT_EQ(wave.pane.Markers().GetMarkerLabel(99), "100");
        // A long label is accepted and cut to 255 characters, not refused.
        EXPECT_TRUE(wave.pane.Markers().SetMarkerLabel(5, QString(300, QChar('x'))));
        EXPECT_EQ(wave.pane.Markers().GetMarkerLabel(5).size(), 255);
    }
    PaneOnWave again(path);
    EXPECT_EQ(again.pane.Markers().GetMarkerCount(), 100);
    EXPECT_EQ(again.pane.Markers().GetMarkerPosition(42), 420u);
    EXPECT_EQ(again.pane.Markers().GetMarkerLabel(5), QString(255, QChar('x')));
    // Reading past the table gives position 0 and an empty label, so callers can't tell position 0
    // from a bad index by this value alone.
    EXPECT_EQ(again.pane.Markers().GetMarkerPosition(100), 0u);
    EXPECT_EQ(again.pane.Markers().GetMarkerLabel(100), QString());
}

TEST(WaveDispMarkers, ACorruptHeaderNeverIndexesPastTheTable)
{
    struct Case {
        const char* name;
        int32_t count;
        // When false, all 256 bytes of the first label field stay filled, with no NUL to end the
        // text.
        bool terminate;
    };
    const Case cases[] = {
        {"count 5000", 5000, true}, {"negative count", -7, true}, {"unterminated label", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MonoSquareWave(QStringLiteral("corrupt.wav"), 2000);
        {
            // Attaching creates the peak file; the pane is destroyed before the test changes bytes
            // in it.
            PaneOnWave build(path);
        }
        QFile peak(PeakNameOf(path));
        ASSERT_TRUE(peak.open(QIODevice::ReadWrite));
        peak.seek(peakfile::kMarkerTableOffset);
        peak.write(QByteArray(4, '\0') + QByteArray(256, 'L'));  // marker 0: no NUL in its field
        if (c.terminate) {
            // Four bytes of position plus 255 lead to the last byte of the label field, so the
            // label becomes exactly 255 characters long.
            peak.seek(peakfile::kMarkerTableOffset + 4 + 255);
            peak.write(QByteArray(1, '\0'));
        }
        peak.seek(peakfile::kCountOffset);
        peak.write(reinterpret_cast<const char*>(&c.count), 4);
        // Closing writes out what is buffered, so the pane below reads the damaged header.
        peak.close();

        PaneOnWave wave(path);
        // Only the limits are checked: how many markers a damaged table yields is left open.
        EXPECT_GE(wave.pane.Markers().GetMarkerCount(), 0);
        EXPECT_LE(wave.pane.Markers().GetMarkerCount(), 100);
        for (int i = 0; i < wave.pane.Markers().GetMarkerCount(); ++i)
            EXPECT_LE(wave.pane.Markers().GetMarkerLabel(i).size(), 255);
        wave.pane.Markers().AddMarker(1000);  // writes the table back through the pane
        const StoredTable stored = ReadStoredTable(path);
        // At least one marker must be stored after the add, whatever the damaged count was, and
        // the count written back must be within the limits again.
        EXPECT_GE(stored.count, 1);
        EXPECT_LE(stored.count, 100);
        QFile::remove(path);
        QFile::remove(PeakNameOf(path));
    }
}

TEST(WaveDispMarkers, MarkersThatCannotBeSavedStayForTheSessionAndTheUserIsToldOnce)
{
    WriteProfileInt("Wavor", "DontUsePeakFile", 1);  // nothing may make the peak file again
    PaneOnWave wave(MonoSquareWave(QStringLiteral("nopeak.wav"), 2000));
    // Removing a file that does not exist does no harm, so this works whether or not attaching
    // made a peak file.
    QFile::remove(PeakNameOf(wave.path));
    // Drops messages from the set-up, so the count below covers the marker edits only.
    TestMessages().Clear();

    wave.pane.Markers().AddMarker(400);
    wave.pane.Markers().AddMarker(800);
    // This is the third save to fail, after the two adds, and still only one message may be shown.
    EXPECT_FALSE(wave.pane.Markers().SaveMarkers());
    EXPECT_TRUE(wave.pane.Markers().AreMarkersHeldInMemory());
    EXPECT_EQ(TestMessages().Shown().size(), 1u) << "told once, not for every edit";

    wave.pane.OnHScroll(CWaveDisp::kPageDown, 0);  // re-reads the visible range
    wave.pane.SetVisibleRange(0, 0);
    // With no file to load them from, the markers must outlive both changes of the visible range
    // above.
    EXPECT_EQ(Markers(wave.pane), (MarkerList{{400, "01"}, {800, "02"}}));
    EXPECT_FALSE(QFile::exists(PeakNameOf(wave.path)));
}

// Zoom -----------------------------------------------------------------------------------------

TEST(WaveDispZoom, SixLevelsComeBackAndTheSeventhOverwritesTheLast)
{
    PaneOnWave wave(MonoSquareWave(QStringLiteral("zoom.wav"), 80000));
    CWaveDisp& pane = wave.pane;
    const uint32_t length = pane.GetLength();
    std::vector<std::pair<uint32_t, uint32_t>> views;
    for (int i = 0; i < 7; ++i) {
        // Taken before the zoom, so views[i] is the view that zoom number i leaves.
        views.emplace_back(pane.GetVisibleStart(), pane.GetVisibleEnd());
        const uint32_t w = pane.GetVisibleEnd() - pane.GetVisibleStart();
        // Selects from a quarter to half of the view; dividing by 2 and multiplying again rounds
        // down to an even byte, a whole 16-bit sample. A view of 0..160000 selects 40000..80000,
        // and that view then selects 50000..60000.
        pane.SetSelectionStart(pane.GetVisibleStart() + w / 4 / 2 * 2);
        pane.SetSelectionEnd(pane.GetVisibleStart() + w / 2 / 2 * 2);
        pane.ZoomToSelection();
        // After the zoom the selection fills the view exactly.
        EXPECT_EQ(pane.GetSelStart(), pane.GetVisibleStart());
        EXPECT_EQ(pane.GetSelEnd(), pane.GetVisibleEnd());
    }
    EXPECT_EQ(pane.Zoom().GetZoomHistoryCount(), 6);
    // The history holds six views, so views[6], which the seventh zoom left, has no level of its
    // own and the first step back lands on views[5].
    pane.ZoomOut(false, 4);
    EXPECT_EQ(std::make_pair(pane.GetVisibleStart(), pane.GetVisibleEnd()), views[5])
        << "the sixth saved view, not the seventh";
    // Five more steps use up the other saved views and end at the first one.
    for (int level = 4; level >= 0; --level) pane.ZoomOut(false, 4);
    EXPECT_EQ(std::make_pair(pane.GetVisibleStart(), pane.GetVisibleEnd()), views[0]);
    EXPECT_EQ(pane.Zoom().GetZoomHistoryCount(), 0);

    // Moves the vertical zoom, the offset and the range off their defaults, so that the reset by
    // the factor -1 can be seen.
    pane.OnZoomSlider(CWaveDisp::kThumbPosition, 300);
    pane.OnOffsetSlider(CWaveDisp::kThumbPosition, 2000);
    pane.SetVisibleRange(1000, 2000);
    pane.ZoomOut(true, -1);
    EXPECT_EQ(pane.GetVisibleStart(), 0u);
    EXPECT_EQ(pane.GetVisibleEnd(), length);
    EXPECT_EQ(pane.GetVerticalZoom(), 100);
    EXPECT_EQ(pane.GetVerticalOffset(), 0);
}

TEST(WaveDispZoom, TooNarrowRangesAreNotZoomedFurther)
{
    PaneOnWave wave(MonoSquareWave(QStringLiteral("narrow.wav"), 8000));
    CWaveDisp& pane = wave.pane;
    pane.SetVisibleRange(1000, 1070);  // 70 bytes: 35 < 40 after halving
    pane.ZoomIn(2);
    EXPECT_EQ(pane.GetVisibleStart(), 1000u);
    EXPECT_EQ(pane.GetVisibleEnd(), 1070u);

    // Half of 80 bytes is 40, just enough. The centre is 1040, and 20 bytes to each side give
    // 1020..1060.
    pane.SetVisibleRange(1000, 1080);
    pane.ZoomIn(2);
    EXPECT_EQ(pane.GetVisibleStart(), 1020u);
    EXPECT_EQ(pane.GetVisibleEnd(), 1060u);

    // Reading would widen so short a range; a pane that reads no values keeps it.
    PaneOnWave bare(wave.path, 400, 200, false);
    bare.pane.SetVisibleRange(1000, 1018);  // 18 bytes: below 20
    // The selection itself is valid; the zoom is refused because the view is already below 20
    // bytes.
    bare.pane.SetSelectionStart(1004);
    bare.pane.SetSelectionEnd(1010);
    bare.pane.ZoomToSelection();
    EXPECT_EQ(bare.pane.GetVisibleStart(), 1000u);
    EXPECT_EQ(bare.pane.GetVisibleEnd(), 1018u);
    // A refused zoom must not save a view, or the next zoom out would seem to do nothing.
    EXPECT_EQ(bare.pane.Zoom().GetZoomHistoryCount(), 0);
}

TEST(WaveDispZoom, ZoomOutByAFactorWidensAroundTheCentreWithinTheFile)
{
    PaneOnWave wave(MonoSquareWave(QStringLiteral("widen.wav"), 8000));  // 16000 bytes
    CWaveDisp& pane = wave.pane;
    // The centre is 8500 and the width doubles from 1000 to 2000, which gives 7500..9500.
    pane.SetVisibleRange(8000, 9000);
    pane.ZoomOut(true, 2);
    EXPECT_EQ(pane.GetVisibleStart(), 7500u);
    EXPECT_EQ(pane.GetVisibleEnd(), 9500u);
    pane.SetVisibleRange(0, 1000);
    // Four times 1000 bytes around the centre 500 would start at -1500. The result is the whole
    // file, not a 4000-byte range moved to the right.
    pane.ZoomOut(true, 4);  // the start would fall below zero
    EXPECT_EQ(pane.GetVisibleStart(), 0u);
    EXPECT_EQ(pane.GetVisibleEnd(), 16000u);
}

// Scrolling ------------------------------------------------------------------------------------

TEST(WaveDispScroll, ScrollCodesMoveTheVisibleRangeWithinTheFile)
{
    struct Case {
        const char* name;
        uint32_t start, end;
        // pos matters in the thumb cases, on a scale of 0 to 10000: 5000 of 16000 bytes is byte
        // 8000.
        int code, pos;
        // A line moves a tenth of the view, here 400 bytes, and a page moves its full width. At
        // either end of the file the range stops but keeps its width, so a page right from 10000
        // gives 12000..16000.
        uint32_t wantStart, wantEnd;
    };
    // 16000 bytes of mono 16-bit data.
    // clang-format off
    const Case cases[] = {
        {"line right",              0,     4000,  CWaveDisp::kLineDown,      0,     400,   4400},
        {"line left at the start",  0,     4000,  CWaveDisp::kLineUp,        0,     0,     4000},
        {"line left",               1000,  5000,  CWaveDisp::kLineUp,        0,     600,   4600},
        {"page right",              2000,  6000,  CWaveDisp::kPageDown,      0,     6000,  10000},
        {"page right past the end", 10000, 14000, CWaveDisp::kPageDown,      0,     12000, 16000},
        {"page left past the start",2000,  6000,  CWaveDisp::kPageUp,        0,     0,     4000},
        {"thumb to the middle",     0,     4000,  CWaveDisp::kThumbPosition, 5000,  8000,  12000},
        {"thumb to the end",        0,     4000,  CWaveDisp::kThumbTrack,    10000, 12000, 16000},
        {"end of scroll ignored",   2000,  6000,  CWaveDisp::kEndScroll,     0,     2000,  6000},
    };
    // clang-format on
    PaneOnWave wave(MonoSquareWave(QStringLiteral("scroll.wav"), 8000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, so that no case starts from where the last one scrolled to.
        wave.pane.SetVisibleRange(c.start, c.end);
        wave.pane.OnHScroll(c.code, c.pos);
        EXPECT_EQ(wave.pane.GetVisibleStart(), c.wantStart);
        EXPECT_EQ(wave.pane.GetVisibleEnd(), c.wantEnd);
    }
}

TEST(WaveDispScroll, ScrollToPositionPagesOnlyWhenThePositionIsOutOfView)
{
    PaneOnWave wave(MonoSquareWave(QStringLiteral("follow.wav"), 8000));
    CWaveDisp& pane = wave.pane;
    pane.SetVisibleRange(2000, 4000);
    // 3000 is already in view, so nothing moves and the picture does not jump during playback.
    pane.ScrollToPosition(3000);
    EXPECT_EQ(pane.GetVisibleStart(), 2000u);
    // A position out of view becomes the new start, and the width of 2000 is kept.
    pane.ScrollToPosition(9000);
    EXPECT_EQ(pane.GetVisibleStart(), 9000u);
    EXPECT_EQ(pane.GetVisibleEnd(), 11000u);
    // Starting at 15000 the range would end at 17000, past the 16000 bytes of data, so it is moved
    // back to end with the file.
    pane.ScrollToPosition(15000);
    EXPECT_EQ(pane.GetVisibleStart(), 14000u);
    EXPECT_EQ(pane.GetVisibleEnd(), 16000u);
}

TEST(WaveDispScroll, SliderStepsStopAtTheirBounds)
{
    // The sliders change only the pane's own numbers, so no wave is needed.
    CWaveDisp pane;
    pane.Init(nullptr);
    // More steps than the way to the bound needs, so the test shows that the value stops there; up
    // makes the offset smaller.
    for (int i = 0; i < 40; ++i) pane.OnOffsetSlider(CWaveDisp::kLineUp, 0);
    EXPECT_EQ(pane.GetVerticalOffset(), -32000);
    for (int i = 0; i < 70; ++i) pane.OnOffsetSlider(CWaveDisp::kPageDown, 0);
    EXPECT_EQ(pane.GetVerticalOffset(), 32000);
    for (int i = 0; i < 120; ++i) pane.OnZoomSlider(CWaveDisp::kLineUp, 0);
    // The lower bound is 1, not 0, which would flatten the waveform to nothing.
    EXPECT_EQ(pane.GetVerticalZoom(), 1);
    pane.OnZoomSlider(CWaveDisp::kThumbTrack, 995);
    for (int i = 0; i < 10; ++i) pane.OnZoomSlider(CWaveDisp::kLineDown, 0);
    EXPECT_EQ(pane.GetVerticalZoom(), 1000);
}

// Selection -------------------------------------------------------------------------------------

TEST(WaveDispSelection, MillisecondSelectionsStayInsideTheData)
{
    PaneOnWave wave(MonoSquareWave(QStringLiteral("ms.wav"), 8000));  // 1 s, 16000 bytes
    CWaveDisp& pane = wave.pane;
    // Zero for both ends means all of the data, not an empty selection.
    pane.SetSelectionMs(0, 0);
    EXPECT_EQ(pane.GetSelStart(), 0u);
    EXPECT_EQ(pane.GetSelEnd(), 16000u);
    // A millisecond is 16 bytes, 8 frames of two bytes, so 250 becomes 4000 and 500 becomes 8000;
    // the second value is an end, not a length.
    pane.SetSelectionMs(250, 500);
    EXPECT_EQ(pane.GetSelStart(), 4000u);
    EXPECT_EQ(pane.GetSelEnd(), 8000u);
    pane.SetSelectionMs(250, 5000);
    EXPECT_EQ(pane.GetSelEnd(), 16000u);
    // 100 ms are 1600 bytes, counted back from 16000.
    pane.SelectLastMs(100);
    EXPECT_EQ(pane.GetSelStart(), 14400u);
    EXPECT_EQ(pane.GetSelEnd(), 16000u);
    pane.SelectLastMs(5000);  // longer than the data: all of it, no wrap
    EXPECT_EQ(pane.GetSelStart(), 0u);
    EXPECT_EQ(pane.GetSelEnd(), 16000u);
    // A start past the data is held at its length.
    pane.SetSelectionStart(20000);
    EXPECT_EQ(pane.GetSelStart(), 16000u);
}

TEST(WaveDispSelection, BetweenMarkersFindsTheNeighboursOfAPosition)
{
    PaneOnWave wave(MonoSquareWave(QStringLiteral("between.wav"), 8000));
    CWaveDisp& pane = wave.pane;
    EXPECT_FALSE(pane.SelectBetweenMarkers(100)) << "no markers";
    for (uint32_t at : {1000u, 3000u, 6000u}) pane.Markers().AddMarker(at);
    struct Case {
        uint32_t pos, start, end;
    };
    // Before the first marker the range begins at 0, and after the last it ends with the data. A
    // position on a marker counts as belonging to the range that ends there, so 3000 selects
    // 1000..3000.
    for (const Case& c : {Case{2000, 1000, 3000}, Case{500, 0, 1000}, Case{7000, 6000, 16000},
                          Case{3000, 1000, 3000}}) {
        SCOPED_TRACE(c.pos);
        EXPECT_TRUE(pane.SelectBetweenMarkers(c.pos));
        EXPECT_EQ(pane.GetSelStart(), c.start);
        EXPECT_EQ(pane.GetSelEnd(), c.end);
    }
}

// A position already on a crossing moves on to the next one: 60 becomes 80 and 100 becomes 120.
// From 7990 no crossing follows before the data ends, so the search turns back and finds 7980. Odd
// positions are first rounded down to a whole sample, 61 to 60.
TEST(WaveDispSelection, SnapMovesBothEndsToTheNextZeroCrossing)
{
    // Crossings every ten frames: +100 on frames 0..9, -100 on 10..19, ...
    PaneOnWave wave(MonoSquareWave(QStringLiteral("snap.wav"), 4000));  // 8000 bytes
    CWaveDisp& pane = wave.pane;
    struct Case {
        const char* name;
        uint32_t start, end, wantStart, wantEnd;
    };
    // clang-format off
    const Case cases[] = {
        {"forward from both ends",            4,    60,   20,   80},
        {"odd byte positions are aligned",    5,    61,   20,   80},
        {"end near the data end searches back", 4,  7990, 20,   7980},
        {"end at the data end",               100,  8000, 120,  7980},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pane.SetSelectionStart(c.start);
        pane.SetSelectionEnd(c.end);
        pane.SnapSelectionToZeroCrossings();
        EXPECT_EQ(pane.GetSelStart(), c.wantStart);
        EXPECT_EQ(pane.GetSelEnd(), c.wantEnd);
    }
    // Snapping reads the wave, but the document's buffer must be left closed as it was.
    EXPECT_FALSE(wave.buffer->IsFileOpen());
}

TEST(WaveDispSelection, SnapOnAShortFileNeverWrapsBelowZero)
{
    PaneOnWave wave(MonoSquareWave(QStringLiteral("short.wav"), 30));  // 60 bytes
    CWaveDisp& pane = wave.pane;
    pane.SetSelectionStart(0);
    pane.SetSelectionEnd(10);
    pane.SnapSelectionToZeroCrossings();
    EXPECT_LE(pane.GetSelStart(), pane.GetSelEnd());
    // Positions are unsigned, so a search that went below zero would come out as a huge number and
    // fail here.
    EXPECT_LE(pane.GetSelEnd(), 60u);
    EXPECT_EQ(pane.GetSelStart(), 20u);
}

// Display values ----------------------------------------------------------------------------------

TEST(WaveDispData, FromExactly204x2048FramesTheValuesComeFromThePeakFile)
{
    // A constant wave of 100 whose peak file is then marked with 1234: which source the
    // values came from shows in their size.
    const int frames = 204 * 2048 + 500;
    const QString path = WriteWav(QStringLiteral("threshold.wav"),
                                  MakeSamples(frames, 1, [](int, int) { return 100; }), 1, kRate);
    // Attaching builds the peak file, which the lines below then overwrite behind the pane's back.
    PaneOnWave wave(path);
    QFile peak(PeakNameOf(path));
    ASSERT_TRUE(peak.open(QIODevice::ReadWrite));
    // Only the peak values after the header are replaced, so the file still passes as a valid peak
    // file.
    const qint64 peakBytes = peak.size() - peakfile::kHeaderBytes;
    QByteArray marked;
    for (qint64 i = 0; i < peakBytes / 2; ++i) marked.append("\xD2\x04", 2);  // 1234
    peak.seek(peakfile::kHeaderBytes);
    peak.write(marked);
    peak.close();

    struct Case {
        const char* name;
        uint32_t frames;
        int16_t want;
        // True when the values are fewer than the samples, whichever source they were reduced
        // from.
        bool reduced;
    };
    // One frame below the limit the samples themselves are read and reduced, so the flag is true
    // in both of the first two cases and only the value 1234 or 100 tells the source. A thousand
    // frames are shown without reduction.
    const Case cases[] = {{"exactly at the threshold", 204 * 2048, 1234, true},
                          {"one frame fewer", 204 * 2048 - 1, 100, true},
                          {"a short range", 1000, 100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wave.pane.SetVisibleRange(0, c.frames * 2);
        const auto& values = wave.pane.Values().DisplayValues();
        EXPECT_EQ(*std::max_element(values.begin(), values.end()), c.want);
        EXPECT_EQ(wave.pane.Values().AreValuesReduced(), c.reduced);
    }
    WriteProfileInt("Wavor", "DontUsePeakFile", 1);
    wave.pane.SetVisibleRange(0, 0);
    const auto& values = wave.pane.Values().DisplayValues();
    // The peak file still holds 1234, so a maximum of 100 means the samples were read.
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 100) << "samples always";
}

TEST(WaveDispData, AVeryShortRangeIsReadAsSixteenSamplesPerChannel)
{
    // Left holds the frame number and right its negative, so each value tells which frame and
    // channel it came from.
    const QString path =
        WriteWav(QStringLiteral("tiny.wav"),
                 MakeSamples(100, 2, [](int i, int c) { return c ? -i : i; }), 2, kRate);
    PaneOnWave wave(path);
    // Byte 40 is frame 10 at four bytes a frame. The two frames are widened to 16, which makes 32
    // interleaved values; value 30 is the left one of frame 10 + 15 = 25.
    wave.pane.SetVisibleRange(40, 48);  // two frames
    EXPECT_FALSE(wave.pane.Values().AreValuesReduced());
    EXPECT_EQ(wave.pane.Values().GetValueCount(), 32);
    const auto& values = wave.pane.Values().DisplayValues();
    EXPECT_EQ(values[0], 10);   // frame 10, left
    EXPECT_EQ(values[1], -10);  // frame 10, right
    EXPECT_EQ(values[30], 25);
}

// Conversions and texts
// -----------------------------------------------------------------------------

TEST(WaveDispText, PositionsAndLengthsInBothTimeFormats)
{
    const QString path = WriteWav(QStringLiteral("text.wav"),
                                  MakeSamples(8000, 2, [](int, int) { return 0; }), 2, kRate);
    PaneOnWave wave(path);
    CWaveDisp& pane = wave.pane;
    const uint32_t perSecond = 8000 * 4;
    struct Case {
        // Hours are shown only once there is one, and they wrap after a day, so 25 hours read
        // 01:00:00.0000. The highest 32-bit value stands for no position and gives dashes. Format
        // 0 counts frames: two seconds are 16000, and 8 more bytes are two more frames.
        uint32_t pos;
        int format;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {perSecond * 61 + perSecond / 2, 1, "01:01.5000"},
        {perSecond * 3661,               1, "01:01:01.0000"},
        {perSecond * (25 * 3600),        1, "01:00:00.0000"},
        {0xFFFFFFFFu,                    1, "--:--:--:--"},
        {perSecond * 2 + 8,              0, "16002"},
    };
    // clang-format on
    for (const Case& c : cases) {
        pane.Text().SetTimeFormat(c.format);
        EXPECT_EQ(pane.Text().FormatPosition(c.pos), c.text) << c.pos;
    }
    pane.Text().SetTimeFormat(1);
    pane.SetSelectionStart(0);
    // Half a second is 16000 bytes, or 4000 frames of four bytes.
    pane.SetSelectionEnd(perSecond / 2);
    EXPECT_EQ(pane.Text().FormatSelectionLength(), " 500.0ms");
    pane.Text().SetTimeFormat(0);
    EXPECT_EQ(pane.Text().FormatSelectionLength(), "4000");
    EXPECT_EQ(pane.Text().FormatBitsText(), "16 Bits");
}

TEST(WaveDispText, AmplitudeLabelsInSamplesDecibelsAndPercent)
{
    PaneOnWave wave(MonoSquareWave(QStringLiteral("amp.wav"), 100));
    CWaveDisp& pane = wave.pane;
    const int centre = 2000;
    struct Case {
        // half is the distance in pixels from the centre line to full scale, so the amplitude is
        // (centre - y) / half. Half of full scale is 20 * log10(0.5), about -6.0 dB, and the
        // centre line has no finite value. In format 0, one pixel of 100 is 83886 of the 24-bit
        // range, and shifted right by 8 it gives 327 above the centre and -328 below.
        int format, y, half;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {1, centre,        100,  "Inf "},
        {1, centre - 100,  100,  "  0.0 "},
        {1, centre - 999,  1000, " 0.0 "},   // just below full scale: never " -0.0 "
        {1, centre - 50,   100,  " -6.0 "},
        {2, centre - 50,   100,  "50% "},
        {0, centre - 100,  100,  "32k "},    // 16-bit file: the 24-bit value >> 8
        {0, centre - 5,    100,  "  1.6k "},
        {0, centre - 1,    100,  "327 "},
        {0, centre + 1,    100,  "-328 "},  // arithmetic shift: rounds down
    };
    // clang-format on
    for (const Case& c : cases) {
        // The format is the pane's state, so it has to be set before each text is asked for.
        pane.Painter().SetAmplitudeLabels(true, c.format);
        EXPECT_EQ(pane.Painter().FormatAmplitude(c.y, centre, c.half), c.text)
            << c.format << " " << c.y;
    }
}

TEST(WaveDispText, NeighbouringAmplitudeLabelsNeverReadTheSame)
{
    PaneOnWave wave(MonoSquareWave(QStringLiteral("steps.wav"), 100));
    CWaveDisp& pane = wave.pane;
    pane.Painter().SetAmplitudeLabels(true, 0);
    const int centre = 3000, half = 2000;  // a printed pane: thousands of device units tall
    // Asks for 40 labels between the centre and full scale and gets back the number that can be
    // told apart.
    const int steps = pane.Painter().AmplitudeLabelSteps(centre, half, 40);
    // The loop divides by steps, so zero must stop the test here.
    ASSERT_GE(steps, 1);
    EXPECT_LT(steps, 40);  // forty steps of 819 round neighbours to one "29k"
    // Compares each label with the one below it, from the centre line up to full scale.
    for (int k = 1; k <= steps; ++k)
        EXPECT_NE(pane.Painter().FormatAmplitude(centre - k * half / steps, centre, half),
                  pane.Painter().FormatAmplitude(centre - (k - 1) * half / steps, centre, half))
            << k << " of " << steps;
    EXPECT_EQ(pane.Painter().AmplitudeLabelSteps(centre, half, 4), 4);  // few labels stay as asked
}

TEST(WaveDispConversions, PixelsAndPositionsMapWithinThePlot)
{
    PaneOnWave wave(MonoSquareWave(QStringLiteral("pixels.wav"), 8000), 404, 100);  // plot 2..402
    CWaveDisp& pane = wave.pane;
    // 4000 bytes across 400 pixels are 10 bytes a pixel, so x 202, 200 pixels into the plot, is
    // 4000 + 2000 = 6000.
    pane.SetVisibleRange(4000, 8000);
    EXPECT_EQ(pane.XToPosition(0), 4000u) << "left of the plot";
    EXPECT_EQ(pane.XToPosition(202), 6000u);
    EXPECT_EQ(pane.XToPosition(500), 8000u) << "right of the plot";
    // Positions out of view land on the nearest plot edge, so a result of 402 or 2 does not prove
    // that the position is visible.
    EXPECT_EQ(pane.PositionToX(9000), 402) << "past the visible end";
    EXPECT_EQ(pane.PositionToX(100), 2);
    EXPECT_EQ(pane.PositionToX(6000), 202);
    EXPECT_EQ(pane.Format().MsToBytes(500), 8000u);
    EXPECT_DOUBLE_EQ(pane.Format().BytesToSeconds(16000), 1.0);
    // A click sets the click position and the play cursor together.
    pane.Cursor().ClickAt(202);
    EXPECT_EQ(pane.Cursor().GetClickPosition(), 6000u);
    EXPECT_EQ(pane.Cursor().GetPlayCursor(), 6000);

    pane.Painter().SetAmplitudeLabels(true, 0);  // the label column narrows the plot
    const int labels = pane.Painter().GetLabelWidth();
    // With a width of 0 the checks below would only repeat the ones made without labels.
    ASSERT_GT(labels, 0);
    // The label column counts as left of the plot, so its last pixel still gives the visible
    // start; the right edge stays at 402.
    EXPECT_EQ(pane.XToPosition(2 + labels - 1), 4000u) << "inside the label column";
    EXPECT_EQ(pane.PositionToX(4000), 2 + labels);
    EXPECT_EQ(pane.PositionToX(8000), 402);
}

// The start may never lie after the end. Setting the start to 500 lifts the end to 500, and
// setting the end to 200 pulls the start down to 200.
TEST(WaveDispMarkedRange, EachEndPullsTheOtherAlong)
{
    CWaveDisp pane;
    pane.Cursor().SetMarkedStart(500);
    EXPECT_EQ(pane.Cursor().GetMarkedEnd(), 500u);
    pane.Cursor().SetMarkedEnd(900);
    pane.Cursor().SetMarkedEnd(200);
    EXPECT_EQ(pane.Cursor().GetMarkedStart(), 200u);
    EXPECT_EQ(pane.Cursor().GetMarkedEnd(), 200u);
}

TEST(WaveDispData, ReadingForTheDisplayLeavesTheDocumentsBufferAlone)
{
    // A playback reads the document's buffer on a device thread: the pane must neither close
    // nor move it.
    PaneOnWave wave(MonoSquareWave(QStringLiteral("shared.wav"), 8000));
    // Holds the buffer open as a playback would, at a position that no pane operation here asks
    // for.
    ASSERT_EQ(wave.buffer->OpenForRead(wave.path, true), 0);
    ASSERT_GE(wave.buffer->Seek(1234, 0), 0);
    // Changing the view and snapping both need wave data, so each of them would disturb the buffer
    // if the pane read through it.
    wave.pane.SetVisibleRange(2000, 6000);
    wave.pane.SetSelectionStart(100);
    wave.pane.SetSelectionEnd(3000);
    wave.pane.SnapSelectionToZeroCrossings();
    EXPECT_TRUE(wave.buffer->IsFileOpen());
    EXPECT_EQ(wave.buffer->GetPosition(), 1234);
    // The start moved from 100 to the next crossing and the values reach 100, which proves that
    // the pane did read the wave by other means.
    EXPECT_EQ(wave.pane.GetSelStart(), 120u);
    const auto& values = wave.pane.Values().DisplayValues();
    EXPECT_EQ(*std::max_element(values.begin(), values.end()), 100);
    wave.buffer->Close();
}
