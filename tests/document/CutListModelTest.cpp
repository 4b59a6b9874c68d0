// tests/document/CutListModelTest.cpp — random edits of every kind on the cut list and on a
// byte-vector model of the edited stream: after each edit the stream, every earlier level, a
// reopened session and the rendered file equal the model; with edits on peak-block edges the
// stream's peaks equal the rendered file's.
#include "CutListFixture.h"

#include "engine/PeakFileFormat.h"
#include "engine/TempNames.h"

#include <random>

namespace {

// Runs the same random edits on a cut list and on plain byte arrays, and compares the two after
// each step. The arrays are kept in a vector whose index is the edit level: entry 0 is the
// original recording, and each edit pushes a changed copy of the last entry. Positions are drawn
// from the list itself, so edits often meet at the edges earlier ones left. Lengths and positions
// are bytes in whole units of some frames; a unit of one peak block also turns on the peak
// comparison. Each session is saved, reopened and rendered before it is discarded.
constexpr int kFramesPerPeak = 204;

// clang-format off
const CutListFormat kModelFormats[] = {
    {"8-bit mono", 8, 1}, {"16-bit stereo", 16, 2}, {"24-bit mono", 24, 1},
    {"24-bit stereo", 24, 2},
};
// clang-format on

class CutListModel : public CutListTestBase {
protected:
    // Random frames; in block mode the last frame of every peak block is silent, so that the
    // one frame a peak block shares with the block before it never decides a peak.
    QByteArray Frames(const CutListFormat& f, int frames, bool blocks)
    {
        QByteArray out(frames * f.FrameBytes(), '\0');
        for (int i = 0; i < out.size(); ++i) out[i] = char(m_random() & 0xFF);
        if (blocks) {
            // Frames 203, 407 and so on are silenced, counted from the start of this data, which
            // matches the stream's blocks only while edits are whole blocks. Silence is 0x80 in
            // unsigned 8-bit samples and 0 in the wider signed ones.
            for (int frame = kFramesPerPeak - 1; frame < frames; frame += kFramesPerPeak)
                for (int b = 0; b < f.FrameBytes(); ++b)
                    out[frame * f.FrameBytes() + b] = char(f.bits == 8 ? 0x80 : 0);
        }
        return out;
    }
    QString EditFile(const CutListFormat& f, const QByteArray& data)
    {
        const QString path = MakeTempWaveName();
        // EXPECT, because a fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(WriteWave(path, f, data));
        return path;
    }
    // A frame position of the stream: 0, the end, a segment's edge or anywhere, in units.
    uint32_t Position(const CCutList& list, uint32_t unit)
    {
        const uint32_t total = uint32_t(list.GetLength());
        switch (m_random() % 4) {
            case 0:
                return 0;
            case 1:
                return total;
            case 2: {
                const auto& segments = list.Segments();
                if (segments.empty()) return 0;
                const CQueEdit& s = segments[m_random() % segments.size()];
                // Rounding down keeps the edit on a unit, so it never splits a frame, nor a peak
                // block in block mode.
                return (m_random() % 2 ? s.start : s.end) / unit * unit;
            }
            default:
                // The + 1 lets the end be drawn too: a stream of 12 units gives 0 to 12.
                return uint32_t(m_random() % (total / unit + 1)) * unit;
        }
    }
    // One random edit applied to both; false when the model stays as it is.
    void RandomEdit(CCutList& list, QByteArray& model, const CutListFormat& f, uint32_t unit,
                    bool blocks)
    {
        uint32_t a = Position(list, unit), b = Position(list, unit);
        // Equal positions are left as they are, so empty ranges are tried as well.
        if (a > b) std::swap(a, b);
        const int unitFrames = int(unit) / f.FrameBytes();
        const auto frames = [&](int units) { return Frames(f, units * unitFrames, blocks); };
        switch (m_random() % 5) {
            case 0:
                ASSERT_EQ(list.AddCutEdit(a, b), 0);
                model.remove(a, b - a);
                break;
            case 1: {
                // The file holds up to two units more than the range. With a range of 3 units and
                // a file of 5, the first 3 replace the range, the rest goes unused and the stream
                // keeps its length.
                const QByteArray data = frames(int((b - a) / unit) + int(m_random() % 3));
                ASSERT_EQ(list.AddPasteOverEdit(EditFile(f, data), a, b), 0);
                model.replace(a, b - a, data.left(b - a));
                break;
            }
            case 2: {
                const QByteArray data = frames(1 + int(m_random() % 4));
                ASSERT_EQ(list.AddInsertEdit(EditFile(f, data), a), 0);
                model.insert(a, data);
                break;
            }
            case 3: {
                const uint32_t offset = uint32_t(m_random() % 3) * unit;
                // The offset skips units at the start of the file, and one unit is left over at
                // its end. For a range of 3 units and an offset of 2 the file has 6 units, of
                // which 2 to 4 land in the stream.
                const QByteArray data = frames(int((offset + b - a) / unit) + 1);
                ASSERT_EQ(list.AddFilterEdit(EditFile(f, data), a, b, "Hum", offset), 0);
                model.replace(a, b - a, data.mid(offset, b - a));
                break;
            }
            default: {
                const uint32_t offset = uint32_t(m_random() % 2) * unit;
                // The new length is drawn apart from the old range, so the stream may grow, shrink
                // or, at length 0, lose the range altogether; a + length is the range's new end.
                const uint32_t length = uint32_t(m_random() % 5) * unit;
                const QByteArray data = frames(int((offset + length) / unit));
                ASSERT_EQ(
                    list.AddResizingEdit(EditFile(f, data), a, b, a + length, "Stretch", offset),
                    0);
                model.replace(a, b - a, data.mid(offset, length));
                break;
            }
        }
    }
    // The rendered wave's peaks, built when it is shown, are the stream's.
    void ExpectPeaksOfRender(CCutList& list, const QString& rendered)
    {
        list.CloseSourceFiles();
        // Must come before the peak file is read: a fresh render leaves only the header there, and
        // showing the wave builds the peaks.
        ShowWave(rendered);
        const QByteArray file = ReadFileBytes(CWaveUtils::PeakFileNameOf(rendered));
        ASSERT_GE(file.size(), peakfile::kHeaderBytes);
        const QByteArray values = file.mid(int(peakfile::kHeaderBytes));
        QByteArray stream(values.size(), '\0');
        if (!values.isEmpty()) {
            ASSERT_TRUE(list.SeekPeaks(0));
            list.ReadPeaks(stream.data(), int(stream.size()));
        }
        EXPECT_EQ(stream.toHex(), values.toHex());
    }
    void RunModel(const CutListFormat& f, uint32_t unitFrames, int steps)
    {
        SCOPED_TRACE(f.name);
        const bool blocks = unitFrames == kFramesPerPeak;
        // In bytes: 5 frames of 16-bit stereo make a unit of 20, and the recording of 12 units is
        // 240 bytes long.
        const uint32_t unit = unitFrames * uint32_t(f.FrameBytes());
        const QString recording = Path(QString("rec %1.wav").arg(f.name));
        const QByteArray original = Frames(f, int(unitFrames) * 12, blocks);
        ASSERT_TRUE(WriteWave(recording, f, original));
        auto list = std::make_unique<CCutList>();
        ASSERT_EQ(list->Open(recording, f.Wave(), uint32_t(original.size()), false), 0);
        std::vector<QByteArray> levels{original};
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(step);
            QByteArray model = levels.back();
            // An ASSERT inside RandomEdit only leaves that function; this wrapper ends the run
            // too, before a half-applied edit is compared.
            ASSERT_NO_FATAL_FAILURE(RandomEdit(*list, model, f, unit, blocks));
            levels.push_back(model);
            ASSERT_EQ(list->GetLength(), model.size());
            // The read size changes with the step, so reads split frames and segments at different
            // places.
            ASSERT_EQ(ReadStream(*list, 333 + step).toHex(), model.toHex());
        }
        for (int level = 0; level < int(levels.size()); ++level) {
            list->SelectEditLevel(level);
            EXPECT_EQ(ReadStream(*list).toHex(), levels[size_t(level)].toHex())
                << "level " << level;
        }
        // -1 selects the newest level. The level selected at closing is the one a reopened session
        // starts on, and the checks below expect the last.
        list->SelectEditLevel(-1);
        list->Reset(true);
        list = std::make_unique<CCutList>();
        ASSERT_EQ(list->Open(recording, f.Wave(), uint32_t(original.size()), false), 0);
        // One entry for the untouched recording and one for each edit: 24 edits give 25.
        EXPECT_EQ(list->History().size(), levels.size());
        EXPECT_EQ(ReadStream(*list).toHex(), levels.back().toHex());
        const QString rendered = Path(QString("out %1.wav").arg(f.name));
        ASSERT_TRUE(list->RenderToFile(rendered));
        EXPECT_EQ(DataBytes(rendered).toHex(), levels.back().toHex());
        EXPECT_EQ(DataBytes(recording), original);
        // Off block edges the rendered file groups frames into peaks differently from the stream,
        // so only block mode can compare them.
        if (blocks) ExpectPeaksOfRender(*list, rendered);
        list->Reset(false);
    }

    // The fixed seed and a new fixture for each test repeat the same edits on every run. The
    // formats of one test share the sequence, so an added draw changes all later edits.
    std::mt19937 m_random{20261215};
};

TEST_F(CutListModel, RandomEditsOfEveryKindMatchAByteModel)
{
    for (const CutListFormat& f : kModelFormats) RunModel(f, 5, 24);
}

TEST_F(CutListModel, EditsOnPeakBlockEdgesGiveTheRenderedFilesPeaks)
{
    for (const CutListFormat& f : kModelFormats) RunModel(f, kFramesPerPeak, 10);
}

TEST_F(CutListModel, AnEditOnAnEarlierLevelReplacesTheUndoneOnesAndTheLevelSurvivesReopening)
{
    for (const CutListFormat& f : kModelFormats) {
        SCOPED_TRACE(f.name);
        const uint32_t unit = 7 * uint32_t(f.FrameBytes());
        const QString recording = Path(QString("level %1.wav").arg(f.name));
        const QByteArray original = Frames(f, 7 * 12, false);
        ASSERT_TRUE(WriteWave(recording, f, original));
        auto list = std::make_unique<CCutList>();
        ASSERT_EQ(list->Open(recording, f.Wave(), uint32_t(original.size()), false), 0);
        std::vector<QByteArray> levels{original};
        for (int step = 0; step < 4; ++step) {
            QByteArray model = levels.back();
            ASSERT_NO_FATAL_FAILURE(RandomEdit(*list, model, f, unit, false));
            levels.push_back(model);
        }
        // Back to level 1 (as the History window does), and a cut there.
        list->SelectEditLevel(1);
        std::vector<QString> undoneFiles;
        // Collected before the cut, which drops these entries from the history. Entries 0 and 1,
        // the recording and the first edit, stay.
        for (size_t i = 2; i < list->History().size(); ++i)
            undoneFiles.push_back(list->History()[i].file);
        levels.resize(2);
        const uint32_t length = uint32_t(levels.back().size());
        // Two units starting a third of the way in: for 12 units, units 4 and 5 go. The min holds
        // the end inside a stream the first edit left shorter than two units.
        const uint32_t start = length / unit / 3 * unit, end = std::min(start + 2 * unit, length);
        ASSERT_EQ(list->AddCutEdit(start, end), 0);
        levels.push_back(QByteArray(levels.back()).remove(start, end - start));
        // The recording, the kept edit and the new cut, which becomes the current level 2.
        ASSERT_EQ(list->History().size(), 3u);
        EXPECT_EQ(list->GetEditIndex(), 2);
        EXPECT_EQ(ReadStream(*list).toHex(), levels.back().toHex());
        for (const QString& file : undoneFiles)
            EXPECT_FALSE(QFile::exists(file)) << file.toStdString();

        // Closed on level 1, reopened on level 1; the newest level is still there.
        list->SelectEditLevel(1);
        list->Reset(true);
        list = std::make_unique<CCutList>();
        ASSERT_EQ(list->Open(recording, f.Wave(), uint32_t(original.size()), false), 0);
        EXPECT_EQ(list->GetEditIndex(), 1);
        EXPECT_EQ(ReadStream(*list).toHex(), levels[1].toHex());
        list->SelectEditLevel(-1);
        EXPECT_EQ(ReadStream(*list).toHex(), levels.back().toHex());
        const QString rendered = Path(QString("level out %1.wav").arg(f.name));
        ASSERT_TRUE(list->RenderToFile(rendered));
        EXPECT_EQ(DataBytes(rendered).toHex(), levels.back().toHex());
        list->Reset(false);
    }
}

}  // namespace
