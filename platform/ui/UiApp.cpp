// platform/ui/UiApp.cpp
#include "UiApp.h"

#include "CommandIds.h"
#include "DocTemplate.h"
#include "UiChildFrame.h"
#include "UiDocument.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDir>
#include <QFileInfo>

namespace {

UiApp* g_instance = nullptr;

bool SamePath(const QString& a, const QString& b)
{
    if (a == b) return true;
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

}  // namespace

UiApp::UiApp()
{
    g_instance = this;
    OnCommandRange(Cmd::kRecentFileFirst, Cmd::kRecentFileLast,
                   [this](unsigned id) { OpenRecentFile(id); });
    OnUpdateCommandRange(Cmd::kRecentFileFirst, Cmd::kRecentFileLast,
                         [this](CmdUI& ui) { UpdateRecentFile(ui); });
}

UiApp::~UiApp()
{
    if (g_instance == this) g_instance = nullptr;
}

UiApp* UiApp::Instance()
{
    return g_instance;
}

DocTemplate* UiApp::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate)
{
    m_templates.push_back(std::move(docTemplate));
    return m_templates.back().get();
}

std::vector<DocTemplate*> UiApp::Templates() const
{
    std::vector<DocTemplate*> templates;
    for (const auto& t : m_templates) templates.push_back(t.get());
    return templates;
}

void UiApp::LoadStdProfileSettings(int count)
{
    m_recentFiles = RecentFileList(count);
    m_recentFiles.Load();
}

void UiApp::AddToRecentFileList(const QString& path)
{
    m_recentFiles.Add(path);
    m_recentFiles.Save();
}

UiDocument* UiApp::OpenDocumentFile(const QString& given)
{
    const QString path = AbsoluteCleanPath(given);
    if (path.isEmpty()) return nullptr;
    if (UiDocument* open = FindOpenDocument(path)) {
        if (const QList<UiChildFrame*> frames = open->Frames(); !frames.isEmpty())
            frames.first()->ActivateFrame();
        return open;
    }
    if (!RefuseUnopenable(path)) return nullptr;
    DocTemplate* chosen = TemplateFor(path);
    if (!chosen) {
        ShowMessage(LoadStringId(kStringNotAWavorFile).arg(QDir::toNativeSeparators(path)),
                    Msg::Ok | Msg::IconError);
        return nullptr;
    }
    return chosen->OpenDocumentFile(path);
}

bool UiApp::RefuseUnopenable(const QString& path) const
{
    const QFileInfo file(path);
    QString problem;
    if (!file.exists())
        problem = QStringLiteral("ERROR: The file %1 was not found.");
    else if (file.isDir())
        problem = QStringLiteral("ERROR: %1 is a folder, not a file: it cannot be opened.");
    else if (!file.isFile())
        problem = QStringLiteral("ERROR: %1 is not a regular file: it cannot be opened.");
    else if (!file.isReadable())
        problem = QStringLiteral("ERROR: The file %1 cannot be read: permission denied.");
    if (problem.isEmpty()) return true;
    ShowMessage(problem.arg(QDir::toNativeSeparators(path)), Msg::Ok | Msg::IconError);
    return false;
}

DocTemplate* UiApp::TemplateFor(const QString& path) const
{
    for (const auto& t : m_templates)
        if (t->MatchesFile(path)) return t.get();
    return nullptr;
}

UiDocument* UiApp::FindOpenDocument(const QString& path) const
{
    if (path.isEmpty()) return nullptr;
    for (UiDocument* document : Documents())
        if (!document->PathName().isEmpty() && SamePath(document->PathName(), path))
            return document;
    return nullptr;
}

bool UiApp::IsDocumentOpen(const QString& path) const
{
    return FindOpenDocument(path) != nullptr;
}

QList<UiDocument*> UiApp::Documents() const
{
    QList<UiDocument*> documents;
    for (const auto& t : m_templates) documents += t->Documents();
    return documents;
}

bool UiApp::SaveAllModified()
{
    for (UiDocument* document : Documents())
        if (!document->SaveModified()) return false;
    return true;
}

void UiApp::CloseAllDocuments()
{
    for (UiDocument* document : Documents()) document->OnCloseDocument();
}

void UiApp::OpenRecentFile(unsigned id)
{
    const int index = static_cast<int>(id - Cmd::kRecentFileFirst);
    const QString path = m_recentFiles.At(index);
    if (path.isEmpty()) return;
    if (!OpenDocumentFile(path)) {
        m_recentFiles.Remove(m_recentFiles.Paths().indexOf(path));
        m_recentFiles.Save();
    }
}

void UiApp::UpdateRecentFile(CmdUI& ui)
{
    const int index = static_cast<int>(ui.Id() - Cmd::kRecentFileFirst);
    if (index < m_recentFiles.Count()) {
        ui.SetText(QStringLiteral("&%1 %2").arg(index + 1).arg(
            QDir::toNativeSeparators(m_recentFiles.At(index)).replace('&', "&&")));
        ui.Show(true);
        ui.Enable(true);
    } else if (index == 0) {
        ui.SetText(QStringLiteral("Recent &File"));
        ui.Show(true);
        ui.Enable(false);
    } else {
        ui.Show(false);
        ui.Enable(false);
    }
}
