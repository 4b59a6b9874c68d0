// tests/engine/WaveUtilsErrorsTest.cpp — tests of CWaveUtils::ReportError: every result code shows
// its own text, with the file name filled in where the text asks for it, in an OK box with the
// error icon.
#include "engine/WaveUtils.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Each row calls ReportError once and reads the box back from the shared recorder. Codes without a
// text of their own, such as 107, 999 and 0xFFFFFFFF, all get the same general text. The second
// row for code 1 passes an empty name and expects the %1 mark to stay in the text as it is.
TEST(WaveUtilsErrors, EachCodeShowsItsTextWithTheFileName)
{
    // The name includes a folder, so the rows for codes 1 to 4 also show that the full path is
    // filled in, not just the last part.
    const QString f = QStringLiteral("/music/take.wav");
    // clang-format off
    const struct { unsigned code; QString fileName; QString text; } cases[] = {
        {1, f, "ERROR: An error occurred writing to the file /music/take.wav\nThe disk may be full or the file permissions may be incorrect."},
        {1, {}, "ERROR: An error occurred writing to the file %1\nThe disk may be full or the file permissions may be incorrect."},
        {2, f, "Error reading from the file /music/take.wav\nPlease check that the filename is correct."},
        {3, f, "Error seeking to a position in the file /music/take.wav\nThe file may be corrupt."},
        {4, f, "Bad or unrecognized file type: /music/take.wav"},
        {5, f, "ERROR: Cannot play this file because it is protected by Digital Rights Management. Wavor does not support DRM protected WMA files."},
        {101, f, "An internal Error has occurred: Contact Orvane Studios support. "},
        {102, f, "ERROR: A memory error occurred while accessing the wave file."},
        {103, f, "ERROR: Cannot open the file. The file may be in use by another program, or is corrupted."},
        {104, f, "ERROR: The wave file contains a format that is not supported by Wavor."},
        {105, f, "ERROR: The file type is not supported."},
        {106, f, "ERROR: The wave file was recorded at a resolution that is not supported by Wavor. Wavor  supports files that have16 bit resolution."},
        {108, f, "ERROR: Cannot write to the specified wave file. The file may be in use or there may not be enough free disk space available. "},
        {110, f, "ERROR: Cannot seek to the specified position in the wave file. The file may be corrupt."},
        {111, f, "ERROR: An error occurred preparing the ALSA buffers for playing. "},
        {112, f, "ERROR: An error occurred while adding buffers to the ALSA device."},
        {113, f, "ERROR: Can not read the wave file. Please check that the filename is correct and that the file is not in use by another program."},
        {114, f, "ERROR: Cannot open the wave file for editing, access was denied. \nThe file permissions might be set to Read Only the directory is Write Protected "},
        {115, f, "ERROR: Cannot open the wave file for editing. A sharing violation occurred. This usually means the file is in use by another program."},
        {107, f, "ERROR: Could not open the specified file. An error occurred while accessing the file."},
        {999, f, "ERROR: Could not open the specified file. An error occurred while accessing the file."},
        {0xFFFFFFFFu, {}, "ERROR: Could not open the specified file. An error occurred while accessing the file."},
    };
    // clang-format on
    for (const auto& c : cases) {
        // All rows share the assertions below, so the trace tells which one failed. The file name
        // is part of it because code 1 occurs twice.
        SCOPED_TRACE(testing::Message()
                     << "code " << c.code << " name '" << c.fileName.toStdString() << "'");
        // Boxes from earlier rows would otherwise add up, and the count of one would fail from the
        // second row on.
        TestMessages().Clear();
        // The code comes back unchanged even when it is unknown to the text table, so a caller can
        // pass the result on.
        EXPECT_EQ(CWaveUtils().ReportError(c.code, c.fileName), c.code);
        // This has to stop the test when nothing was shown, since the next line reads element 0.
        ASSERT_EQ(TestMessages().Shown().size(), 1u);
        const MessageRequest& box = TestMessages().Shown()[0];
        // The whole text is compared, including double and trailing spaces, so a change of wording
        // has to be made in the table too.
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.style, unsigned(Msg::Ok | Msg::IconError));
        EXPECT_EQ(box.caption, DefaultMessageCaption());
    }
}

// The success code must be 0 and must stay silent even with a file name given, so a result can be
// reported without checking it first.
TEST(WaveUtilsErrors, SuccessShowsNothing)
{
    EXPECT_EQ(CWaveUtils().ReportError(kWaveOk, QStringLiteral("/music/take.wav")), 0u);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

}  // namespace
