// dialogs/edit/PasteMixDlg.h — CPasteMix, "Paste Mix Levels": the levels of the clipboard wave and
// of the file it is mixed into, each an edit bound to a vertical slider over -100.0 .. +12.0 dB
// (tenths, initially 0.0). OK turns both into whole percentages of full amplitude, which the
// document reads.
#pragma once
#include <QDialog>

class CNumEdit;
class QSlider;

class CPasteMix : public QDialog {
public:
    static constexpr int kMinTenths = -1000;
    static constexpr int kMaxTenths = 120;

    explicit CPasteMix(QWidget* parent = nullptr);

    CNumEdit* ClipboardEdit() const { return m_clipboard; }
    CNumEdit* FileEdit() const { return m_file; }
    QSlider* ClipboardSlider() const { return m_clipboardSlider; }

    // Read after OK.
    int m_nClipboardPercent = 100;
    int m_nFilePercent = 100;

    void accept() override;

private:
    CNumEdit* m_clipboard;
    CNumEdit* m_file;
    QSlider* m_clipboardSlider;
    QSlider* m_fileSlider;
};
