// fuzz/DiscSeeds.cpp — CDDB replies as servers send them (each behind the byte that picks its
// parser: 0 query, 1 read of a three-track disc, 2 server list) and a small ISO 9660/Joliet
// image made by the data burner's own layout, for the session import.
#include "DiscSeeds.h"

#include "FuzzSupport.h"
#include "discs/burn/BurnService.h"
#include "discs/burn/DiscLayout.h"

#include <QByteArray>

#include <libburn/libburn.h>

namespace {

void CddbSeeds(const QString& root)
{
    const QString folder = root + "/fuzz_cddb_reply";
    const struct {
        const char* name;
        char parser;
        QByteArray body;
    } seeds[] = {
        {"exact", 0, "200 rock 08000203 Band / Album\r\n"},
        {"inexact", 0,
         "211 Found inexact matches, list follows (until terminating `.')\r\n"
         "jazz 08000203 First / One\r\nrock 08000203 Second / Two\r\n.\r\n"},
        {"nomatch", 0, "202 No match for disc ID 08000203.\r\n"},
        // Found by fuzzing: a refused match line once left its fields in the match.
        {"refused-match", 0, QByteArray("200 r0 r\0ck000203 Banum\r\n", 26)},
        {"read", char(1 + 3 * 3),  // three tracks
         "210 rock 08000203 CD database entry follows (until terminating `.')\r\n"
         "# xmcd\r\n#\r\n# Track frame offsets:\r\n#\t150\r\n#\t250\r\n#\t270\r\n#\r\n"
         "# Disc length: 4 seconds\r\n#\r\n# Revision: 1\r\n#\r\nDISCID=08000203\r\n"
         "DTITLE=Bj\xc3\xb6rk / D\xc3\xa9"
         "but\r\nDTITLE= (live)\r\nDYEAR=2001\r\nDGENRE=Rock\r\nTTITLE0=One\r\n"
         "TTITLE1=\xdc"
         "ber \x80\r\nTTITLE2=Three\r\nTTITLE2= continued\r\nEXTD=\r\nEXTT0=\r\n"
         "PLAYORDER=\r\n.\r\n"},
        {"sites", 2,
         "210 OK, site information follows (until terminating `.')\r\n"
         "one.example.org http 80 /~cddb/cddb.cgi N000.00 W000.00 First site\r\n"
         "two.example.org cddbp 8880 - N000.00 W000.00 Second site\r\n.\r\n"},
    };
    for (const auto& s : seeds) WriteFuzzSeed(folder, s.name, QByteArray(1, s.parser) + s.body);
}

// The bytes of a libburn source to its end.
QByteArray DiscSeedBytes(burn::burn_source* source)
{
    QByteArray bytes;
    unsigned char buffer[2048];
    for (;;) {
        const int n = source->read ? source->read(source, buffer, sizeof buffer)
                                   : source->read_xt(source, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(reinterpret_cast<const char*>(buffer), n);
    }
    return bytes;
}

void SessionImportSeed(const QString& root)
{
    FuzzCheck(BurnService::Instance().Available(), "libburn and libisofs start");
    DiscLayout layout;
    QString error;
    FuzzCheck(layout.Create(error), "a layout is made");
    DiscLayout::Node folder = layout.AddNewFolder(QStringLiteral("Album"), layout.Root());
    layout.AddNewFolder(QStringLiteral("Caf\u00e9"), folder);
    burn::burn_source* source =
        layout.MakeImageSource(QStringLiteral("SEED"), true, 0, false, nullptr, error);
    FuzzCheck(source != nullptr, "the seed image is made");
    const QByteArray image = DiscSeedBytes(source);
    burn::burn_source_free(source);
    WriteFuzzSeed(root + "/fuzz_data_session_import", QStringLiteral("folders.iso"), image);
}

}  // namespace

void DiscSeeds(const QString& root)
{
    CddbSeeds(root);
    SessionImportSeed(root);
}
