// shell/PageSetup.h — CPageSetup, the modal "Page Setup" dialog of "Pa&ge Setup...": the four
// print margins (inches, 0..100), the page title (at most 80 characters) and the three print
// flags the wave view's printing reads ("PrintInfoFlags": 1 file information, 2 source pane,
// 4 destination pane). OK validates, then writes section "Wavor" and the settings object;
// Cancel writes nothing. Controls carry their dialog ids as object names "ctl<id>".
#pragma once
#include <QDialog>
#include <QString>

class CWavorApp;
class QCheckBox;
class QLineEdit;

struct PageSetupValues {
    QString left = QStringLiteral("0.5"), right = QStringLiteral("0.5"),
            top = QStringLiteral("0.5"), bottom = QStringLiteral("0.5");  // inches, as typed
    bool fileInfo = true, source = true, dest = true;
    QString title;
};

class CPageSetup final : public QDialog {
public:
    static constexpr int kMaxTitleChars = 80;
    static constexpr double kMaxMargin = 100.0;

    CPageSetup(CWavorApp& app, QWidget* parent = nullptr);

    static PageSetupValues Read(const CWavorApp& app);
    // The refusal to show, empty when the values may be stored.
    static QString Validate(const PageSetupValues& values);
    static void Apply(const PageSetupValues& values, CWavorApp& app);

    PageSetupValues FromControls() const;
    void ToControls(const PageSetupValues& values);

    void accept() override;  // OK: validates and stores

private:
    CWavorApp& m_app;
    QCheckBox* m_fileInfo;
    QCheckBox* m_source;
    QCheckBox* m_dest;
    QLineEdit* m_title;
    QLineEdit* m_left;
    QLineEdit* m_right;
    QLineEdit* m_top;
    QLineEdit* m_bottom;
};
