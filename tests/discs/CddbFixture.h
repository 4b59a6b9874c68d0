// tests/discs/CddbFixture.h — CDDB answers for the test server: full xmcd records (with the
// comment block of frame offsets, disc length and revision that servers send) and the query
// replies, for the disc image of CdImageFixture.h.
#pragma once
#include "discs/CdAccess.h"
#include "discs/CddbClient.h"

#include <QByteArray>
#include <QString>

#include <map>

// The table of contents of the test image (three tracks, lead-out at frame 150).
CdToc TestImageToc();
// The disc id of that table, computed here from the CDDB rule (not by the client).
QString TestImageDiscId();

// A full xmcd record: DTITLE and the TTITLEn lines given (bytes as they are sent).
QByteArray XmcdRecord(const QByteArray& dtitle, const std::map<int, QByteArray>& titles);
// "200 cat id title", the 211 list of several, "202 ...", the 210 read reply with its record.
QByteArray ExactMatch(const QByteArray& category, const QByteArray& dtitle);
QByteArray InexactMatches(const std::vector<std::pair<QByteArray, QByteArray>>& matches);
QByteArray NoMatch();
QByteArray ReadReply(const QByteArray& category, const QByteArray& record);

// Settings for a server at 127.0.0.1:port (no proxy, a 2-second timeout).
CddbSettings LocalCddb(int port);
