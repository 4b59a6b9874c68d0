// shell/GeneralPrefs.h — CPreferences, the "General" page of the Preferences sheet: the temp
// and preset folders and the general behaviour settings. The values move as one
// GeneralPrefsValues: read from the settings and the application, validated (every check
// before anything is written), then written and applied in the program's order.
//
// Plain Qt widgets stand in for the program's shared numeric edits and folder picker until
// those controls exist; the values, ranges and order of applying are the page's own.
#pragma once
#include "PreferencePage.h"

#include <QString>

class CWavorApp;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSpinBox;

struct GeneralPrefsValues {
    QString tempFolder;
    QString presetFolder;
    bool fastEdit = false;
    bool askSaveSession = false;
    bool statusProgress = false;
    bool openLastFile = false;
    bool openTuneLibrary = false;
    bool alternateFft = false;
    bool loopPreview = false;
    bool autoSaveDefault = false;
    bool trackPlayback = false;
    int undoLevels = 10;     // 1..50
    int nudge = 100;         // samples, 1..65535
    int playFromCursor = 0;  // 0 play selected area, 1 play from cursor
    int reactionTime = 100;  // ms, 0..1000
    int recallLastPreset = 0;
    int vuScale = 0;  // 0 linear, 1 log
};

class CPreferences final : public CPreferencePage {
public:
    static constexpr int kMaxPresetFolderChars = 256;

    explicit CPreferences(CWavorApp& app, QWidget* parent = nullptr);

    // What the page shows when opened.
    static GeneralPrefsValues Read(const CWavorApp& app);
    // The checks of OK, in order; empty when the values may be applied, else the message
    // to show (and its caption). Nothing is written here.
    struct Refusal {
        QString text;
        QString caption;
        bool IsEmpty() const { return text.isEmpty(); }
    };
    static Refusal Validate(const GeneralPrefsValues& values);
    // Writes and applies valid values in the program's order.
    static void Apply(const GeneralPrefsValues& values, CWavorApp& app);

    // CPreferencePage
    bool OnApply() override;

    GeneralPrefsValues FromControls() const;
    void ToControls(const GeneralPrefsValues& values);

private:
    void BrowseFolder(QLineEdit* edit, int titleId);

    CWavorApp& m_app;
    QLineEdit* m_tempFolder;
    QLineEdit* m_presetFolder;
    QCheckBox* m_fastEdit;
    QCheckBox* m_askSaveSession;
    QCheckBox* m_statusProgress;
    QCheckBox* m_openLastFile;
    QCheckBox* m_openTuneLibrary;
    QCheckBox* m_alternateFft;
    QCheckBox* m_loopPreview;
    QCheckBox* m_autoSaveDefault;
    QCheckBox* m_trackPlayback;
    QSpinBox* m_undoLevels;
    QSpinBox* m_nudge;
    QSpinBox* m_reactionTime;
    QButtonGroup* m_playButton;
    QButtonGroup* m_initialPreset;
    QButtonGroup* m_vuScale;
};
