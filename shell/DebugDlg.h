// shell/DebugDlg.h — the debug window: a single-instance modeless tool window that collects trace
// lines while it is open. While it exists it is the sink of the engine's trace channel
// (engine/DebugTrace.h), so lines traced on any thread reach AddText on the GUI thread as
// queued calls; while it is closed nothing is traced. g_pDebugDlg points at it and is cleared
// before the window object goes away.
#pragma once
#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class CDebugDlg final : public QDialog {
    Q_OBJECT
public:
    // Dialog 641, control ids kept for reference.
    static constexpr int kDialogId = 641;
    static constexpr int kLogId = 3695;
    static constexpr int kCopyId = 3696;
    static constexpr int kClearId = 1917;
    // "Clear" removes this many characters from the start of the log.
    static constexpr int kClearChars = 99999;

    explicit CDebugDlg(QWidget* parent = nullptr);
    ~CDebugDlg() override;

    // Command 33070 of the main frame: closes the debug window when there is one, otherwise
    // opens a new one over `mainFrame` and stores it in g_pDebugDlg. GUI thread.
    static void ToggleDebugWindow(QWidget* mainFrame);

    // Appends the text to the log as it is (callers supply their own line breaks) and scrolls
    // to its end; nothing when the window is hidden. GUI thread; other threads use DebugTrace.
    void AddText(QString text);

    QPlainTextEdit* LogEdit() const { return m_edit; }

public slots:
    void OnCopy();   // "Copy": the log's selection to the clipboard
    void OnClear();  // "Clear": removes the first kClearChars characters of the log

private:
    QPlainTextEdit* m_edit = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_clear = nullptr;
};

// The one debug window, null while there is none. GUI thread only.
extern CDebugDlg* g_pDebugDlg;
