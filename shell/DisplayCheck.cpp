// shell/DisplayCheck.cpp
#include "DisplayCheck.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The value of one of Qt's options with a value ("-name value", "--name=value"), the last one
// given; empty when it is not there.
QString ToolkitOption(const QStringList& options, const QString& name)
{
    QString value;
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString& word = options[i];
        const QString bare = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
        if (bare == name && i + 1 < options.size())
            value = options[++i];
        else if (bare.startsWith(name + QLatin1Char('=')))
            value = bare.mid(name.size() + 1);
    }
    return value;
}

// Whether every window system of Qt's list ("xcb", "wayland;xcb", "offscreen:configfile=...")
// shows windows on a display server; the empty list is Qt's default (X11, or Wayland).
bool NeedsADisplayServer(const QString& platforms)
{
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland")))
            return false;
    }
    return true;
}

QString ChosenPlatforms(const QStringList& toolkitArguments)
{
    const QString option = ToolkitOption(toolkitArguments, QStringLiteral("platform"));
    return option.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : option;
}

// The display named for the program: "-display", DISPLAY, WAYLAND_DISPLAY, or the Wayland
// session's socket that a client finds without a name; empty when there is none.
QString NamedDisplay(const QStringList& toolkitArguments)
{
    const QString candidates[] = {ToolkitOption(toolkitArguments, QStringLiteral("display")),
                                  qEnvironmentVariable("DISPLAY"),
                                  qEnvironmentVariable("WAYLAND_DISPLAY")};
    for (const QString& display : candidates)
        if (!display.trimmed().isEmpty()) return display;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString waylandSocket = QStringLiteral("wayland-0");
    if (QDir::isAbsolutePath(runtime) && QFileInfo::exists(runtime + '/' + waylandSocket))
        return waylandSocket;
    return {};
}

// What a DisplayCheck holds while it lives: Qt's messages, and its line for a failed start.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// One for the program: a thread of Qt's window system may still log while the check ends.
struct Holding {
    QtMessageHandler previous = nullptr;  // GUI thread only
    QMutex lock;
    QByteArray failureLine;         // under lock
    std::vector<HeldMessage> held;  // under lock
};

Holding& TheHolding()
{
    static Holding holding;
    return holding;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    Holding& holding = TheHolding();
    const QMutexLocker locker(&holding.lock);
    if (type == QtFatalMsg) {
        // Qt gives up on its window system and would abort: the one line, and the status.
        std::fwrite(holding.failureLine.constData(), 1, size_t(holding.failureLine.size()), stderr);
        std::fflush(stderr);
        std::_Exit(DisplayCheck::kNoDisplayExitCode);
    }
    holding.held.push_back({type, QByteArray(context.file), QByteArray(context.function),
                            QByteArray(context.category), context.line, text});
}

}  // namespace

QString DisplayCheck::MissingDisplay(const QStringList& toolkitArguments)
{
    if (!NeedsADisplayServer(ChosenPlatforms(toolkitArguments)) ||
        !NamedDisplay(toolkitArguments).isEmpty())
        return {};
    return QStringLiteral(
        "Wavor32: there is no display (DISPLAY and WAYLAND_DISPLAY are not set), so no window "
        "can open.\n");
}

DisplayCheck::DisplayCheck(const QStringList& toolkitArguments)
{
    const QString display = NamedDisplay(toolkitArguments);
    const QString line =
        display.isEmpty() ? QStringLiteral(
                                "Wavor32: the window system '%1' cannot be started, so no window "
                                "can open.\n")
                                .arg(ChosenPlatforms(toolkitArguments))
                          : QStringLiteral(
                                "Wavor32: the display '%1' cannot be opened, so no window can "
                                "open.\n")
                                .arg(display);
    Holding& holding = TheHolding();
    {
        const QMutexLocker locker(&holding.lock);
        holding.failureLine = line.toLocal8Bit();
    }
    holding.previous = qInstallMessageHandler(HoldMessage);
}

DisplayCheck::~DisplayCheck()
{
    Holding& holding = TheHolding();
    qInstallMessageHandler(holding.previous);
    std::vector<HeldMessage> held;
    {
        const QMutexLocker locker(&holding.lock);
        held.swap(holding.held);
    }
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}
