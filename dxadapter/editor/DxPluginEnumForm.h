// dxadapter/editor/DxPluginEnumForm.h — the insert dialog "Insert LADSPA plugin or chain": the
// installed plug-ins (sorted by name, several selectable) and the saved chains of the engine it
// is given; Add appends the chosen plug-ins switched on (a plug-in the user adds is meant to run;
// one that cannot be spliced in is said so and stays off), or loads the chosen chain (replacing
// the list when "&Replace current plugins" is checked). Close and Escape leave it as it is. The
// library keeps at most one; closing only hides it.
#pragma once
#include "dxadapter/DxPlgEngineIntf.h"
#include "platform/com/ComPtr.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTabWidget;

class TDxPluginEnumForm final : public QWidget {
public:
    TDxPluginEnumForm();
    ~TDxPluginEnumForm() override;

    // Keeps the engine and refills both lists. `switchedOn` is told after added plug-ins were
    // switched on, which the list's own events leave unsaid (it is no change of its shape).
    void SetEngine(IDxPluginEngine* engine, std::function<void()> switchedOn = {});
    void FillPlugins();
    void FillChains();
    // The chain store's index of the selected chain; -1 when none is selected.
    int SelectedChainIndex() const;

    // Handlers
    void AddButtonClick();
    void PlugListChange();
    void DeleteSelectedChain();

    QPushButton* AddButton() const { return m_addButton; }
    QListWidget* PlugList() const { return m_plugList; }
    QListWidget* ChainList() const { return m_chainList; }
    QTabWidget* PlugPages() const { return m_pages; }
    QCheckBox* ChainReplaceCheck() const { return m_replace; }
    // The window the dialog was opened from: it is active again when the dialog is closed.
    void SetOpener(QWidget* window) { m_opener = window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;  // Escape closes, as Close does
    void hideEvent(QHideEvent* event) override;

private:
    IDxPluginEnumerator* Enumerator();
    ComPtr<IDxPresets> Chains() const;

    ComPtr<IDxPluginEngine> m_engine;
    std::function<void()> m_switchedOn;
    ComPtr<IDxPluginEnumerator> m_enumerator;
    QTabWidget* m_pages;
    QListWidget* m_plugList;
    QListWidget* m_chainList;
    QCheckBox* m_replace;
    QPushButton* m_addButton;
    QPushButton* m_closeButton;
    QPointer<QWidget> m_opener;
};

// nil: frees the dialog when it exists. Otherwise makes it when none exists, gives it the
// engine and shows it, modally when asked.
void ShowInsertDialog(IDxPluginEngine* engine, bool modal, std::function<void()> switchedOn = {});
// Refills both lists of the dialog when it exists.
void RefreshInsertDialog();
// The dialog when it exists (tests).
TDxPluginEnumForm* InsertDialog();
