// platform/ui/UiDocument.h — base of the program's documents: the data behind one or more views,
// created by a DocTemplate. It holds the path and title, the modified flag and its views, takes
// part in command routing (after its views), and has the hooks a document class overrides:
// OnNewDocument, OnOpenDocument (false = the open failed and the document is discarded),
// SaveModified (asked before the last frame closes; false keeps the document open) and
// OnCloseDocument (closes every frame of the document and removes it).
// A closed document is deleted at the next turn of the event loop, so a command handler of the
// document may close it and return normally; it is no longer open (IsDocumentOpen) at once.
#pragma once
#include "CommandTarget.h"
#include "platform/riff/AbsolutePath.h"

#include <QList>
#include <QObject>
#include <QString>

class DocTemplate;
class UiChildFrame;
class UiView;

class UiDocument : public QObject, public CommandTarget {
public:
    UiDocument();
    ~UiDocument() override;

    DocTemplate* Template() const { return m_template; }
    void SetTemplate(DocTemplate* docTemplate) { m_template = docTemplate; }

    const QString& PathName() const { return m_pathName; }
    // Sets the path (made absolute and clean: a relative path is read against the current
    // folder now, never later) and takes its file name as the title; with addToRecent the
    // application adds the path to its recent-file list.
    void SetPathName(const QString& path, bool addToRecent = true);
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title);

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    const QList<UiView*>& Views() const { return m_views; }
    // Tells every view but the sender that the document changed.
    void UpdateAllViews(UiView* sender, qintptr hint = 0);
    // The frames of the document's views, each once.
    QList<UiChildFrame*> Frames() const;
    bool IsClosing() const { return m_closing; }

    // Overridable steps of the document's life (defaults: clear the modified flag and succeed;
    // SaveModified asks nothing and lets the close go ahead).
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool SaveModified();
    // Asked when `frame` closes: the last frame of the document asks SaveModified.
    virtual bool CanCloseFrame(UiChildFrame* frame);
    virtual void OnCloseDocument();

    // Called by UiView when a view is attached to or detached from this document. Detaching
    // the last view of an open document closes the document.
    void AddView(UiView* view);
    void RemoveView(UiView* view);

private:
    DocTemplate* m_template = nullptr;
    QString m_pathName;
    QString m_title;
    bool m_modified = false;
    bool m_closing = false;
    QList<UiView*> m_views;
};
