// discs/CddbClient.cpp — libcddb behind the ripper's lookup.
#include "CddbClient.h"

#include "platform/profile/Profile.h"

#include <QStringDecoder>

#include <cddb/cddb.h>

#include <locale.h>
#include <memory>
#include <mutex>

namespace {

const QString kCddbSection = QStringLiteral("CDDB");
constexpr const char* kClientName = "Tarsel";
constexpr const char* kClientVersion = "6.0";

void CddbLog(cddb_log_level_t, const char*) {}

// libcddb parses every reply line with POSIX regular expressions, compiled once at its first
// connection under the calling thread's locale. Under a UTF-8 locale they match only valid
// UTF-8, and a reply in Latin-1 or Windows-1252 (older CDDB servers and records) fails as
// "invalid response data". Under the "C" locale the expressions see bytes: libcddb passes every
// text through unchanged, and CddbText decodes it. The locale is switched for this thread only.
class CddbByteLocale {
public:
    CddbByteLocale() : m_previous(Byte() ? uselocale(Byte()) : nullptr) {}
    ~CddbByteLocale()
    {
        if (m_previous) uselocale(m_previous);
    }
    CddbByteLocale(const CddbByteLocale&) = delete;
    CddbByteLocale& operator=(const CddbByteLocale&) = delete;

private:
    static locale_t Byte()
    {
        static const locale_t byteLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return byteLocale;
    }
    locale_t m_previous;
};

struct CddbConnDeleter {
    void operator()(cddb_conn_t* c) const { cddb_destroy(c); }
};
struct CddbDiscDeleter {
    void operator()(cddb_disc_t* d) const { cddb_disc_destroy(d); }
};
using CddbConn = std::unique_ptr<cddb_conn_t, CddbConnDeleter>;
using CddbDiscPtr = std::unique_ptr<cddb_disc_t, CddbDiscDeleter>;

// Texts are passed as they were through a 512-byte buffer: 511 characters at most.
QByteArray CddbOption(const QString& text)
{
    return text.left(511).toUtf8();
}

// Callers hold a CddbByteLocale while the connection is used.
CddbConn CddbConnect(const CddbSettings& s)
{
    static std::once_flag once;
    std::call_once(once, [] { cddb_log_set_handler(CddbLog); });
    CddbConn conn(cddb_new());
    if (!conn) return conn;
    cddb_cache_disable(conn.get());
    cddb_http_enable(conn.get());
    cddb_set_server_name(conn.get(), CddbOption(s.server).constData());
    cddb_set_server_port(conn.get(), s.port);
    cddb_set_http_path_query(conn.get(), CddbOption(s.cgiPath).constData());
    cddb_set_email_address(conn.get(), CddbOption(s.email).constData());
    cddb_set_client(conn.get(), kClientName, kClientVersion);
    cddb_set_timeout(conn.get(), unsigned(s.timeoutSeconds));
    if (s.useProxy) {
        cddb_http_proxy_enable(conn.get());
        cddb_set_http_proxy_server_name(conn.get(), CddbOption(s.proxyServer).constData());
        cddb_set_http_proxy_server_port(conn.get(), s.proxyPort);
    }
    return conn;
}

QString CddbErrorText(cddb_conn_t* conn)
{
    return QString::fromUtf8(cddb_error_str(cddb_errno(conn)));
}

CddbDiscPtr CddbDiscOf(const CdToc& toc)
{
    CddbDiscPtr disc(cddb_disc_new());
    if (!disc) return disc;
    for (size_t i = 0; i + 1 < toc.entries.size(); ++i) {
        cddb_track_t* track = cddb_track_new();
        cddb_track_set_frame_offset(track, toc.entries[i].lsn + kCddbLsnOffset);
        cddb_disc_add_track(disc.get(), track);
    }
    cddb_disc_set_length(disc.get(),
                         unsigned((toc.LeadOut() + kCddbLsnOffset) / kCdFramesPerSecond));
    cddb_disc_calc_discid(disc.get());
    return disc;
}

}  // namespace

QString CddbText(const char* bytes)
{
    if (!bytes) return {};
    const QByteArray raw(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (!utf8.hasError()) return text;
    QStringDecoder cp1252("windows-1252");
    return cp1252.isValid() ? cp1252.decode(raw) : QString::fromLatin1(raw);
}

CddbSettings CddbSettings::Read()
{
    const CddbSettings d;
    CddbSettings s;
    s.server = GetProfileString(kCddbSection, "CDDBServer", d.server);
    s.port = GetProfileInt(kCddbSection, "ServerPort", d.port);
    s.cgiPath = GetProfileString(kCddbSection, "CGIScript", d.cgiPath);
    s.email = GetProfileString(kCddbSection, "UserEmail", d.email);
    s.useProxy = GetProfileInt(kCddbSection, "UseProxy", 0) != 0;
    s.proxyServer = GetProfileString(kCddbSection, "ProxyServer", d.proxyServer);
    s.proxyPort = GetProfileInt(kCddbSection, "ProxyPort", d.proxyPort);
    return s;
}

void CddbSettings::Write() const
{
    WriteProfileString(kCddbSection, "CDDBServer", server);
    WriteProfileInt(kCddbSection, "ServerPort", port);
    WriteProfileString(kCddbSection, "CGIScript", cgiPath);
    WriteProfileString(kCddbSection, "UserEmail", email);
    WriteProfileInt(kCddbSection, "UseProxy", useProxy ? 1 : 0);
    WriteProfileString(kCddbSection, "ProxyServer", proxyServer);
    WriteProfileInt(kCddbSection, "ProxyPort", proxyPort);
}

unsigned CddbDiscId(const CdToc& toc)
{
    const CddbByteLocale bytes;
    CddbDiscPtr disc = CddbDiscOf(toc);
    return disc ? cddb_disc_get_discid(disc.get()) : 0;
}

CddbResult CddbQueryDisc(const CddbSettings& settings, const CdToc& toc, CddbDisc& out,
                         QString& error)
{
    out = CddbDisc{};
    const CddbByteLocale bytes;
    CddbConn conn = CddbConnect(settings);
    CddbDiscPtr disc = CddbDiscOf(toc);
    if (!conn || !disc) {
        error = QString::fromUtf8(cddb_error_str(CDDB_ERR_OUT_OF_MEMORY));
        return CddbResult::Failed;
    }
    const int matches = cddb_query(conn.get(), disc.get());
    if (matches < 0) {
        error = CddbErrorText(conn.get());
        return CddbResult::Failed;
    }
    if (matches == 0) return CddbResult::NoMatch;
    out.category = CddbText(cddb_disc_get_category_str(disc.get()));
    out.artist = CddbText(cddb_disc_get_artist(disc.get()));
    out.title = CddbText(cddb_disc_get_title(disc.get()));
    if (cddb_read(conn.get(), disc.get()) != 1) return CddbResult::Found;
    out.recordRead = true;
    out.artist = CddbText(cddb_disc_get_artist(disc.get()));
    out.title = CddbText(cddb_disc_get_title(disc.get()));
    const int count = cddb_disc_get_track_count(disc.get());
    for (int i = 0; i < count; ++i) {
        const cddb_track_t* track = cddb_disc_get_track(disc.get(), i);
        out.trackTitles.push_back(track ? CddbText(cddb_track_get_title(track)).trimmed()
                                        : QString());
    }
    return CddbResult::Found;
}

bool CddbServerList(const CddbSettings& settings, std::vector<CddbSite>& sites, QString& error)
{
    sites.clear();
    const CddbByteLocale bytes;
    CddbConn conn = CddbConnect(settings);
    if (!conn || !cddb_sites(conn.get())) {
        error = conn ? CddbErrorText(conn.get()) : QString();
        return false;
    }
    for (const cddb_site_t* site = cddb_first_site(conn.get()); site;
         site = cddb_next_site(conn.get())) {
        if (cddb_site_get_protocol(site) != PROTO_HTTP) continue;
        CddbSite entry;
        const char* address = nullptr;
        unsigned port = 0;
        const char* path = nullptr;
        const char* description = nullptr;
        cddb_site_get_address(site, &address, &port);
        cddb_site_get_query_path(site, &path);
        cddb_site_get_description(site, &description);
        entry.address = CddbText(address);
        entry.port = int(port);
        entry.path = CddbText(path);
        entry.description = CddbText(description);
        sites.push_back(entry);
    }
    return true;
}
