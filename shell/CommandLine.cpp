// shell/CommandLine.cpp
#include "CommandLine.h"

#include "platform/ui/UiDocument.h"

namespace {

bool IsNoSplashSwitch(const QString& word)
{
    return word == QLatin1String("-nologo") || word == QLatin1String("--nologo") ||
           word == QLatin1String("--no-splash");
}

}  // namespace

CommandLine CommandLine::Parse(const QStringList& arguments)
{
    CommandLine line;
    QStringList pathWords;
    bool switchesEnded = false;
    for (const QString& word : arguments) {
        if (!switchesEnded && word == QLatin1String("--")) {
            switchesEnded = true;
        } else if (!switchesEnded && IsNoSplashSwitch(word)) {
            line.showSplash = false;
        } else if (!switchesEnded && word == QLatin1String("--install-desktop-entry")) {
            line.installDesktopEntry = true;
        } else {
            pathWords.append(word);
        }
    }
    line.path = AbsoluteCleanPath(pathWords.join(QLatin1Char(' ')));
    return line;
}
