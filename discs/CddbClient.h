// discs/CddbClient.h — CDDB over HTTP: the connection settings (section "CDDB"), a disc query
// from the table of contents (offsets are LSN + 150, the length in seconds from the lead-out),
// the first match's record, and the server list. Client "Tarsel" "6.0". Text is read as UTF-8
// and, where that is not valid, as Windows-1252. The server is outside input: a lookup has one
// deadline for all of it, a reply is capped at 1 MiB, every text field at 256 characters, and
// track numbers outside the disc are ignored. The calls block; the window runs them on a worker
// thread, whose lookup a cancel flag ends.
#pragma once
#include "CdAccess.h"

#include <QString>

#include <atomic>
#include <vector>

struct CddbSettings {
    QString server = QStringLiteral("gnudb.gnudb.org");   // "CDDBServer"
    int port = 80;                                        // "ServerPort"
    QString cgiPath = QStringLiteral("/~cddb/cddb.cgi");  // "CGIScript"
    QString email = QStringLiteral("user@localhost");     // "UserEmail"
    bool useProxy = false;                                // "UseProxy"
    QString proxyServer;                                  // "ProxyServer"
    int proxyPort = 8088;                                 // "ProxyPort"
    int timeoutSeconds = 10;  // the whole lookup, not each line; not stored

    static CddbSettings Read();
    void Write() const;
};

struct CddbDisc {
    QString category;  // the match's category, taken as the genre
    QString artist;    // DTITLE before " / "
    QString title;     // DTITLE after " / " (all of it without one)
    // Titles by track index (0 = track 1); empty where the record has no TTITLE.
    std::vector<QString> trackTitles;
    bool recordRead = false;  // the record itself was delivered
};

enum class CddbResult { Failed, NoMatch, Found };

inline constexpr qsizetype kCddbMaxReplyBytes = 1 << 20;
inline constexpr int kCddbMaxFieldChars = 256;

// The CDDB disc id of a table of contents (audio and data tracks alike).
unsigned CddbDiscId(const CdToc& toc);
// Queries the disc; with a match (the first of several) reads its record. `error` says what
// failed. A set `cancel` (any thread) ends the lookup as failed.
CddbResult CddbQueryDisc(const CddbSettings& settings, const CdToc& toc, CddbDisc& disc,
                         QString& error, const std::atomic<bool>* cancel = nullptr);

// The replies' parsers (the fuzzed part). A query reply gives the first match's category, disc
// id and DTITLE (NoMatch for 202); a read reply fills the disc's artist, title and the titles of
// tracks 0 .. trackCount - 1.
struct CddbMatch {
    QByteArray category, discId;
    QString dtitle;
};
CddbResult CddbParseQueryReply(const QByteArray& body, CddbMatch& match, QString& error);
bool CddbParseReadReply(const QByteArray& body, int trackCount, CddbDisc& disc, QString& error);

struct CddbSite {
    QString address;
    int port = 0;
    QString path;  // the CGI path
    QString description;
};
// The HTTP sites of the server's list; false with the error text.
bool CddbServerList(const CddbSettings& settings, std::vector<CddbSite>& sites, QString& error,
                    const std::atomic<bool>* cancel = nullptr);
bool CddbParseSitesReply(const QByteArray& body, std::vector<CddbSite>& sites, QString& error);
// UTF-8 when valid, else Windows-1252.
QString CddbText(const char* bytes);
