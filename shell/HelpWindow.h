// shell/HelpWindow.h — the program's help: its own HTML pages (built into the program as Qt
// resources under ":/help") in one modeless help window. Topic n is the page "topic<n>.html";
// a topic without a page of its own shows the general topic 1002. g_pHelpWindow holds the one
// window while it exists. GUI thread only.
#pragma once
#include <QDialog>
#include <QUrl>

class QTextBrowser;

class CHelpWindow final : public QDialog {
public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // The page of a topic (the general topic's when it has none), the contents and the index.
    static QUrl TopicUrl(int topic);
    static QUrl ContentsUrl();
    static QUrl IndexUrl();

    // Opens (or raises) the help window on the page.
    static CHelpWindow* Show(const QUrl& page, QWidget* parent);

    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

extern CHelpWindow* g_pHelpWindow;
