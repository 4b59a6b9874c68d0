// platform/ui/UiApp.h — base of the application object (not the QApplication, which main owns):
// the document templates, the main frame, the recent-file list and the last stop of command
// routing. One exists at a time (Instance()); the program derives its application from it.
//
// Opening a path: the path is made absolute and clean first; a document already open with that
// path is brought to the top and returned; otherwise the first template whose extensions match
// opens it. A missing file ("was not found"), a folder, a file that is not a regular file or
// not readable, and a file that no template claims are refused with a message. A successful open
// adds the path to the recent-file list (AddToRecentFileList, which a derived application may
// filter); the list is written to the settings at every change. Recent-file commands
// Cmd::kRecentFileFirst + i open entry i; an entry that fails to open is dropped from the list.
// Their update handlers show "&1 path" ... for the entries, the first one greyed as "Recent &File"
// while the list is empty, and hide the unused ones.
#pragma once
#include "CommandTarget.h"
#include "RecentFileList.h"
#include "UiMainFrame.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class DocTemplate;
class UiDocument;

class UiApp : public QObject, public CommandTarget {
public:
    UiApp();
    ~UiApp() override;

    static UiApp* Instance();

    DocTemplate* AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    std::vector<DocTemplate*> Templates() const;

    UiMainFrame* MainFrame() const { return m_mainFrame; }
    void SetMainFrame(UiMainFrame* frame) { m_mainFrame = frame; }

    // Reads the recent-file list of `count` entries from the settings.
    void LoadStdProfileSettings(int count = 4);
    const RecentFileList& RecentFiles() const { return m_recentFiles; }
    virtual void AddToRecentFileList(const QString& path);

    // See above; null when the open failed.
    UiDocument* OpenDocumentFile(const QString& path);
    // True when an open document of any template has this path: the same string, or the same
    // existing file reached through another spelling (links, "..").
    bool IsDocumentOpen(const QString& path) const;
    // That open document, or null.
    UiDocument* FindOpenDocument(const QString& path) const;
    // Every open document, template by template.
    QList<UiDocument*> Documents() const;

    // Asks every document SaveModified in turn; false at the first refusal.
    bool SaveAllModified();
    // Closes every document without asking.
    void CloseAllDocuments();

    // The first template whose extensions match the path, or null.
    DocTemplate* TemplateFor(const QString& path) const;

private:
    // False (after a message) when the path is no readable regular file.
    bool RefuseUnopenable(const QString& path) const;
    void OpenRecentFile(unsigned id);
    void UpdateRecentFile(CmdUI& ui);

    std::vector<std::unique_ptr<DocTemplate>> m_templates;
    QPointer<UiMainFrame> m_mainFrame;
    RecentFileList m_recentFiles;
};
