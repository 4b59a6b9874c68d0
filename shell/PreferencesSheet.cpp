// shell/PreferencesSheet.cpp
#include "PreferencesSheet.h"

#include "CdRipOptions.h"
#include "CddbPrefs.h"
#include "DispPrefs.h"
#include "EncoderPrefs.h"
#include "GeneralPrefs.h"
#include "IoPrefs.h"
#include "SpectroPrefs.h"

#include "WavorApp.h"
#include "platform/messages/StringIds.h"
#include "platform/profile/ProfileWriteBatch.h"
#include "platform/ui/UiDocument.h"

#include "platform/messages/StringTable.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

namespace {

// Builds a tabbed sheet from a table of page makers and applies its pages as one. RegisterPage
// replaces a slot of the table and the constructor runs the makers in index order, so a
// registration counts only for sheets built after it. Pages report changes through a listener that
// sets the Apply button. Both OK and Apply end in the loop of ApplyPages, which stops at the first
// refusal.
std::array<CPreferencesSheet::PageMaker, CPreferencesSheet::kPageCount>& Makers()
{
    // Made on the first call, so a page may register even during static initialisation. Seven
    // makers fill eight slots; slot 7 stays empty until one is registered.
    static std::array<CPreferencesSheet::PageMaker, CPreferencesSheet::kPageCount> makers{
        [](CWavorApp& app) -> CPreferencePage* { return new CPreferences(app); },
        [](CWavorApp& app) -> CPreferencePage* { return new CIOPrefs(app); },
        [](CWavorApp& app) -> CPreferencePage* { return new CDispPrefs(app); },
        [](CWavorApp& app) -> CPreferencePage* { return new CSpectroPrefs(app); },
        [](CWavorApp&) -> CPreferencePage* { return new CMP3Setup(); },
        [](CWavorApp&) -> CPreferencePage* { return new CCDDBPref(); },
        [](CWavorApp& app) -> CPreferencePage* { return new CCDRipOptions(app.m_Globals); },
    };
    return makers;
}

}  // namespace

void CPreferencesSheet::RegisterPage(int index, PageMaker maker)
{
    // An index outside the table is ignored. Without the test, -1 would become a huge size_t.
    if (index >= 0 && index < kPageCount) Makers()[size_t(index)] = std::move(maker);
}

CPreferencesSheet::CPreferencesSheet(CWavorApp& app, int startPage, QWidget* parent)
    : QDialog(parent),
      m_tabs(new QTabWidget(this)),
      m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this))
{
    setWindowTitle(LoadStringId(kStringPreferences));
    // Every page's tab stays in sight: the sheet is as wide as its row of tabs.
    m_tabs->setUsesScrollButtons(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    int startTab = 0;
    for (int index = 0; index < kPageCount; ++index) {
        // Calling an empty std::function throws, so an empty slot is skipped before the call.
        if (!Makers()[size_t(index)]) continue;
        CPreferencePage* page = Makers()[size_t(index)](app);
        if (!page) continue;
        // count() before addTab is the position the new tab gets. It falls behind index once a
        // slot is skipped: with only slot 2 empty, page 7 opens as tab 6.
        if (index == startPage) startTab = m_tabs->count();
        m_tabs->addTab(page, page->Caption());
        m_pages.push_back(page);
        // Set after the maker has run, so SetModified calls in a page's constructor do not reach
        // the sheet. The listener asks all pages, since one page may be clean again while another
        // is still modified.
        page->SetModifiedListener([this] {
            bool any = false;
            for (const CPreferencePage* p : m_pages) any = any || p->IsModified();
            ApplyButton()->setEnabled(any);
        });
    }
    m_tabs->setCurrentIndex(startTab);
    ApplyButton()->setText(QStringLiteral("Appl&y"));
    ApplyButton()->setEnabled(false);
    // accept is virtual, so this connection still runs the override below, which applies the pages
    // first.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ApplyButton(), &QPushButton::clicked, this, [this] { ApplyPages(); });
}

QPushButton* CPreferencesSheet::ApplyButton() const
{
    return m_buttons->button(QDialogButtonBox::Apply);
}

bool CPreferencesSheet::ApplyPages()
{
    const ProfileWriteBatch batch;  // every page's values: one write of the settings file
    for (CPreferencePage* page : m_pages) {
        // Pages before the refusing one have already applied their values and are not rolled back.
        if (!page->OnApply()) {
            m_tabs->setCurrentWidget(page);
            return false;
        }
    }
    // Reached only when no page refused. Just the button changes here; the modified flags belong
    // to the pages.
    ApplyButton()->setEnabled(false);
    return true;
}

void CPreferencesSheet::accept()
{
    const ProfileWriteBatch batch;  // what the pages store: one write
    if (!ApplyPages()) return;
    // The audio windows watch the display and spectrogram settings: each draws once with the
    // new values when the event loop runs again.
    QDialog::accept();
}
