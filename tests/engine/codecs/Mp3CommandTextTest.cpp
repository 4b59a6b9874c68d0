// tests/engine/codecs/Mp3CommandTextTest.cpp — the encoder command line as editable text: every
// argument comes back from the text exactly as it went in, whatever characters it holds, and
// words that a shell would act on stay plain words.
#include "engine/codecs/Mp3CommandText.h"

#include <gtest/gtest.h>

TEST(Mp3CommandText, ArgumentsSurviveTheRoundTrip)
{
    struct Case {
        const char* name;
        EncoderCommand command;
        QString text;  // empty: only the round trip is checked
    };
    // clang-format off
    const Case cases[] = {
        {"plain words", {"lame", {"-b128", "/a/in.wav", "/a/out.mp3"}, "/a/out.mp3"},
         "lame -b128 /a/in.wav /a/out.mp3"},
        {"spaces in paths", {"/opt/my tools/lame", {"-V2", "/home/u/My Music/in.wav"}, {}},
         "\"/opt/my tools/lame\" -V2 \"/home/u/My Music/in.wav\""},
        {"quotes and tabs", {"enc", {"say \"hi\"", "a\tb", "\"", "end"}, {}}, {}},
        {"shell words stay words", {"enc", {"$(rm", "-rf", "~)", ";", "a|b", "*.wav"}, {}},
         "enc $(rm -rf ~) ; a|b *.wav"},
        {"wide text", {"enc", {u"/home/u/Łódź 中文.wav"_qs}, {}}, {}},
        {"no-break space", {"enc", {u"/m/Café\u00a0-V9\u00a0Live.mp3"_qs}, {}},
         u"enc \"/m/Café\u00a0-V9\u00a0Live.mp3\""_qs},
        {"line breaks", {"enc", {"/m/a\nb.wav", "/m/c\r\nd.wav", u"/m/e\u2028f\u0085g.wav"_qs}, {}}, {}},
        {"other Unicode spaces", {"enc", {u"/m/a\u3000b\u2003c\u202fd\u1680e.wav"_qs, "a\vb\fc"}, {}}, {}},
        {"quotes at the ends", {"enc", {"\"", "\"\"", "\"a", "a\"", "\"\"\"x\" \"", "\" -x \""}, {}}, {}},
        {"backslashes", {"enc", {"C:\\a b\\", "\\\"", "a\\\\\"b", "\\"}, {}}, {}},
        {"names that look like options", {"enc", {"-V9", "--", "-", "-o out.mp3", "--help\u00a0x"}, {}}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = EncoderCommandText(c.command);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(text, c.text);
        }
        const EncoderCommand back = EncoderCommandFromText(text, "/dest.mp3");
        EXPECT_EQ(back.program, c.command.program);
        EXPECT_EQ(back.arguments, c.command.arguments);
        EXPECT_EQ(back.destination, "/dest.mp3");
    }
}

TEST(Mp3CommandText, NoProgramMeansNoText)
{
    EXPECT_EQ(EncoderCommandText(EncoderCommand{{}, {"-b128"}, "/x.mp3"}), QString());
    EXPECT_TRUE(EncoderCommandFromText("   ", "/x.mp3").program.isEmpty());
    EXPECT_TRUE(EncoderCommandFromText("", "/x.mp3").arguments.isEmpty());
}
