// Fuzzed bytes as a burn project file: loading either refuses them and leaves the project as it
// was, or gives a project that saves and loads back as the same title and entries.
#include "FuzzSupport.h"

#include "discs/burn/EzProject.h"

#include <algorithm>
#include <iterator>

namespace {

bool FuzzSameEntry(const CProjectFileEntry& a, const CProjectFileEntry& b)
{
    return a.m_title == b.m_title && a.m_secondText == b.m_secondText && a.m_path == b.m_path &&
           a.m_fourthText == b.m_fourthText && a.m_number == b.m_number &&
           std::equal(std::begin(a.m_flags), std::end(a.m_flags), std::begin(b.m_flags));
}

bool FuzzSameProject(const CEzProject& a, const CEzProject& b)
{
    if (a.m_title != b.m_title || a.m_entries.size() != b.m_entries.size()) return false;
    for (size_t i = 0; i < a.m_entries.size(); ++i)
        if (!FuzzSameEntry(*a.m_entries[i], *b.m_entries[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteFuzzInput(data, size, "input.ezp");
    CEzProject project;
    project.m_title = QStringLiteral("Before");
    project.AddFile(QStringLiteral("/music/before.wav"));
    CEzProject before;
    before.m_title = project.m_title;
    before.AddFile(QStringLiteral("/music/before.wav"));
    if (!project.Load(path)) {
        FuzzCheck(FuzzSameProject(project, before), "a refused file leaves the project as it was");
        return 0;
    }
    const QString again = FuzzFolder() + QStringLiteral("/again.ezp");
    FuzzCheck(project.Save(again) == 0, "a loaded project saves");
    CEzProject reloaded;
    FuzzCheck(reloaded.Load(again), "a saved project loads");
    FuzzCheck(FuzzSameProject(project, reloaded), "the saved project loads back unchanged");
    return 0;
}
