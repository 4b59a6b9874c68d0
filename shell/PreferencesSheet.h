// shell/PreferencesSheet.h — the "Preferences" sheet: its pages in a fixed order of indexes
// (0 General, 1 Sound Card, 2 display, 3 spectrogram, 4 encoder set-up, 5 CD database, 6 rip
// options, 7 tune library). A page's library registers its maker under its index; indexes
// without a maker show no tab. OK applies every page that was built, in index order, and
// stays open on the first page that refuses; Apply does the same without closing; Cancel
// applies nothing. GUI thread only.
#pragma once
#include <QDialog>

#include <functional>
#include <vector>

class CPreferencePage;
class CWavorApp;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;

class CPreferencesSheet final : public QDialog {
public:
    static constexpr int kPageCount = 8;
    using PageMaker = std::function<CPreferencePage*(CWavorApp& app)>;

    // Registers the maker of the page at `index` (0..7); General and Sound Card are built in.
    static void RegisterPage(int index, PageMaker maker);

    // startPage: 0..7 opens on that page when it exists; anything else on the first.
    CPreferencesSheet(CWavorApp& app, int startPage, QWidget* parent = nullptr);

    // Applies the pages (see above); false when a page refused.
    bool ApplyPages();
    const std::vector<CPreferencePage*>& Pages() const { return m_pages; }
    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* ApplyButton() const;

    void accept() override;

private:
    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    std::vector<CPreferencePage*> m_pages;  // in index order
};
