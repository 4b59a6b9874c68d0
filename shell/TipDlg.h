// shell/TipDlg.h — the modal "Tip of the Day" window. It shows one tip at a time from the tips
// file that ships beside the program, remembers in the settings (section "Tip") where the next
// tip is searched, starts again at the first tip when the file has changed, and lets the user
// switch the start-up display off. The file stays open for the window's life; its position is
// stored when the window object goes away, so building the window moves on by one tip even when
// it is not shown.
#pragma once
#include "TipFile.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

class CTipDlg final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 143;

    // The tips file beside the program (or in its share folder).
    static QString DefaultTipsFile();

    explicit CTipDlg(QWidget* parent = nullptr, const QString& tipsFile = DefaultTipsFile());
    ~CTipDlg() override;

    // The start-up check: true when the settings ask for tips at start-up.
    bool ShowAtStartup() const { return m_showAtStartup; }
    QString TipText() const { return m_tip; }
    QPushButton* NextButton() const { return m_next; }
    QCheckBox* StartupBox() const { return m_startup; }

public slots:
    void OnNextTip();
    void accept() override;  // "&Close": stores the check box

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ReadSettingsAndFirstTip(const QString& tipsFile);
    void ShowNextTip();
    void BuildControls();
    QRect HeadingRect() const;

    bool m_showAtStartup = true;
    QString m_tip;
    CTipFile m_file;
    QLabel* m_text = nullptr;
    QCheckBox* m_startup = nullptr;
    QPushButton* m_next = nullptr;
};
