// shell/PreferencePage.h — a page of the Preferences sheet. The sheet shows the pages as tabs
// and, on OK or Apply, asks every page that was shown to apply itself; a page that refuses
// (after telling the user why) keeps the sheet open on that page, and pages after it apply
// nothing. A page calls SetModified when the user changes something, which enables Apply.
#pragma once
#include <QString>
#include <QWidget>

#include <functional>

class CPreferencePage : public QWidget {
public:
    explicit CPreferencePage(const QString& caption, QWidget* parent = nullptr)
        : QWidget(parent), m_caption(caption)
    {
    }

    const QString& Caption() const { return m_caption; }
    // Validates the controls and applies the values; false keeps the sheet open.
    virtual bool OnApply() = 0;

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true)
    {
        m_modified = modified;
        if (m_onModified) m_onModified();
    }
    void SetModifiedListener(std::function<void()> listener) { m_onModified = std::move(listener); }

private:
    QString m_caption;
    bool m_modified = false;
    std::function<void()> m_onModified;
};
