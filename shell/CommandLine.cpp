// shell/CommandLine.cpp
#include "CommandLine.h"

#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiDocument.h"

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
                m_line.paths.append(AbsoluteCleanPath(word));
            else
                TakeOption(word);
        }
        if (!m_line.error.isEmpty()) m_line.action = CommandLine::Action::UsageError;
        return m_line;
    }

private:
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
        "tune library); when the program already runs, the files are opened there.\n"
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
