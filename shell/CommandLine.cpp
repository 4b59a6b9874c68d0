// shell/CommandLine.cpp
#include "CommandLine.h"

#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/AbsolutePath.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <array>

namespace {

// Qt's window-system options (QGuiApplication, QApplication and the X11 plug-in), without their
// leading dash; Qt takes each with one or two dashes.
constexpr std::array<const char*, 15> kToolkitOptionsWithValue = {"platform",
                                                                  "platformpluginpath",
                                                                  "platformtheme",
                                                                  "plugin",
                                                                  "qwindowgeometry",
                                                                  "geometry",
                                                                  "qwindowtitle",
                                                                  "title",
                                                                  "qwindowicon",
                                                                  "icon",
                                                                  "session",
                                                                  "display",
                                                                  "name",
                                                                  "style",
                                                                  "stylesheet"};
constexpr std::array<const char*, 5> kToolkitFlags = {"reverse", "widgetcount", "nograb", "dograb",
                                                      "sync"};

template <std::size_t N>
bool IsOneOf(const QString& name, const std::array<const char*, N>& names)
{
    return std::any_of(names.begin(), names.end(),
                       [&name](const char* known) { return name == QLatin1String(known); });
}

bool IsNoSplashSwitch(const QString& word)
{
    return word == QLatin1String("-nologo") || word == QLatin1String("--nologo") ||
           word == QLatin1String("--no-splash");
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The bytes of a URL's path with its %XX escapes decoded; false for an escape that is cut short,
// not hexadecimal, or that stands for a byte no file name holds in one piece ('\0', '/').
bool DecodePercentEscapes(const QByteArray& encoded, QByteArray& decoded)
{
    for (qsizetype i = encoded.indexOf('%'); i >= 0; i = encoded.indexOf('%', i + 1)) {
        if (i + 2 >= encoded.size() || !IsHexDigit(encoded[i + 1]) || !IsHexDigit(encoded[i + 2]))
            return false;
        const QByteArray byte = encoded.mid(i + 1, 2).toLower();
        if (byte == "00" || byte == "2f") return false;
    }
    decoded = QByteArray::fromPercentEncoding(encoded);
    return true;
}

// "file:" and a '/' after it: a URL, as file managers and browsers pass a file. A word that has
// no such start is a file name, even "file:take.wav".
bool IsFileUrl(const QString& word)
{
    return word.startsWith(QLatin1String("file:/"), Qt::CaseInsensitive);
}

// A word of the form "scheme://..." that names no existing file: a URL of something that is not a
// file here (http, sftp, smb, ...).
bool IsOtherUrl(const QString& word)
{
    const qsizetype colon = word.indexOf(QLatin1String("://"));
    if (colon < 2 || QFileInfo::exists(AbsoluteCleanPath(word))) return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = word[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!letter && !(i > 0 && other)) return false;
    }
    return true;
}

// The host part of "file://host/path" names this computer: empty, "localhost" or its own name.
bool IsThisComputer(const QString& host)
{
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// The local file a "file:" URL names ("file:///p", "file://localhost/p", "file:/p"), its escapes
// decoded to the name's bytes; empty, with `error` set, when it names none.
QString LocalFileOfUrl(const QString& url, QString& error)
{
    QString path = url.mid(QLatin1String("file:").size());
    if (path.startsWith(QLatin1String("//"))) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'), 2);
        const QString host = path.mid(2, slash < 0 ? -1 : slash - 2);
        if (!IsThisComputer(host)) {
            error = QStringLiteral(
                        "'%1' names a file on another computer (%2); only files of this "
                        "computer can be opened")
                        .arg(url, host);
            return {};
        }
        path = slash < 0 ? QString() : path.mid(slash);
    }
    QByteArray name;
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('?')) ||
        path.contains(QLatin1Char('#')) || !DecodePercentEscapes(path.toUtf8(), name)) {
        error = QStringLiteral("'%1' is not a file URL that names a file").arg(url);
        return {};
    }
    return QFile::decodeName(name);
}

// The option's name without one or two leading dashes.
QString OptionName(const QString& word)
{
    return word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
}

class Parser {
public:
    explicit Parser(const QStringList& words) : m_words(words) {}

    CommandLine Run()
    {
        for (m_at = 0; m_at < m_words.size() && m_line.error.isEmpty(); ++m_at) {
            const QString& word = m_words[m_at];
            if (m_optionsEnded || !word.startsWith(QLatin1Char('-')))
                TakeFile(word);
            else
                TakeOption(word);
        }
        if (!m_line.error.isEmpty()) m_line.action = CommandLine::Action::UsageError;
        return m_line;
    }

private:
    void TakeFile(const QString& word)
    {
        if (word.isEmpty()) {
            m_line.error = QStringLiteral("an empty argument names no file");
            return;
        }
        if (!IsFileUrl(word) && IsOtherUrl(word)) {
            m_line.error = QStringLiteral(
                               "'%1' is not a local file; only file names and file: "
                               "URLs can be opened")
                               .arg(word);
            return;
        }
        const QString path = IsFileUrl(word) ? LocalFileOfUrl(word, m_line.error) : word;
        if (m_line.error.isEmpty()) m_line.paths.append(AbsoluteCleanPath(path));
    }

    void TakeOption(const QString& word)
    {
        if (word == QLatin1String("--"))
            m_optionsEnded = true;
        else if (word == QLatin1String("--help") || word == QLatin1String("-h"))
            Ask(CommandLine::Action::Help);
        else if (word == QLatin1String("--version"))
            Ask(CommandLine::Action::Version);
        else if (word == QLatin1String("--install-desktop-entry"))
            Ask(CommandLine::Action::InstallDesktopEntry);
        else if (IsNoSplashSwitch(word))
            m_line.showSplash = false;
        else if (!TakeToolkitOption(word))
            m_line.error = QStringLiteral("unknown option '%1'").arg(word);
    }

    // Help before version before the desktop entry, whatever their order.
    void Ask(CommandLine::Action action)
    {
        if (m_line.action == CommandLine::Action::Start || action < m_line.action)
            m_line.action = action;
    }

    bool TakeToolkitOption(const QString& word)
    {
        const QString name = OptionName(word);
        const QString key = name.section(QLatin1Char('='), 0, 0);
        if (IsOneOf(name, kToolkitFlags)) {
            m_line.toolkitArguments.append(word);
        } else if (name.contains(QLatin1Char('=')) && IsOneOf(key, kToolkitOptionsWithValue)) {
            m_line.toolkitArguments.append(word);
        } else if (IsOneOf(name, kToolkitOptionsWithValue)) {
            if (m_at + 1 >= m_words.size()) {
                m_line.error = QStringLiteral("option '%1' needs a value").arg(word);
                return true;
            }
            m_line.toolkitArguments << word << m_words[++m_at];
        } else {
            return false;
        }
        return true;
    }

    const QStringList& m_words;
    qsizetype m_at = 0;
    bool m_optionsEnded = false;
    CommandLine m_line;
};

}  // namespace

CommandLine CommandLine::Parse(const QStringList& arguments)
{
    return Parser(arguments).Run();
}

QString CommandLine::UsageText()
{
    return QStringLiteral(
        "Usage: Wavor32 [option...] [file...]\n"
        "Audio restoration and editing. Opens each file given (wave, MP3, WMA, AIFF, video or\n"
        "tune library), by its name or as a file: URL; when the program already runs, the files\n"
        "are opened there.\n"
        "\n"
        "Options:\n"
        "  -h, --help                 show this text and end\n"
        "      --version              show the program's version and end\n"
        "      --install-desktop-entry\n"
        "                             offer the program for its audio files in the desktop's\n"
        "                             menus and file managers (writes Wavor32.desktop and the\n"
        "                             program's icon in your own data folder), then end\n"
        "      --no-splash, --nologo, -nologo\n"
        "                             start without the splash window and the tip of the day\n"
        "      --                     what follows is a file, even when it starts with '-'\n"
        "\n"
        "Qt's window-system options (-platform, -display, -style, ...) are passed on to Qt.\n");
}

QString CommandLine::VersionText()
{
    return LoadStringId(kStringProductTitle) + QLatin1Char('\n') + LoadStringId(kStringCopyright) +
           QLatin1Char('\n');
}

QString CommandLine::ErrorText() const
{
    return QStringLiteral("Wavor32: %1\nTry 'Wavor32 --help' for more information.\n").arg(error);
}
