// tests/layers/CoreTargetCheck.cpp — window headers kept out of the libraries that link none.
#include "TreeChecks.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>
#include <set>

namespace fs = std::filesystem;

namespace layers {
namespace {

// Reads the CMakeLists.txt of each listed folder into a map of targets with their sources and
// links, then keeps the libraries whose links never lead to a window module. The map is built in
// full before links are followed, since a target may link one defined in a later folder. The check
// scans the kept targets' own files for QtWidgets and QtGui includes and returns one line per hit.
// Both public functions read the tree again on each call.
struct Target {
    std::string folder;
    QStringList sources;  // relative to the folder
    QStringList links;
};

QString ReadFile(const fs::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) return {};
    // Cuts from each '#' to the line end, so a commented-out call or source name does not count.
    return QString::fromUtf8(in.readAll()).remove(QRegularExpression(QStringLiteral("#[^\n]*")));
}

// Every call `name(first rest...)` of a CMake text, as its words.
std::vector<QStringList> Calls(const QString& text, const QString& name)
{
    std::vector<QStringList> calls;
    // [^)] also matches line breaks, so a call spread over several lines is caught whole, up to
    // its first ')'.
    const QRegularExpression call(QStringLiteral("\\b%1\\s*\\(([^)]*)\\)").arg(name));
    for (auto it = call.globalMatch(text); it.hasNext();)
        calls.push_back(it.next().captured(1).split(QRegularExpression(QStringLiteral("\\s+")),
                                                    Qt::SkipEmptyParts));
    return calls;
}

std::map<QString, Target> TargetsOf(const fs::path& root, const std::vector<std::string>& order)
{
    std::map<QString, Target> targets;
    for (const std::string& folder : order) {
        const QString text = ReadFile(root / folder / "CMakeLists.txt");
        for (const QStringList& words : Calls(text, QStringLiteral("add_library"))) {
            if (words.isEmpty()) continue;
            // operator[] finds or creates the entry: a name seen only in a link call keeps an
            // empty folder, which CoreOnly drops.
            Target& t = targets[words.front()];
            t.folder = folder;
            for (const QString& w : words)
                if (w.endsWith(QLatin1String(".cpp")) || w.endsWith(QLatin1String(".h")))
                    t.sources << w;
        }
        // Keywords stay among the links: (mid PUBLIC low Qt6::Core) adds PUBLIC, low and
        // Qt6::Core. PUBLIC does no harm, as it is neither a window module nor a target.
        for (const QStringList& words : Calls(text, QStringLiteral("target_link_libraries")))
            if (!words.isEmpty()) targets[words.front()].links << words.mid(1);
    }
    return targets;
}

bool IsWindowModule(const QString& link)
{
    static const QStringList modules = {
        QStringLiteral("Qt6::Widgets"),       QStringLiteral("Qt6::Gui"),
        QStringLiteral("Qt6::PrintSupport"),  QStringLiteral("Qt6::Svg"),
        QStringLiteral("Qt6::SvgWidgets"),    QStringLiteral("Qt6::OpenGL"),
        QStringLiteral("Qt6::OpenGLWidgets"), QStringLiteral("Qt6::Multimedia")};
    return modules.contains(link);
}

bool ReachesWindows(const std::map<QString, Target>& targets, const QString& name,
                    std::set<QString>& seen)
{
    // Visiting a name once ends link cycles. False is right for a repeat, because its first visit
    // already covers its links.
    if (!seen.insert(name).second) return false;
    const auto it = targets.find(name);
    if (it == targets.end()) return false;
    for (const QString& link : it->second.links)
        if (IsWindowModule(link) || ReachesWindows(targets, link, seen)) return true;
    return false;
}

std::map<QString, Target> CoreOnly(const fs::path& root, const std::vector<std::string>& order)
{
    std::map<QString, Target> core;
    const std::map<QString, Target> targets = TargetsOf(root, order);
    for (const auto& [name, target] : targets) {
        // Needs a fresh set per target: names left from an earlier one would count as visited and
        // hide their window links.
        std::set<QString> seen;
        if (!target.folder.empty() && !target.sources.isEmpty() &&
            !ReachesWindows(targets, name, seen))
            core.emplace(name, target);
    }
    return core;
}

}  // namespace

std::vector<std::string> CoreOnlyTargets(const fs::path& root,
                                         const std::vector<std::string>& order)
{
    std::vector<std::string> names;
    for (const auto& entry : CoreOnly(root, order)) names.push_back(entry.first.toStdString());
    return names;
}

std::vector<std::string> CheckCoreTargets(const fs::path& root,
                                          const std::vector<std::string>& order)
{
    static const QRegularExpression window(
        QStringLiteral("^\\s*#\\s*include\\s*<(Qt(?:Widgets|Gui)/[^>]*)>"),
        QRegularExpression::MultilineOption);
    std::vector<std::string> faults;
    for (const auto& [name, target] : CoreOnly(root, order)) {
        for (const QString& source : target.sources) {
            const std::string file = target.folder + "/" + source.toStdString();
            QFile in(QString::fromStdString((root / file).string()));
            if (!in.open(QIODevice::ReadOnly)) continue;
            // Reads the raw text, since ReadFile would strip the #include lines along with the
            // comments.
            const QString text = QString::fromUtf8(in.readAll());
            for (auto it = window.globalMatch(text); it.hasNext();)
                faults.push_back(file + ": includes <" + it.next().captured(1).toStdString() +
                                 "> in " + name.toStdString() + ", which links no window library");
        }
    }
    return faults;
}

}  // namespace layers
