// dxadapter/editor/DxPlugForm.h — the chain editor "DX Plug-Ins": on the left the engine's
// plug-ins in a check list (checked = enabled), on the right the pages of the selected plug-in
// under their tabs, above them a tool bar: add, remove, move, bypass, save chain, the preset
// box and its buttons, help. It follows the engine's list through the list-sink connection
// point, so changes made in the insert dialog or by the host appear at once. A click in the
// list shows the plug-in at the second tick of a 250 ms timer; a page change is applied at the
// next tick. Dynamic properties "AddModal" and "CustomAddButton" (false unless set) choose a
// modal insert dialog and editor event 100 in place of the dialog.
#pragma once
#include "dxadapter/DxPlgEngineIntf.h"
#include "platform/com/ComPtr.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QListWidget;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class TDxPlugSite;

class TDxPlugForm final : public QWidget {
public:
    explicit TDxPlugForm(QWidget* parent = nullptr);
    ~TDxPlugForm() override;

    // Leaves the former engine's list sinks, keeps the new one, attaches to it, rebuilds.
    void SetEngine(IDxPluginEngine* engine);
    IDxPluginEngine* Engine() const { return m_engine.Get(); }
    void ListChanged();

    // Handlers
    void ChainCheckListClickCheck();
    void ChainCheckListClick();
    void ChangeTimerTimer();
    void PageTabsChange();
    void PresetComboChange();
    void AddButtonClick();
    void RemoveButtonClick();
    void UpButtonClick();
    void DownButtonClick();
    void BypassButtonClick();
    void ChainSaveButtonClick();
    void PresetSaveButtonClick();
    void PresetDeleteButtonClick();
    void PluginHelpButtonClick();
    void ApplyButtonClick();

    std::function<void(int32_t code)> onEditorEvent;

    TDxPlugSite* PageHost() const { return m_site; }
    QListWidget* ChainCheckList() const { return m_list; }
    QComboBox* PresetCombo() const { return m_presets; }
    QToolButton* BypassButton() const { return m_bypass; }
    QToolButton* ApplyButton() const { return m_apply; }
    QTabBar* PageTabs() const { return m_tabs; }
    QWidget* PlgPanel() const { return m_panel; }
    int BypassPicture() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class ListSink;
    void RebuildList();
    void ShowSelected();
    void FillPresets(bool selectLast);
    void SizeToPages();
    int ToolbarWidth() const;
    void LayOut();
    void SetBypassPicture(int picture);
    int Selection() const;  // the selected index when valid, else -1
    ComPtr<IDxPluginList> List() const;
    ComPtr<IDxPlugin> SelectedPlugin() const;
    ComPtr<IDxPresets> SelectedPresets() const;
    void PageChanged(bool dirty);
    QToolButton* AddTool(const QString& caption, const char* name, const QString& hint, int picture,
                         void (TDxPlugForm::*handler)());

    ComPtr<IDxPluginEngine> m_engine;
    uint32_t m_cookie = 0;
    std::unique_ptr<ListSink> m_sink;
    TDxPlugSite* m_site;
    QToolBar* m_toolbar;
    QWidget* m_panel;
    QListWidget* m_list;
    QWidget* m_tabArea;
    QTabBar* m_tabs;
    QComboBox* m_presets;
    QToolButton* m_bypass = nullptr;
    QToolButton* m_apply = nullptr;
    QTimer* m_timer;
    int m_countdown = 0;
    bool m_applyPending = false;
    bool m_rebuilding = false;
};
