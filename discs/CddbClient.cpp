// discs/CddbClient.cpp — CDDB lookups over the bounded HTTP exchange, and the reply parsers.
#include "CddbClient.h"

#include "CddbHttp.h"
#include "platform/profile/SettingKey.h"

#include <QList>
#include <QStringDecoder>
#include <QUrl>

namespace {

// The server settings; their defaults are CddbSettings' own.
constexpr const char* kCddbSection = "CDDB";
constexpr StringKey kServer{kCddbSection, "CDDBServer"};
// The 0 given here is not what a missing entry yields: Read passes the default from CddbSettings
// to ReadOr.
constexpr IntKey kServerPort{kCddbSection, "ServerPort", 0};
constexpr StringKey kCgiScript{kCddbSection, "CGIScript"};
constexpr StringKey kUserEmail{kCddbSection, "UserEmail"};
constexpr BoolKey kUseProxy{kCddbSection, "UseProxy", false};
constexpr StringKey kProxyServer{kCddbSection, "ProxyServer"};
constexpr IntKey kProxyPort{kCddbSection, "ProxyPort", 0};
constexpr char kClientHello[] = "Tarsel+6.0";
// An audio CD has at most 99 tracks; this also bounds the titles kept from a reply.
constexpr int kCddbMaxTracks = 99;
// Bounds the memory a long server list can take.
constexpr size_t kCddbMaxSites = 1000;
// Raw bytes kept of a field while its lines are joined: 256 characters of up to four bytes.
constexpr qsizetype kCddbMaxFieldBytes = kCddbMaxFieldChars * 4;

// A server or proxy name as it may stand in a Host header and a URL.
bool CddbHostNameValid(const QString& name)
{
    // 253 characters is the longest DNS name. Colon and brackets are let through for IPv6
    // addresses; blanks, slashes and line ends are refused, since they would change the request
    // line or the header.
    if (name.isEmpty() || name.size() > 253) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('.') &&
            c != QLatin1Char('-') && c != QLatin1Char(':') && c != QLatin1Char('[') &&
            c != QLatin1Char(']'))
            return false;
    return true;
}

// Encodes blanks, "&" and "+" as well, so a word cannot be taken for a separator of the hello
// parameter, which joins its words with "+".
QByteArray CddbWord(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

// The request for a CDDB command ("cddb query ...") as the settings route it.
bool CddbRequestOf(const CddbSettings& s, const QByteArray& command,
                   std::chrono::steady_clock::time_point deadline, const std::atomic<bool>* cancel,
                   CddbHttpRequest& r, QString& error)
{
    // The proxy name is checked only when it is used, so a leftover entry does not block direct
    // lookups.
    if (!CddbHostNameValid(s.server) || (s.useProxy && !CddbHostNameValid(s.proxyServer))) {
        error = QStringLiteral("The CDDB server name is not valid.");
        return false;
    }
    // Both parts come from the setting only when something stands before the "@"; otherwise the
    // pair is "user" and "localhost".
    const qsizetype at = s.email.indexOf(QLatin1Char('@'));
    const QString user = at > 0 ? s.email.left(at) : QStringLiteral("user");
    const QString host = at > 0 ? s.email.mid(at + 1) : QStringLiteral("localhost");
    QByteArray cmd = command;
    // In a query string "+" stands for a blank, so "cddb read rock 1a" travels as
    // "cddb+read+rock+1a".
    cmd.replace(' ', '+');
    const QByteArray path =
        QUrl::toPercentEncoding(s.cgiPath.isEmpty() ? QStringLiteral("/") : s.cgiPath, "/~-._");
    const QByteArray query = "?cmd=" + cmd + "&hello=" + CddbWord(user) + "+" + CddbWord(host) +
                             "+" + kClientHello + "&proto=6";
    r.hostName = s.server.toLatin1() + ":" + QByteArray::number(s.port);
    // A proxy needs the full URL in the request line; a direct server gets just the path and
    // query.
    r.target = (s.useProxy ? "http://" + r.hostName : QByteArray()) + path + query;
    // The connection goes to the proxy, while hostName above still names the CDDB server.
    r.host = s.useProxy ? s.proxyServer : s.server;
    r.port = s.useProxy ? s.proxyPort : s.port;
    r.deadline = deadline;
    r.cancel = cancel;
    r.maxBytes = kCddbMaxReplyBytes;
    return true;
}

// A fixed point in time and not a duration, so several exchanges can share one limit. A setting of
// 0 or less counts as one second.
std::chrono::steady_clock::time_point CddbDeadline(const CddbSettings& s)
{
    return std::chrono::steady_clock::now() + std::chrono::seconds(std::max(1, s.timeoutSeconds));
}

// The reply's lines without their line ends.
QList<QByteArray> CddbLines(const QByteArray& body)
{
    // A body that ends in a line end yields an empty last line, which the parsers skip. An empty
    // body yields one empty line.
    QList<QByteArray> lines = body.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    return lines;
}

// "210 OK" gives 210. Text that is no number, or a line under three characters such as "21", gives
// -1, which matches no code the parsers look for.
int CddbCode(const QByteArray& line)
{
    bool ok = false;
    const int code = line.left(3).toInt(&ok);
    return ok && line.size() >= 3 ? code : -1;
}

QString CddbServerSaid(const QByteArray& line)
{
    // The line is cut first, so a long reply cannot fill the message box.
    return QStringLiteral("The CDDB server answered: %1")
        .arg(CddbText(line.left(kCddbMaxFieldChars).constData()));
}

// Joins a field's lines, keeping at most kCddbMaxFieldBytes bytes.
void CddbAppendField(QByteArray& field, const QByteArray& more)
{
    field += more.left(std::max<qsizetype>(0, kCddbMaxFieldBytes - field.size()));
}

QString CddbField(QByteArray bytes)
{
    // A field cut at its byte cap may end inside a UTF-8 character: that piece goes.
    if (bytes.size() >= kCddbMaxFieldBytes)
        for (int i = 0; i < 3 && !bytes.isEmpty() && (uchar(bytes.back()) & 0xC0) == 0x80; ++i)
            bytes.chop(1);
    if (bytes.size() >= kCddbMaxFieldBytes && !bytes.isEmpty() && uchar(bytes.back()) >= 0xC0)
        bytes.chop(1);
    // The limit is applied again in characters, because the byte cap allows four bytes for each
    // and plain ASCII would otherwise come out four times too long. Decoding stops at a zero byte.
    return CddbText(bytes.constData()).left(kCddbMaxFieldChars);
}

// "Artist / Title": the artist before the first " / ", the title after it (all without one).
void CddbSplitTitle(const QString& dtitle, QString& artist, QString& title)
{
    // "A / B / C" gives the artist "A" and the title "B / C". A slash without blanks, as in
    // "AC/DC", does not split.
    const qsizetype slash = dtitle.indexOf(QLatin1String(" / "));
    artist = slash < 0 ? QString() : dtitle.left(slash);
    title = slash < 0 ? dtitle : dtitle.mid(slash + 3);
}

// "category discid title" of a match line.
bool CddbParseMatch(const QByteArray& line, CddbMatch& match)
{
    const qsizetype a = line.indexOf(' ');
    const qsizetype b = a < 0 ? -1 : line.indexOf(' ', a + 1);
    // Refuses a line without two blanks, one that starts with a blank and one with nothing between
    // the two.
    if (a <= 0 || b <= a + 1) return false;
    // Both go into the next request: letters and hex digits only, and short. A line that is no
    // match leaves the match as it was.
    const QByteArray category = line.left(a), discId = line.mid(a + 1, b - a - 1);
    if (category.size() > 32 || discId.size() > 8) return false;
    for (char c : category)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    for (char c : discId)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    match.category = category;
    match.discId = discId;
    match.dtitle = CddbField(line.mid(b + 1).left(kCddbMaxFieldBytes));
    return true;
}

// 202 gives 4; zero gives 0.
int CddbDigitSum(int n)
{
    int sum = 0;
    for (; n > 0; n /= 10) sum += n % 10;
    return sum;
}

}  // namespace

QString CddbText(const char* bytes)
{
    if (!bytes) return {};
    const QByteArray raw(bytes);
    // Stateless makes a character cut off at the end count as an error instead of being held back
    // for a next piece.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    // Decoding happens when the result is stored in text, so the error can only be asked for after
    // that. A lone byte 0xE9 is not valid UTF-8 and becomes "é" through the fallback.
    if (!utf8.hasError()) return text;
    QStringDecoder cp1252("windows-1252");
    // Some Qt builds do not offer this code page; Latin-1 then stands in.
    return cp1252.isValid() ? cp1252.decode(raw) : QString::fromLatin1(raw);
}

CddbSettings CddbSettings::Read()
{
    const CddbSettings d;
    CddbSettings s;
    s.server = kServer.ReadOr(d.server);
    s.port = kServerPort.ReadOr(d.port);
    s.cgiPath = kCgiScript.ReadOr(d.cgiPath);
    s.email = kUserEmail.ReadOr(d.email);
    s.useProxy = kUseProxy.ReadOr(d.useProxy);
    s.proxyServer = kProxyServer.ReadOr(d.proxyServer);
    s.proxyPort = kProxyPort.ReadOr(d.proxyPort);
    // The timeout is not among the stored settings and keeps its default.
    return s;
}

void CddbSettings::Write() const
{
    kServer.Write(server);
    kServerPort.Write(port);
    kCgiScript.Write(cgiPath);
    kUserEmail.Write(email);
    kUseProxy.Write(useProxy);
    kProxyServer.Write(proxyServer);
    kProxyPort.Write(proxyPort);
}

unsigned CddbDiscId(const CdToc& toc)
{
    // The last entry is the lead-out, which is no track.
    const size_t tracks = toc.entries.empty() ? 0 : toc.entries.size() - 1;
    if (tracks == 0) return 0;
    // Two tracks at LSN 0 and 15,000 start at seconds 2 and 202, so the digit sums add up to 2 + 4
    // = 6. With the lead-out at 30,000, second 402, the length is 400 or 0x190, and the id is
    // 0x06019002.
    int sum = 0;
    for (size_t i = 0; i < tracks; ++i)
        sum += CddbDigitSum((toc.entries[i].lsn + kCddbLsnOffset) / kCdFramesPerSecond);
    // Each time is rounded down to seconds before subtracting. Subtracting the frames first can
    // give another length and so an id the server does not know.
    const int length = (toc.LeadOut() + kCddbLsnOffset) / kCdFramesPerSecond -
                       (toc.entries[0].lsn + kCddbLsnOffset) / kCdFramesPerSecond;
    return (unsigned(sum % 255) << 24) | (unsigned(length & 0xFFFF) << 8) | unsigned(tracks & 0xFF);
}

CddbResult CddbParseQueryReply(const QByteArray& body, CddbMatch& match, QString& error)
{
    const QList<QByteArray> lines = CddbLines(body);
    const int code = CddbCode(lines.value(0));
    if (code == 202) return CddbResult::NoMatch;
    // The match follows "200 " on the same line. If it cannot be parsed, the reply ends as Failed
    // with the server's line as the error.
    if (code == 200 && CddbParseMatch(lines[0].mid(4), match)) return CddbResult::Found;
    if (code == 210 || code == 211) {
        // The first of several matches.
        if (lines.size() > 1 && lines[1] != "." && CddbParseMatch(lines[1], match))
            return CddbResult::Found;
        // A list that ends at once holds no match, which is no failure.
        if (lines.size() > 1 && lines[1] == ".") return CddbResult::NoMatch;
    }
    error = CddbServerSaid(lines.value(0));
    return CddbResult::Failed;
}

bool CddbParseReadReply(const QByteArray& body, int trackCount, CddbDisc& disc, QString& error)
{
    const QList<QByteArray> lines = CddbLines(body);
    if (CddbCode(lines.value(0)) != 210) {
        error = CddbServerSaid(lines.value(0));
        return false;
    }
    // Bounds the vector and the track numbers accepted below, whatever the reply holds.
    const int tracks = std::clamp(trackCount, 0, kCddbMaxTracks);
    QByteArray dtitle;
    std::vector<QByteArray> titles(static_cast<size_t>(tracks));
    // A lone "." ends the record; a reply that stops without one is used as far as it goes.
    for (qsizetype i = 1; i < lines.size() && lines[i] != "."; ++i) {
        const QByteArray& line = lines[i];
        if (line.startsWith('#')) continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) continue;
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        if (key == "DTITLE") {
            // A long title comes as several lines with the same key, so values are joined in order
            // and not replaced.
            CddbAppendField(dtitle, value);
        } else if (key.startsWith("TTITLE")) {
            bool ok = false;
            // The numbers start at 0: TTITLE0 belongs to the first track.
            const int n = key.mid(6).toInt(&ok);
            if (ok && n >= 0 && n < tracks) CddbAppendField(titles[size_t(n)], value);
        }
    }
    CddbSplitTitle(CddbField(dtitle), disc.artist, disc.title);
    disc.trackTitles.clear();
    // Trimming waits until the lines are joined, since a blank at a line's end may separate two
    // words. Each track gets an entry, empty when the record names none.
    for (const QByteArray& t : titles) disc.trackTitles.push_back(CddbField(t).trimmed());
    disc.recordRead = true;
    return true;
}

CddbResult CddbQueryDisc(const CddbSettings& settings, const CdToc& toc, CddbDisc& out,
                         QString& error, const std::atomic<bool>* cancel)
{
    out = CddbDisc{};
    // Taken once, so the query and the read that follows share one time limit.
    const auto deadline = CddbDeadline(settings);
    const int tracks = toc.entries.empty() ? 0 : int(toc.entries.size()) - 1;
    // The disc of the CddbDiscId example is sent as "cddb query 06019002 2 150 15150 402": id,
    // track count, start offsets in frames, then the lead-out in seconds. Padding restores the
    // leading zero that the hex conversion drops.
    QByteArray command = "cddb query " +
                         QByteArray::number(CddbDiscId(toc), 16).rightJustified(8, '0') + " " +
                         QByteArray::number(tracks);
    for (int i = 0; i < tracks; ++i)
        command += " " + QByteArray::number(toc.entries[size_t(i)].lsn + kCddbLsnOffset);
    command += " " + QByteArray::number((toc.LeadOut() + kCddbLsnOffset) / kCdFramesPerSecond);
    CddbHttpRequest request;
    QByteArray body;
    if (!CddbRequestOf(settings, command, deadline, cancel, request, error) ||
        !CddbHttpGet(request, body, error))
        return CddbResult::Failed;
    CddbMatch match;
    const CddbResult result = CddbParseQueryReply(body, match, error);
    if (result != CddbResult::Found) return result;
    out.category = QString::fromLatin1(match.category);
    CddbSplitTitle(match.dtitle, out.artist, out.title);
    // Without its record the match's names stand.
    QString readError;
    // The record is read into its own object, so a failed read leaves the names from the match in
    // out. Its error is dropped and the result is still Found.
    CddbDisc record;
    if (CddbRequestOf(settings, "cddb read " + match.category + " " + match.discId, deadline,
                      cancel, request, readError) &&
        CddbHttpGet(request, body, readError) &&
        CddbParseReadReply(body, tracks, record, readError)) {
        // The record parser does not set the category, so it is carried over before out is
        // replaced.
        record.category = out.category;
        out = record;
    }
    return CddbResult::Found;
}

bool CddbParseSitesReply(const QByteArray& body, std::vector<CddbSite>& sites, QString& error)
{
    sites.clear();
    const QList<QByteArray> lines = CddbLines(body);
    if (CddbCode(lines.value(0)) != 210) {
        error = CddbServerSaid(lines.value(0));
        return false;
    }
    for (qsizetype i = 1; i < lines.size() && lines[i] != "." && sites.size() < kCddbMaxSites;
         ++i) {
        // "address protocol port path latitude longitude description"
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        // The description may be missing, so six fields are enough. Lines that do not fit, or name
        // another protocol, are passed over without failing the list.
        if (f.size() < 6 || f[1] != "http") continue;
        bool ok = false;
        const int port = f[2].toInt(&ok);
        if (!ok || port <= 0 || port > 65535) continue;
        CddbSite site;
        site.address = CddbField(f[0]);
        site.port = port;
        site.path = CddbField(f[3]);
        // Puts the description back together from its words, with single blanks between them.
        site.description = CddbField(f.mid(6).join(' '));
        sites.push_back(site);
    }
    return true;
}

bool CddbServerList(const CddbSettings& settings, std::vector<CddbSite>& sites, QString& error,
                    const std::atomic<bool>* cancel)
{
    // Cleared before the exchange, so a failed request does not leave an earlier list behind.
    sites.clear();
    CddbHttpRequest request;
    QByteArray body;
    // The steps run from left to right and stop at the first failure, whose text stays in error.
    return CddbRequestOf(settings, "sites", CddbDeadline(settings), cancel, request, error) &&
           CddbHttpGet(request, body, error) && CddbParseSitesReply(body, sites, error);
}
