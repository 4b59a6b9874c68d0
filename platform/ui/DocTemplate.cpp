// platform/ui/DocTemplate.cpp
#include "DocTemplate.h"

#include "UiApp.h"
#include "UiChildFrame.h"
#include "UiDocument.h"
#include "UiMainFrame.h"
#include "UiView.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QRegularExpression>

DocTemplateStrings DocTemplateStrings::Parse(const QString& templateString)
{
    const QStringList f = templateString.split(QLatin1Char('\n'));
    const auto field = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    return {field(0), field(1), field(2), field(3), field(4), field(5), field(6)};
}

DocTemplate::DocTemplate(int resourceId, const QString& templateString,
                         DocumentFactory makeDocument, FrameFactory makeFrame, ViewFactory makeView)
    : m_resourceId(resourceId),
      m_strings(DocTemplateStrings::Parse(templateString)),
      m_makeDocument(std::move(makeDocument)),
      m_makeFrame(std::move(makeFrame)),
      m_makeView(std::move(makeView))
{
}

DocTemplate::~DocTemplate()
{
    for (UiDocument* document : QList<UiDocument*>(m_documents)) document->SetTemplate(nullptr);
}

QStringList DocTemplate::Extensions() const
{
    QStringList extensions;
    const auto add = [&extensions](QString ext) {
        ext = ext.trimmed().toLower();
        if (ext.startsWith(QLatin1String("*."))) ext.remove(0, 2);
        if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
        if (!ext.isEmpty() && !ext.contains(QLatin1Char('*')) && !extensions.contains(ext))
            extensions.append(ext);
    };
    add(m_strings.filterExt);
    const auto match =
        QRegularExpression(QStringLiteral("\\(([^)]*)\\)")).match(m_strings.filterName);
    if (match.hasMatch())
        for (const QString& pattern : match.captured(1).split(QRegularExpression("[;, ]+")))
            add(pattern);
    return extensions;
}

bool DocTemplate::MatchesFile(const QString& path) const
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return !suffix.isEmpty() && Extensions().contains(suffix);
}

QString DocTemplate::DialogFilter() const
{
    QString name = m_strings.filterName;
    const int open = name.indexOf(QLatin1Char('('));
    if (open >= 0) name.truncate(open);
    QStringList patterns;
    for (const QString& ext : Extensions()) patterns.append(QStringLiteral("*.") + ext);
    return QStringLiteral("%1 (%2)").arg(name.trimmed(), patterns.join(QLatin1Char(' ')));
}

UiDocument* DocTemplate::OpenDocumentFile(const QString& path, bool addToRecent)
{
    UiDocument* document = m_makeDocument();
    if (!document) return nullptr;
    AddDocument(document);
    const bool opened = path.isEmpty() ? document->OnNewDocument() : document->OnOpenDocument(path);
    if (!opened) {
        RemoveDocument(document);
        delete document;
        return nullptr;
    }
    if (path.isEmpty())
        document->SetTitle(NextUntitledTitle());
    else
        document->SetPathName(path, addToRecent);
    UiChildFrame* frame = CreateFrame(document);
    if (UiView* view = frame->ActiveView()) view->OnInitialUpdate();
    frame->ActivateFrame();
    return document;
}

UiChildFrame* DocTemplate::CreateFrame(UiDocument* document)
{
    UiChildFrame* frame = m_makeFrame();
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->SetView(m_makeView(document));
    UiMainFrame* mainFrame = UiApp::Instance() ? UiApp::Instance()->MainFrame() : nullptr;
    if (mainFrame) mainFrame->MdiArea()->addSubWindow(frame);
    return frame;
}

QString DocTemplate::NextUntitledTitle()
{
    const QString base =
        m_strings.docName.isEmpty() ? QStringLiteral("Untitled") : m_strings.docName;
    return base + QString::number(++m_untitledCount);
}

void DocTemplate::AddDocument(UiDocument* document)
{
    if (m_documents.contains(document)) return;
    m_documents.append(document);
    document->SetTemplate(this);
}

void DocTemplate::RemoveDocument(UiDocument* document)
{
    m_documents.removeAll(document);
}
