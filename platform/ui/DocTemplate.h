// platform/ui/DocTemplate.h — a document kind: how to make its document, frame and view, the
// strings that describe it and the documents of that kind now open.
// The template string holds seven fields separated by '\n', in this order: window title,
// document name, new-file name, filter name ("Audio wave files (*.wav;*.mp3;*.wma)"),
// extension (".wav"), file type id, file type name. Missing fields are empty.
// A file belongs to the kind when its extension (ignoring case) is the template's extension or
// one of the patterns in the filter name's parentheses.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class UiChildFrame;
class UiDocument;
class UiView;

struct DocTemplateStrings {
    QString windowTitle, docName, fileNewName, filterName, filterExt, fileTypeId, fileTypeName;
    static DocTemplateStrings Parse(const QString& templateString);
};

class DocTemplate {
public:
    using DocumentFactory = std::function<UiDocument*()>;
    using FrameFactory = std::function<UiChildFrame*()>;
    using ViewFactory = std::function<UiView*(UiDocument*)>;

    DocTemplate(int resourceId, const QString& templateString, DocumentFactory makeDocument,
                FrameFactory makeFrame, ViewFactory makeView);
    ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    int ResourceId() const { return m_resourceId; }
    const DocTemplateStrings& Strings() const { return m_strings; }

    // Lower-case extensions without the dot ("wav", "mp3", "wma").
    QStringList Extensions() const;
    bool MatchesFile(const QString& path) const;
    // The filter name as a Qt file-dialog filter ("Audio wave files (*.wav *.mp3 *.wma)").
    QString DialogFilter() const;

    // Opens the path as a new document of this kind (an empty path makes a new, untitled one):
    // document, then OnOpenDocument / OnNewDocument, then frame and view in the main frame's
    // MDI area, the view's initial update and ActivateFrame. Null when the open fails (the
    // document and its frame are discarded; the document reports why itself).
    UiDocument* OpenDocumentFile(const QString& path, bool addToRecent = true);

    const QList<UiDocument*>& Documents() const { return m_documents; }
    void AddDocument(UiDocument* document);
    void RemoveDocument(UiDocument* document);

private:
    UiChildFrame* CreateFrame(UiDocument* document);
    QString NextUntitledTitle();

    int m_resourceId;
    DocTemplateStrings m_strings;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    QList<UiDocument*> m_documents;
    int m_untitledCount = 0;
};
