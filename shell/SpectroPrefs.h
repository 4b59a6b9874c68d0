// shell/SpectroPrefs.h — CSpectroPrefs, the "Spectrogram" page of the Preferences sheet: axes,
// frequency labels and range, FFT size, window, palette and resolution exponent, with presets
// of eleven integers in section "Spectrogram". The values move as one SpectroPrefsValues: read
// from the settings object, validated, then written to the "Wavor" section and the settings
// object and kept as the preset "Default".
//
// Every control carries its dialog id as object name "ctl<id>".
#pragma once
#include "PreferencePage.h"

#include "filters/framework/SaveParms.h"
#include "filters/widgets/PresetCombo.h"

#include <QString>

#include <array>

class CWavorApp;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

struct SpectroPrefsValues {
    bool freqLabels = false;              // "SpectroScale"
    int logFrequency = 0;                 // "SpectroLinear": 0 linear, 1 logarithmic
    int palette = 2;                      // "SpectroPalette", combo item
    int fftItem = 4;                      // "SpectroFFTSize" = 2^(item + 5); -1: no item
    bool hiRes = false;                   // "SpectroHiResFFT"
    QString minHz = QStringLiteral("0");  // "SpectroFMinFp", 0..96000, as typed
    QString maxHz = QStringLiteral("0");  // "SpectroFMaxFp"
    bool defaultRange = true;             // "SpectroFDef"
    int logLevel = 0;                     // "SpectroLogAmp": 0 linear, 1 logarithmic
    int decimation = 0;                   // "SpectroDecimation", -6..6
    int window = 1;                       // "SpectroWindow", combo item
};

class CSpectroPrefs final : public CPreferencePage {
public:
    static constexpr int kMaxFrequency = 96000;
    static constexpr int kMinExponent = -6, kMaxExponent = 6;
    static const QStringList& FftSizeItems();  // "32" .. "131072"
    static const QStringList& WindowItems();   // "Bessel" .. "Welch"
    static const QStringList& PaletteItems();  // "Grayscale" .. "Black-Red-White"

    explicit CSpectroPrefs(CWavorApp& app, QWidget* parent = nullptr);

    static SpectroPrefsValues Read(const CWavorApp& app);
    // The refusal to show (range message or string 353), empty when the values may be applied.
    static QString Validate(const SpectroPrefsValues& values);
    static void Apply(const SpectroPrefsValues& values, CWavorApp& app);
    // The FFT size an item stands for: 2^(item + 5), 512 outside 32..131072 or without item.
    static int FftSizeOfItem(int item);
    // The text beside the slider for resolution exponent d.
    static QString ResolutionText(int d);
    // The eleven preset integers, in their stored order, and back.
    static std::array<int, CSaveParms::kPresetParams> ToPreset(const SpectroPrefsValues& values);
    static SpectroPrefsValues FromPreset(const std::array<int, CSaveParms::kPresetParams>& p);

    // CPreferencePage
    bool OnApply() override;

    SpectroPrefsValues FromControls() const;
    void ToControls(const SpectroPrefsValues& values);
    CSaveParms& Presets() { return m_presets; }

private:
    void UpdateRangeEnabling();
    void UpdateResolutionText();
    void OnPresetChosen();
    void OnSavePreset();
    void OnDeletePreset();

    CWavorApp& m_app;
    CSaveParms m_presets;
    QButtonGroup* m_freqAxis;
    QButtonGroup* m_levelAxis;
    QCheckBox* m_freqLabels;
    QCheckBox* m_default;
    QLineEdit* m_min;
    QLineEdit* m_max;
    QComboBox* m_fftSize;
    QComboBox* m_window;
    QComboBox* m_palette;
    QSlider* m_resolution;
    QLabel* m_resolutionText;
    QCheckBox* m_hiRes;
    QComboBox* m_presetBox;
    CPresetCombo m_presetList;
};
