// tests/discs/CddbClientTest.cpp — CDDB against the test's own HTTP server on 127.0.0.1: the
// query the image's layout gives, matches of every kind, text encodings, failures (refused,
// silent, dripping, flooding), capped fields, the proxy, and the server list.
#include "discs/CddbClient.h"
#include "discs/CddbHttp.h"
#include "tests/discs/CddbFixture.h"
#include "tests/discs/CddbTestServer.h"

#include <gtest/gtest.h>

#include <locale.h>

namespace {

// The calling thread under a UTF-8 locale, as the program runs on a UTF-8 desktop: the locale
// under which a reply that is not UTF-8 must still be read (as Windows-1252).
class CddbUtf8Thread {
public:
    CddbUtf8Thread()
        : m_utf8(newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(nullptr))),
          m_previous(m_utf8 ? uselocale(m_utf8) : nullptr)
    {
    }
    ~CddbUtf8Thread()
    {
        if (m_previous) uselocale(m_previous);
        if (m_utf8) freelocale(m_utf8);
    }
    CddbUtf8Thread(const CddbUtf8Thread&) = delete;
    CddbUtf8Thread& operator=(const CddbUtf8Thread&) = delete;
    bool Active() const { return m_utf8 != locale_t(nullptr); }

private:
    locale_t m_utf8;
    locale_t m_previous;
};

std::string CddbS(const QString& s)
{
    return s.toStdString();
}

// A server that answers queries with `query` and reads with `read`.
CddbTestServer::Answer Answers(QByteArray query, QByteArray read)
{
    return [query, read](const QString& command) {
        if (command.startsWith(QLatin1String("cddb query"))) return query;
        if (command.startsWith(QLatin1String("cddb read"))) return read;
        return QByteArray("500 Command syntax error.\r\n");
    };
}

}  // namespace

TEST(CddbClient, TheQueryCarriesTheImagesDiscIdOffsetsAndLength)
{
    CddbTestServer server(Answers(NoMatch(), {}));
    CddbDisc disc;
    QString error;
    EXPECT_EQ(CddbQueryDisc(LocalCddb(server.Port()), TestImageToc(), disc, error),
              CddbResult::NoMatch);
    ASSERT_EQ(server.Commands().size(), 1);
    EXPECT_EQ(CddbS(server.Commands()[0]),
              CddbS(QStringLiteral("cddb query %1 3 150 250 270 4").arg(TestImageDiscId())));
    EXPECT_EQ(QString::asprintf("%08x", CddbDiscId(TestImageToc())), TestImageDiscId());
    const QString line = server.RequestLines()[0];
    EXPECT_TRUE(line.startsWith(QLatin1String("GET /~cddb/cddb.cgi?"))) << CddbS(line);
    EXPECT_TRUE(line.contains(QLatin1String("Tarsel+6.0"))) << CddbS(line);
    EXPECT_TRUE(line.contains(QLatin1String("proto=6"))) << CddbS(line);
}

TEST(CddbClient, MatchesAndRecordsGiveArtistTitleGenreAndTitlesByTrack)
{
    const std::map<int, QByteArray> three = {{0, "One"}, {1, "Two"}, {2, "Three"}};
    // "Björk / Début" and "Über" in UTF-8, then in Latin-1.
    const QByteArray utf8Title =
        "Bj\xc3\xb6rk / D\xc3\xa9"
        "but";
    const QByteArray utf8Track =
        "\xc3\x9c"
        "ber";
    const QByteArray latinTitle =
        "Bj\xf6rk / D\xe9"
        "but";
    const QByteArray latinTrack =
        "\xdc"
        "ber \x80";
    struct Case {
        const char* name;
        QByteArray query;
        QByteArray read;
        CddbResult result;
        QString category, artist, title;
        std::vector<QString> titles;
    };
    const Case cases[] = {
        {"exact match",
         ExactMatch("rock", "Band / Album"),
         ReadReply("rock", XmcdRecord("Band / Album", three)),
         CddbResult::Found,
         "rock",
         "Band",
         "Album",
         {"One", "Two", "Three"}},
        {"inexact: the first is taken",
         InexactMatches({{"jazz", "First / One"}, {"rock", "Second / Two"}}),
         ReadReply("jazz", XmcdRecord("First / One", three)),
         CddbResult::Found,
         "jazz",
         "First",
         "One",
         {"One", "Two", "Three"}},
        {"no match", NoMatch(), {}, CddbResult::NoMatch, {}, {}, {}, {}},
        {"no TTITLE1",
         ExactMatch("rock", "Band / Album"),
         ReadReply("rock", XmcdRecord("Band / Album", {{0, "One"}, {2, "Three"}})),
         CddbResult::Found,
         "rock",
         "Band",
         "Album",
         {"One", "", "Three"}},
        {"a slash in the artist",
         ExactMatch("rock", "AC/DC / Live"),
         ReadReply("rock", XmcdRecord("AC/DC / Live", three)),
         CddbResult::Found,
         "rock",
         "AC/DC",
         "Live",
         {"One", "Two", "Three"}},
        {"UTF-8",
         ExactMatch("misc", utf8Title),
         ReadReply("misc", XmcdRecord(utf8Title, {{0, utf8Track}})),
         CddbResult::Found,
         "misc",
         QStringLiteral("Björk"),
         QStringLiteral("Début"),
         {QStringLiteral("Über"), "", ""}},
        // Not UTF-8: read as Windows-1252, Latin-1's superset ("\x80" is the euro sign).
        {"Latin-1",
         InexactMatches({{"misc", latinTitle}}),
         ReadReply("misc", XmcdRecord(latinTitle, {{0, latinTrack}})),
         CddbResult::Found,
         "misc",
         QStringLiteral("Björk"),
         QStringLiteral("Début"),
         {QStringLiteral("Über €"), "", ""}},
        {"Latin-1 exact match, UTF-8 record",
         ExactMatch("misc", latinTitle),
         ReadReply("misc", XmcdRecord(utf8Title, {{0, utf8Track}})),
         CddbResult::Found,
         "misc",
         QStringLiteral("Björk"),
         QStringLiteral("Début"),
         {QStringLiteral("Über"), "", ""}},
    };
    const CddbUtf8Thread utf8;
    ASSERT_TRUE(utf8.Active());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CddbTestServer server(Answers(c.query, c.read));
        CddbDisc disc;
        QString error;
        EXPECT_EQ(CddbQueryDisc(LocalCddb(server.Port()), TestImageToc(), disc, error), c.result)
            << CddbS(error);
        EXPECT_EQ(disc.category, c.category);
        EXPECT_EQ(disc.artist, c.artist);
        EXPECT_EQ(disc.title, c.title);
        std::vector<QString> titles = disc.trackTitles;
        titles.resize(c.titles.size());
        EXPECT_EQ(titles, c.titles);
    }
}

TEST(CddbClient, FailuresGiveAText)
{
    CddbDisc disc;
    QString error;
    EXPECT_EQ(CddbQueryDisc(LocalCddb(CddbTestServer::ClosedPort()), TestImageToc(), disc, error),
              CddbResult::Failed);
    EXPECT_FALSE(error.isEmpty());

    CddbTestServer silent(Answers({}, {}), true);
    error.clear();
    EXPECT_EQ(CddbQueryDisc(LocalCddb(silent.Port()), TestImageToc(), disc, error),
              CddbResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(silent.Commands().size(), 1);
}

TEST(CddbClient, ADrippingServerEndsAtTheLookupsDeadline)
{
    // A line every 300 ms: each within any per-line timeout, the whole never ending.
    std::unique_ptr<CddbTestServer> server = CddbTestServer::Dripping(300);
    CddbSettings settings = LocalCddb(server->Port());
    settings.timeoutSeconds = 1;
    CddbDisc disc;
    QString error;
    EXPECT_EQ(CddbQueryDisc(settings, TestImageToc(), disc, error), CddbResult::Failed);
    EXPECT_EQ(error, "The CDDB server did not answer in time.");
}

TEST(CddbClient, RepliesAndFieldsAreCapped)
{
    struct Case {
        const char* name;
        QByteArray read;
        CddbResult result;
        QString title;
        QString error;
    };
    const QByteArray huge(8'000'000, 'T');
    const QByteArray long1(100'000, 'a');
    const Case cases[] = {
        // An 8,000,000-character title: the reply is refused, the match's names stand.
        {"flood",
         ReadReply("rock", XmcdRecord("Band / " + huge, {})),
         CddbResult::Found,
         "Album",
         {}},
        // 100,000 characters in a reply under the cap: DTITLE keeps its first 256 characters,
        // "Band / " and 249 of the title.
        {"long field",
         ReadReply("rock", XmcdRecord("Band / " + long1, {{0, long1}})),
         CddbResult::Found,
         QString(kCddbMaxFieldChars - 7, QLatin1Char('a')),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CddbTestServer server(Answers(ExactMatch("rock", "Band / Album"), c.read));
        CddbDisc disc;
        QString error;
        EXPECT_EQ(CddbQueryDisc(LocalCddb(server.Port()), TestImageToc(), disc, error), c.result);
        EXPECT_EQ(disc.title, c.title);
        EXPECT_EQ(disc.artist, "Band");
        for (const QString& t : disc.trackTitles) EXPECT_LE(t.size(), kCddbMaxFieldChars);
    }
    // A track number beyond the disc is ignored, never indexes anything.
    CddbDisc disc;
    QString error;
    ASSERT_TRUE(CddbParseReadReply(
        ReadReply("rock", XmcdRecord("A / B", {{0, "x"}, {7, "y"}, {-1, "z"}})), 3, disc, error));
    EXPECT_EQ(disc.trackTitles, (std::vector<QString>{"x", "", ""}));
}

TEST(CddbClient, ThroughTheProxyTheRequestNamesTheWholeUrl)
{
    struct Case {
        const char* name;
        bool proxy;
        const char* prefix;
    };
    const Case cases[] = {
        {"proxy on", true, "GET http://cddb.example.org:8880/cgi/cddb.cgi?cmd=cddb+query"},
        {"proxy off", false, "GET /~cddb/cddb.cgi?cmd=cddb+query"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CddbTestServer server(Answers(NoMatch(), {}));
        CddbSettings settings = LocalCddb(server.Port());
        if (c.proxy) {
            settings.server = QStringLiteral("cddb.example.org");
            settings.port = 8880;
            settings.cgiPath = QStringLiteral("/cgi/cddb.cgi");
            settings.useProxy = true;
            settings.proxyServer = QStringLiteral("127.0.0.1");
            settings.proxyPort = server.Port();
        }
        CddbDisc disc;
        QString error;
        EXPECT_EQ(CddbQueryDisc(settings, TestImageToc(), disc, error), CddbResult::NoMatch)
            << CddbS(error);
        ASSERT_EQ(server.RequestLines().size(), 1);
        EXPECT_TRUE(server.RequestLines()[0].startsWith(QLatin1String(c.prefix)))
            << CddbS(server.RequestLines()[0]);
    }
}

TEST(CddbClient, TheServerListHoldsTheHttpSites)
{
    CddbTestServer server([](const QString& command) -> QByteArray {
        if (command != QLatin1String("sites")) return "500 Command syntax error.\r\n";
        return "210 OK, site information follows (until terminating `.')\r\n"
               "one.example.org http 80 /~cddb/cddb.cgi N000.00 W000.00 First site\r\n"
               "two.example.org cddbp 8880 - N000.00 W000.00 Second site\r\n"
               "three.example.org http 8080 /cgi/cddb.cgi N000.00 W000.00 Third site\r\n"
               ".\r\n";
    });
    std::vector<CddbSite> sites;
    QString error;
    ASSERT_TRUE(CddbServerList(LocalCddb(server.Port()), sites, error)) << CddbS(error);
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[0].address, QStringLiteral("one.example.org"));
    EXPECT_EQ(sites[0].port, 80);
    EXPECT_EQ(sites[0].path, QStringLiteral("/~cddb/cddb.cgi"));
    EXPECT_EQ(sites[1].address, QStringLiteral("three.example.org"));
    EXPECT_EQ(sites[1].port, 8080);
    EXPECT_EQ(sites[1].path, QStringLiteral("/cgi/cddb.cgi"));

    EXPECT_FALSE(CddbServerList(LocalCddb(CddbTestServer::ClosedPort()), sites, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(CddbClient, TextThatIsNotUtf8IsReadAsWindows1252)
{
    EXPECT_EQ(CddbText("Bj\xc3\xb6rk"), QStringLiteral("Björk"));
    EXPECT_EQ(CddbText("\xdc"
                       "ber \x80"),
              QStringLiteral("Über €"));
    EXPECT_EQ(CddbText(nullptr), QString());
}

TEST(CddbClient, AQueryLineThatIsNoMatchLeavesTheMatchEmpty)
{
    // Found by fuzzing: the fields of a refused line went into the match all the same.
    CddbMatch match;
    QString error;
    EXPECT_EQ(CddbParseQueryReply(QByteArray("200 r0 r\0ck000203 Banum\r\n", 26), match, error),
              CddbResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(match.category.isEmpty());
    EXPECT_TRUE(match.discId.isEmpty());
}

// The body of a reply starts after the first empty line, whichever line ends the server uses: a
// body that holds an empty line of the other kind is never cut at it.
TEST(CddbHttp, TheBodyStartsAfterTheFirstEmptyLine)
{
    struct Case {
        const char* name;
        QByteArray reply;
        bool ok;
        QByteArray body;
    };
    const Case cases[] = {
        {"CRLF", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\n200 a\r\n", true, "200 a\r\n"},
        {"LF", "HTTP/1.0 200 OK\nServer: x\n\n200 a\n", true, "200 a\n"},
        {"LF headers, CRLF blank line in the body", "HTTP/1.0 200 OK\n\n210 a\r\n\r\nb\r\n", true,
         "210 a\r\n\r\nb\r\n"},
        {"mixed line ends", "HTTP/1.1 200 OK\r\nA: b\n\r\nbody", true, "body"},
        {"an empty body", "HTTP/1.0 200 OK\r\n\r\n", true, ""},
        {"another status", "HTTP/1.0 404 Not Found\r\n\r\nx", false, ""},
        {"headers that never end", "HTTP/1.0 200 OK\r\nA: b\r\n", false, ""},
        {"no HTTP", "200 OK\r\n\r\nx", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray body;
        QString error;
        EXPECT_EQ(CddbHttpBody(c.reply, body, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(body, c.body);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}
