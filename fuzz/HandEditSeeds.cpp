// fuzz/HandEditSeeds.cpp — a settings file as the program writes it and as a user edits it
// (notes, odd names), command lines with names and "file:" URLs (words split at NUL), HTTP
// replies with either line end, and preset lists with empty fields (the first byte is the
// number of values asked for).
#include "HandEditSeeds.h"

#include "FuzzSupport.h"

#include <QByteArray>

#include <cstddef>

namespace {

// The whole literal, NUL bytes in it included.
template <std::size_t N>
QByteArray Words(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

void SettingsSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_settings_file";
    WriteFuzzSeed(
        folder, "written",
        "[General]\nTop=1\n\n[Wavor]\nLastPath=/home/u/\\x5f1\nList=a, \"b, c\"\n"
        "Rect=@Rect(1 2 3 4)\nBin=@ByteArray(\\0\\x1)\n\n[Sect%20ion]\nk%U00e9=\"  x \"\n");
    WriteFuzzSeed(folder, "edited",
                  "\xef\xbb\xbf; my notes\n[Wavor]\nk\\ =v\n/lead=1\na//b=2\n%2Fc=3\nnote line\n"
                  "=no name\nhalf \"edited\\\n[/S/]\nx = 1 ; trailing\n[general]\nG=1\n");
    WriteFuzzSeed(folder, "continued", "[A]\nK=\"multi\nline\"\nL=a\\\n b\r\nM=@@x\r\n");
}

void CommandLineSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_command_line";
    WriteFuzzSeed(folder, "colon", Words(":take.wav\0--\0-x.wav\0take two.wav"));
    WriteFuzzSeed(folder, "urls",
                  Words("file:///m/a%20b.wav\0file://localhost/c.wav\0file:/d%C3%A9.wav\0"
                        "http://x/y\0-platform\0offscreen\0--nologo"));
    WriteFuzzSeed(folder, "options", Words("--help\0--version\0-display\0:1\0a.wav"));
}

void CddbHttpSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_cddb_http";
    WriteFuzzSeed(folder, "crlf",
                  "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n200 rock 08000203 A / B\r\n");
    WriteFuzzSeed(folder, "lf", "HTTP/1.1 200 OK\nServer: t\n\n210 ok\r\n\r\n.\r\n");
    WriteFuzzSeed(folder, "refused", "HTTP/1.0 503 Busy\r\n\r\n");
}

void PresetSetSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_preset_set";
    WriteFuzzSeed(folder, "eleven",
                  "\x0b"
                  "1,2,3,4,5,6,7,8,9,10,11");
    WriteFuzzSeed(folder, "empty-fields",
                  "\x05"
                  "1,,3,,");
    WriteFuzzSeed(folder, "leading",
                  "\x03"
                  ",5,6");
    WriteFuzzSeed(folder, "junk",
                  "\x04"
                  " 12abc, -3 ,x,99999999999");
}

}  // namespace

void HandEditSeeds(const QString& root)
{
    SettingsSeeds(root);
    CommandLineSeeds(root);
    CddbHttpSeeds(root);
    PresetSetSeeds(root);
}
