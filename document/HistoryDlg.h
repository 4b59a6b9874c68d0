// document/HistoryDlg.h — CHistoryDlg, the "Fast-Edit History" tool window: one line per queued
// edit of the active fast-edit document, newest last. The lines up to the current entry are
// drawn in the waveform colour on the selection colour, later ones on light grey. A click plays
// and shows the recording as it was after that entry; a double click (after asking) or the
// context menu's "Delete" discards the entries from that line on. The cut list fills it
// through g_pHistoryList; it exists at most once (g_pHistoryDlg) and keeps its place and size
// in section "HistoryDlg". The lines take new display colours as soon as they change. GUI
// thread only.
#pragma once
#include "EditHistoryList.h"

#include "platform/profile/SettingWatch.h"
#include "platform/ui/DialogPosition.h"

#include <QDialog>

#include <memory>

class CListBoxEBX;

class CHistoryDlg final : public QDialog, public IEditHistoryList {
public:
    static constexpr const char* kSection = "HistoryDlg";

    explicit CHistoryDlg(QWidget* parent);
    ~CHistoryDlg() override;

    // IEditHistoryList
    void ClearEntries() override;
    void AddEntry(const QString& text) override;
    void SelectEntry(int index) override;

    CListBoxEBX* List() const { return m_list; }
    // The size the window opens at when none is remembered: its title and a line of two
    // times in full. Pixels, of the window's contents.
    QSize DefaultSize() const;
    // The user's actions, as the list's signals run them.
    void OnSelectionChange(int row);
    void OnDoubleClick(int row);
    void OnDelete();

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CListBoxEBX* m_list;
    CDialogPosition m_position;
    std::unique_ptr<SettingWatch> m_colours;  // ended first by the destructor
};

extern CHistoryDlg* g_pHistoryDlg;
