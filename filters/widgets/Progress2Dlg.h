// filters/widgets/Progress2Dlg.h — the application's general "Progress" window for long
// operations: a description, a bar of 0..1000 and the percentage done of a range set by Start.
// Cancel raises g_bAbort (and cancels a running data-disc burn) and ends the dialog; the
// operation itself stops at its next test of the flag. Opens where a progress window was last
// left ("ProgressPosLeft", "PrograssPosTop"), centred over its parent when a stored value is
// negative, and stores its position when destroyed.
#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

class CProgress2Dlg final : public QDialog {
public:
    static constexpr int kBarRange = 1000;

    explicit CProgress2Dlg(QWidget* parent = nullptr);
    ~CProgress2Dlg() override;  // stores the position

    // Initialisation: position, "0%", bar m_nBegin..m_nEnd at 0, "Please Wait..."; shows it.
    void Create();
    void Start(long long begin, long long end);
    // Percent of (pos - m_nBegin) in m_nBegin..m_nEnd, truncated; the bar shows ten times it.
    void SetPos(long long pos);
    void SetText(const QString& text);
    void EnableCancel(bool enable);
    // The operation has finished: the Cancel button becomes "Close".
    void SetCloseCaption();

    QString m_strPercent;
    QString m_strText;
    long long m_nBegin = 0;
    long long m_nEnd = kBarRange;
    long long m_nPos = 0;
    long long m_nOffset = 0;

protected:
    void reject() override;  // Cancel, Esc and the close box

private:
    void UpdateData();

    QLabel* m_text = nullptr;
    QLabel* m_percent = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_created = false;
};
