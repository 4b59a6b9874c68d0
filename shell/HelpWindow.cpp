// shell/HelpWindow.cpp
#include "HelpWindow.h"

#include "HelpTopics.h"

#include "platform/ui/ToolWindow.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

// Shows built-in help pages in a single window, which this pointer tracks. Callers first turn a
// topic, the contents or the index into a page address, then pass it to Show, which loads it into
// the window.
CHelpWindow* g_pHelpWindow = nullptr;

namespace {

constexpr int kWidthPx = 640;
constexpr int kHeightPx = 480;

QUrl HelpPage(const QString& name)
{
    return QUrl(QStringLiteral("qrc:/help/") + name);
}

}  // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("Wavor Help"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    // Web links go to the system's browser; the pages' links to each other still open here.
    m_browser->setOpenExternalLinks(true);
    resize(kWidthPx, kHeightPx);
}

QUrl CHelpWindow::TopicUrl(int topic)
{
    const QString name = QStringLiteral("topic%1.html").arg(topic);
    // The resource is tested by its file path, while the browser gets the qrc address of the same
    // page.
    if (QFile::exists(QStringLiteral(":/help/") + name)) return HelpPage(name);
    return HelpPage(QStringLiteral("topic%1.html").arg(kHelpDefaultTopic));
}

QUrl CHelpWindow::ContentsUrl()
{
    return HelpPage(QStringLiteral("contents.html"));
}

QUrl CHelpWindow::IndexUrl()
{
    return HelpPage(QStringLiteral("index.html"));
}

CHelpWindow* CHelpWindow::Show(const QUrl& page, QWidget* parent)
{
    CHelpWindow* window =
        OpenToolWindow(g_pHelpWindow, [parent] { return new CHelpWindow(parent); });
    if (window) window->m_browser->setSource(page);
    return window;
}
