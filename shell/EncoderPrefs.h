// shell/EncoderPrefs.h — CMP3Setup, the "MP3 Encoder" page of the Preferences sheet: the outside
// encoder's type and program, extra options for it, the library route, and the default bit
// rate and VBR quality the MP3 Encode dialog starts from. Values move as one EncoderPrefsValues
// between the settings (section "Wavor") and the controls; OK writes them all.
//
// The program is started by argument vector, never through a shell (Mp3EncoderProgram.h), so
// the extra options are split into words and nothing in them is expanded.
#pragma once
#include "PreferencePage.h"

#include <QString>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct EncoderPrefsValues {
    QString encoderPath;   // "MP3EncoderPath"
    QString extraOptions;  // "MP3ExtraOptions"
    int encoderType = 0;   // "MP3EncoderType": 0 Blade, 1 lame, 2 Ogg Vorbis, 3 Xing, 4 other
    bool useDll = false;   // "MP3UseDll"
    int defBitRate = 128;  // "MP3DefBitRate", kbit/s, one of the list's rates
    bool useVbr = false;   // "MP3UseVBR"
    int vbrQuality = 5;    // "MP3VBRQuality", 0 highest .. 9 lowest
};

// Which controls the page enables for an encoder type and VBR choice.
struct EncoderPrefsEnables {
    bool useDll;
    bool vbr;
    bool qualityList;
    bool bitRateList;
    bool operator==(const EncoderPrefsEnables&) const = default;
};

class CMP3Setup final : public CPreferencePage {
public:
    static constexpr int kPageIndex = 4;  // its place in the Preferences sheet
    // clang-format off
    enum ControlId {
        kIdPath = 1766,  kIdExtraOptions = 1688, kIdBlade = 3505, kIdLame = 3506,
        kIdOgg = 1540,   kIdXing = 3515,         kIdOther = 3507, kIdUseDll = 3588,
        kIdBitRate = 1434, kIdVbr = 3590,        kIdQuality = 1755, kIdBrowse = 1361,
    };
    // clang-format on
    // Chooses a program: (parent, caption, start path, filter) -> the path, empty on Cancel.
    using FileChooser =
        std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

    // chooser: how Browse asks for the program (a file dialog unless a test gives its own).
    explicit CMP3Setup(FileChooser chooser = {}, QWidget* parent = nullptr);

    // The settings as the page shows them: a stored quality outside 0..9 reads as 5, a stored
    // bit rate that the list does not offer as 128.
    static EncoderPrefsValues Read();
    static void Write(const EncoderPrefsValues& values);
    static EncoderPrefsEnables EnablesFor(int encoderType, bool vbr);
    // The program name put into the path when the encoder type changes to `type`.
    static QString DefaultProgramName(int type);

    // CPreferencePage
    bool OnApply() override;

    EncoderPrefsValues FromControls() const;
    void ToControls(const EncoderPrefsValues& values);

    QLabel* PathLabel() const { return m_path; }
    QLineEdit* ExtraOptionsEdit() const { return m_extraOptions; }
    QButtonGroup* TypeGroup() const { return m_type; }
    QCheckBox* UseDllCheck() const { return m_useDll; }
    QComboBox* BitRateList() const { return m_bitRate; }
    QCheckBox* VbrCheck() const { return m_vbr; }
    QComboBox* QualityList() const { return m_quality; }
    QPushButton* BrowseButton() const { return m_browse; }

private:
    void BuildControls();
    void ApplyEnables();
    void OnTypeChosen(int type);
    void OnBrowse();

    FileChooser m_chooser;
    QLabel* m_path;
    QLineEdit* m_extraOptions;
    QButtonGroup* m_type;
    QCheckBox* m_useDll;
    QComboBox* m_bitRate;
    QCheckBox* m_vbr;
    QComboBox* m_quality;
    QPushButton* m_browse;
};
