// tests/discs/CddbFixture.cpp
#include "CddbFixture.h"

#include "CdImageFixture.h"

CdToc TestImageToc()
{
    CdToc toc;
    toc.firstTrack = 1;
    toc.lastTrack = 3;
    for (int t = 1; t <= 4; ++t)
        toc.entries.push_back({t == 4 ? 0xAA : t, CdImageLayout::StartFrame(t), t == 3});
    return toc;
}

QString TestImageDiscId()
{
    auto digitSum = [](int n) {
        int s = 0;
        for (; n > 0; n /= 10) s += n % 10;
        return s;
    };
    int n = 0;
    for (int t = 1; t <= 3; ++t) n += digitSum((CdImageLayout::StartFrame(t) + 150) / 75);
    const int length = (CdImageLayout::StartFrame(4) + 150) / 75 - 150 / 75;
    const unsigned id = (unsigned(n % 255) << 24) | (unsigned(length) << 8) | 3u;
    return QString::asprintf("%08x", id);
}

QByteArray XmcdRecord(const QByteArray& dtitle, const std::map<int, QByteArray>& titles)
{
    QByteArray r = "# xmcd\r\n#\r\n# Track frame offsets:\r\n";
    for (int t = 1; t <= 3; ++t)
        r += "#\t" + QByteArray::number(CdImageLayout::StartFrame(t) + 150) + "\r\n";
    r += "#\r\n# Disc length: " + QByteArray::number((CdImageLayout::StartFrame(4) + 150) / 75) +
         " seconds\r\n#\r\n# Revision: 1\r\n# Submitted via: tests 1.0\r\n#\r\n";
    r += "DISCID=" + TestImageDiscId().toLatin1() + "\r\nDTITLE=" + dtitle +
         "\r\nDYEAR=2001\r\nDGENRE=Rock\r\n";
    for (const auto& [index, title] : titles)
        r += "TTITLE" + QByteArray::number(index) + "=" + title + "\r\n";
    r += "EXTD=\r\n";
    for (int t = 0; t < 3; ++t) r += "EXTT" + QByteArray::number(t) + "=\r\n";
    r += "PLAYORDER=\r\n";
    return r;
}

QByteArray ExactMatch(const QByteArray& category, const QByteArray& dtitle)
{
    return "200 " + category + " " + TestImageDiscId().toLatin1() + " " + dtitle + "\r\n";
}

QByteArray InexactMatches(const std::vector<std::pair<QByteArray, QByteArray>>& matches)
{
    QByteArray r = "211 Found inexact matches, list follows (until terminating `.')\r\n";
    for (const auto& [category, dtitle] : matches)
        r += category + " " + TestImageDiscId().toLatin1() + " " + dtitle + "\r\n";
    return r + ".\r\n";
}

QByteArray NoMatch()
{
    return "202 No match for disc ID " + TestImageDiscId().toLatin1() + ".\r\n";
}

QByteArray ReadReply(const QByteArray& category, const QByteArray& record)
{
    return "210 " + category + " " + TestImageDiscId().toLatin1() +
           " CD database entry follows (until terminating `.')\r\n" + record + ".\r\n";
}

CddbSettings LocalCddb(int port)
{
    CddbSettings s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = port;
    s.email = QStringLiteral("tester@example.org");
    s.timeoutSeconds = 2;
    return s;
}
