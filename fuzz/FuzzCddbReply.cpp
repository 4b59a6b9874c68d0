// Fuzzed bytes as a CDDB server's reply body: the first byte picks the reply (a query, a read
// for a disc of up to 99 tracks, the server list), the rest is the body. The parsers never read
// past it, every text stays within its cap, and track titles come only for the disc's tracks.
#include "FuzzSupport.h"

#include "discs/CddbClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString error;
    switch (data[0] % 3) {
        case 0: {
            CddbMatch match;
            const CddbResult result = CddbParseQueryReply(body, match, error);
            FuzzCheck(result != CddbResult::Failed || !error.isEmpty(), "a failure says why");
            FuzzCheck(match.dtitle.size() <= kCddbMaxFieldChars, "a match's title is capped");
            FuzzCheck(match.category.size() <= 32 && match.discId.size() <= 8,
                      "a match's category and disc id are short");
            break;
        }
        case 1: {
            const int tracks = data[0] / 3 % 100;
            CddbDisc disc;
            if (CddbParseReadReply(body, tracks, disc, error)) {
                FuzzCheck(int(disc.trackTitles.size()) == tracks, "one title per track");
                for (const QString& t : disc.trackTitles)
                    FuzzCheck(t.size() <= kCddbMaxFieldChars, "a track title is capped");
                FuzzCheck(disc.artist.size() <= kCddbMaxFieldChars &&
                              disc.title.size() <= kCddbMaxFieldChars,
                          "artist and title are capped");
            }
            break;
        }
        default: {
            std::vector<CddbSite> sites;
            if (CddbParseSitesReply(body, sites, error)) {
                FuzzCheck(sites.size() <= 1000, "the server list is capped");
                for (const CddbSite& s : sites)
                    FuzzCheck(s.port > 0 && s.port <= 65535, "a site's port is a port");
            }
            break;
        }
    }
    return 0;
}
