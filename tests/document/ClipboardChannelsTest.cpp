// tests/document/ClipboardChannelsTest.cpp — copying one channel of a stereo recording and pasting
// between mono and stereo: the clipboard wave holds the chosen channel; a mono wave goes into both
// channels of a stereo file, a stereo wave into a mono file as its mean or the channel a switch
// picks. The result is compared sample-exactly with a reference insert; the converted copy is not
// left behind.
#include "EditFixture.h"
#include "document/DocumentCommandIds.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray Bytes16(const std::vector<int32_t>& samples)
{
    QByteArray out;
    for (int32_t s : samples) {
        const uint16_t v = qToLittleEndian(uint16_t(int16_t(s)));
        out.append(reinterpret_cast<const char*>(&v), 2);
    }
    return out;
}

struct ChannelCase {
    const char* name;
    int from, to;                // channels of the copied file and of the pasted-into file
    bool copyLeft, copyRight;    // switches while copying
    bool pasteLeft, pasteRight;  // switches while pasting
    // The frames pasted, from the copied file's frames (interleaved samples).
    std::function<std::vector<int32_t>(const std::vector<int32_t>&)> expected;
};

std::vector<int32_t> Channel(const std::vector<int32_t>& stereo, int c)
{
    std::vector<int32_t> out;
    for (size_t i = size_t(c); i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

// clang-format off
const ChannelCase kClipboardChannelsCases[] = {
    {"left of stereo into mono",  2, 1, true,  false, false, false,
     [](const auto& s) { return Channel(s, 0); }},
    {"right of stereo into mono", 2, 1, false, true,  false, false,
     [](const auto& s) { return Channel(s, 1); }},
    {"mono into stereo",          1, 2, false, false, false, false,
     [](const auto& m) { std::vector<int32_t> o; for (int32_t v : m) o.insert(o.end(), {v, v}); return o; }},
    {"stereo into mono: mean",    2, 1, false, false, false, false,
     [](const auto& s) { std::vector<int32_t> o;
                         for (size_t i = 0; i + 1 < s.size(); i += 2) o.push_back((s[i] + s[i + 1]) / 2);
                         return o; }},
    {"stereo into mono: right",   2, 1, false, false, false, true,
     [](const auto& s) { return Channel(s, 1); }},
};
// clang-format on

}  // namespace

TEST(ClipboardChannels, PastesAcrossChannelCountsMatchTheReference)
{
    for (const ChannelCase& c : kClipboardChannelsCases) {
        SCOPED_TRACE(c.name);
        EditProgram program;
        const WaveKind& fromKind = c.from == 1 ? kWaveKinds[0] : kWaveKinds[1];
        const WaveKind& toKind = c.to == 1 ? kWaveKinds[0] : kWaveKinds[1];
        const QString from = WriteKindWave(QStringLiteral("from.wav"), fromKind);
        const QString to = WriteKindWave(QStringLiteral("to.wav"), toKind);
        const uint32_t fromBlock = uint32_t(2 * c.from), toBlock = uint32_t(2 * c.to);
        const uint32_t first = 100, last = 137;  // copied frames
        const uint32_t at = 10;                  // pasted at this frame

        ASSERT_NE(program.OpenSelecting(from, first * fromBlock, last * fromBlock), nullptr);
        g_bLeftOnly = c.copyLeft;
        g_bRightOnly = c.copyRight;
        program.Run(DocCmd::kCopy);
        const std::vector<int32_t> copied =
            Samples16(DataBytes(from).mid(int(first * fromBlock), int((last - first) * fromBlock)));

        const QByteArray original = DataBytes(to);
        CWavorDoc* doc = program.OpenSelecting(to, at * toBlock, at * toBlock + 40);
        ASSERT_NE(doc, nullptr);
        g_bLeftOnly = c.pasteLeft;
        g_bRightOnly = c.pasteRight;
        TestMessages().Clear();
        program.Run(DocCmd::kPasteInsert);  // Paste Insert
        EXPECT_TRUE(TestMessages().Shown().empty());

        const QByteArray inserted = Bytes16(c.expected(copied));
        ASSERT_EQ(inserted.size(), int((last - first) * toBlock));
        const QByteArray reference =
            original.left(int(at * toBlock)) + inserted + original.mid(int(at * toBlock));
        EXPECT_TRUE(DataBytes(to) == reference);
        EXPECT_EQ(doc->GetView()->SourcePane().GetLength(), uint32_t(reference.size()));

        g_bLeftOnly = g_bRightOnly = false;
        program.Run(DocCmd::kUndoLastEdit);
        EXPECT_TRUE(DataBytes(to) == original) << "undone";
        EXPECT_EQ(program.TempWaveCount(), 1) << "only the clipboard wave stays";
    }
}

TEST(ClipboardChannels, PasteOverIntoStereoKeepsTheOtherChannelUnderASwitch)
{
    EditProgram program;
    const QString from = WriteKindWave(QStringLiteral("from.wav"), kWaveKinds[0]);  // mono
    const QString to = WriteKindWave(QStringLiteral("to.wav"), kWaveKinds[1]);      // stereo
    ASSERT_NE(program.OpenSelecting(from, 200, 300), nullptr);  // frames 100..150
    program.Run(DocCmd::kCopy);
    const std::vector<int32_t> copied = Samples16(DataBytes(from).mid(200, 100));
    const QByteArray original = DataBytes(to);
    CWavorDoc* doc = program.OpenSelecting(to, 80, 80 + 4 * 50);
    ASSERT_NE(doc, nullptr);
    g_bRightOnly = true;
    program.Run(DocCmd::kPasteOver);  // Paste Over
    std::vector<int32_t> expected = Samples16(original);
    for (size_t i = 0; i < copied.size(); ++i) expected[20 * 2 + i * 2 + 1] = copied[i];
    EXPECT_TRUE(DataBytes(to) == Bytes16(expected));
}
