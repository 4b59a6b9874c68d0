// discs/CddbClient.h — CDDB over HTTP through libcddb: the connection settings (section
// "CDDB"), a disc query from the table of contents (offsets are LSN + 150, the length in
// seconds from the lead-out), the first match's record, and the server list. No disk cache;
// client "Tarsel" "6.0". Text is read as UTF-8 and, where that is not valid, as Windows-1252.
// Blocking calls on the calling thread, each bounded by the timeout.
#pragma once
#include "CdAccess.h"

#include <QString>

#include <vector>

struct CddbSettings {
    QString server = QStringLiteral("gnudb.gnudb.org");   // "CDDBServer"
    int port = 80;                                        // "ServerPort"
    QString cgiPath = QStringLiteral("/~cddb/cddb.cgi");  // "CGIScript"
    QString email = QStringLiteral("user@localhost");     // "UserEmail"
    bool useProxy = false;                                // "UseProxy"
    QString proxyServer;                                  // "ProxyServer"
    int proxyPort = 8088;                                 // "ProxyPort"
    int timeoutSeconds = 10;                              // not stored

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

// The CDDB disc id libcddb computes for a table of contents (audio and data tracks alike).
unsigned CddbDiscId(const CdToc& toc);
// Queries the disc; with a match (the first of several) reads its record. `error` is libcddb's
// text of a failure.
CddbResult CddbQueryDisc(const CddbSettings& settings, const CdToc& toc, CddbDisc& disc,
                         QString& error);

struct CddbSite {
    QString address;
    int port = 0;
    QString path;  // the CGI path
    QString description;
};
// The HTTP sites of the server's list; false with libcddb's error text.
bool CddbServerList(const CddbSettings& settings, std::vector<CddbSite>& sites, QString& error);
// UTF-8 when valid, else Windows-1252.
QString CddbText(const char* bytes);
