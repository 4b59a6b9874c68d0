// tests/shell/DisplayCheckTest.cpp — whether a start has a display: the window system Qt would
// load (its option, QT_QPA_PLATFORM, the default) and the display named for it.
#include "shell/DisplayCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The variables the check reads, set for one case and put back afterwards.
class DisplayVariables {
public:
    DisplayVariables()
    {
        // Records just the variables that are set, so that the destructor can tell an unset
        // variable from one set to an empty value.
        for (const char* name : kNames)
            if (qEnvironmentVariableIsSet(name)) m_saved[name] = qgetenv(name);
    }
    ~DisplayVariables()
    {
        for (const char* name : kNames) {
            const auto saved = m_saved.find(name);
            if (saved == m_saved.end())
                qunsetenv(name);
            else
                qputenv(name, saved->second);
        }
    }
    // A copy would put the variables back a second time, at the end of its own life.
    DisplayVariables(const DisplayVariables&) = delete;
    DisplayVariables& operator=(const DisplayVariables&) = delete;

    // Only these of the variables, "NAME=value".
    static void Set(const QStringList& variables)
    {
        // Starts from none of the variables, so neither the previous case nor the session running
        // the tests can supply a display.
        for (const char* name : kNames) qunsetenv(name);
        // The name ends at the first equals sign and the rest is the value, so
        // "QT_QPA_PLATFORM=offscreen:size=1x1" keeps its second equals sign.
        for (const QString& variable : variables)
            qputenv(variable.section('=', 0, 0).toLatin1().constData(),
                    variable.section('=', 1).toLocal8Bit());
    }

private:
    // Set() and the destructor both work from this list. A variable missing here would be neither
    // cleared for a case nor restored after it.
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                             "XDG_RUNTIME_DIR"};
    std::map<std::string, QByteArray> m_saved;
};

}  // namespace

TEST(DisplayCheck, ADisplayIsMissingOnlyWhenTheWindowSystemNeedsOneAndNoneIsNamed)
{
    // Must exist before the first Set(), and its destructor also runs when an ASSERT leaves the
    // test early.
    DisplayVariables restore;
    const QString runtime = TestFolder() + "/run";
    QDir().mkpath(runtime);
    // An ordinary file is enough, as the case expects the name wayland-0 in the runtime folder to
    // count as a display. Opening it for writing creates it.
    QFile socketStandIn(runtime + "/wayland-0");
    ASSERT_TRUE(socketStandIn.open(QIODevice::WriteOnly));
    // With several platforms in the list, one that needs no display is enough: "xcb;offscreen" is
    // not missing one, "wayland;xcb" is. A DISPLAY holding just a blank counts as none, and the
    // -platform option beats the variable.
    struct Case {
        const char* name;
        QStringList variables;
        QStringList options;
        bool missing;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing at all",                   {},                                  {},                          true},
        {"an X display",                     {"DISPLAY=:0"},                      {},                          false},
        {"a Wayland display",                {"WAYLAND_DISPLAY=wayland-1"},       {},                          false},
        {"an X display as an option",        {},                                  {"-display", ":1"},          false},
        {"the option with =",                {},                                  {"--display=:1"},            false},
        {"a blank DISPLAY",                  {"DISPLAY= "},                       {},                          true},
        {"X11 by name",                      {"QT_QPA_PLATFORM=xcb"},             {},                          true},
        {"Wayland or X11",                   {"QT_QPA_PLATFORM=wayland;xcb"},     {},                          true},
        {"offscreen needs none",             {"QT_QPA_PLATFORM=offscreen"},       {},                          false},
        {"offscreen with its options",       {"QT_QPA_PLATFORM=offscreen:size=1x1"}, {},                       false},
        {"vnc by option",                    {},                                  {"-platform", "vnc"},        false},
        {"the option wins over the variable", {"QT_QPA_PLATFORM=offscreen"},      {"-platform", "xcb"},        true},
        {"X11 or offscreen",                 {"QT_QPA_PLATFORM=xcb;offscreen"},   {},                          false},
        {"the session's Wayland socket",     {"XDG_RUNTIME_DIR=" + runtime},      {},                          false},
        {"a runtime folder without one",     {"XDG_RUNTIME_DIR=" + TestFolder()}, {},                          true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayVariables::Set(c.variables);
        const QString line = DisplayCheck::MissingDisplay(c.options);
        // An empty text means that a display was found or is not needed; otherwise the text is the
        // message for the user.
        EXPECT_EQ(!line.isEmpty(), c.missing) << line.toStdString();
        if (!c.missing) continue;
        EXPECT_TRUE(line.startsWith("Wavor32: there is no display")) << line.toStdString();
        // One line break in all, and it is the last character, so the message is a single complete
        // line.
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_TRUE(line.endsWith('\n'));
    }
}
