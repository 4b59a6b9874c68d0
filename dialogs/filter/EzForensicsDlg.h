// dialogs/filter/EzForensicsDlg.h — CEzForensics, the "EZ Forensics" window: a file type chosen
// with a two-page wizard narrows the preset list to the presets made for that type (the type's code
// is their name prefix); an output level and one band of the output equaliser, dragged on a
// frequency plot, complete the controls. While the filter runs the plot shows the spectrum of
// its current frame (at most every 333 ms) and a clip in the dynamics stage lights the Clip LED
// (it flashes during a preview).
//
// Parameters handed to the filter (the rest 0): [0] the filter's own parameter 0 sent back,
// [1] output level (tenths of a dB), [2] spectrum count, [3] band centre (Hz), [4] band gain x
// 1000, [5] band width x 100 (octaves).
#pragma once
#include "FilterDialog.h"
#include "filters/effects/CompressorFilter.h"
#include "filters/framework/FilterTypes.h"

#include <QElapsedTimer>
#include <QString>

#include <vector>

class CFreqPlot;
class CHMXStatic;
class CLed;
class CMacSliderCtrl;
class CNumEdit;
class QCheckBox;
class QLabel;
class QPushButton;

class CEzForensics final : public CFilterDialog, public ICompressorView {
public:
    static constexpr int kType = FilterType::kEzForensics;
    static constexpr int kSkinSet = 3;
    static constexpr int kMaxSpectrum = 65536;  // spectrum values and response points
    static constexpr int kSpectrumMs = 333;     // spectrum updates at most this often
    static constexpr int kClipFlashMs = 1000;
    static constexpr double kPlotLowHz = 20, kPlotMinDb = -100, kPlotMaxDb = 40;
    static constexpr double kSpectrumFullScale = 2097152.0;  // 2^21: 0 dB
    static constexpr double kBandWidthOctaves = 0.5;
    inline static const QString kDefaultCode = QStringLiteral("~A1_");

    explicit CEzForensics(QWidget* parent = nullptr);

    bool InitDialog() override;

    // CFilterDialog
    bool ControlsToFilter() override;
    void FilterToControls() override;
    void Run() override;
    void OnActiveViewChanged(CWavorView*) override;  // the plot follows the new sample rate

    // ICompressorView: the clip light, and the spectrum when it is due, on the GUI thread.
    void ShowGains(double compressorGain, double expanderGain, bool clipped) override;

    // The File Type button: the wizard, then ChooseFileType with its code when it finished.
    void OnFileType();
    // A file type chosen: the type text, the prefix, the preset list (its first preset loaded).
    void ChooseFileType(const QString& code);
    // The filter's current frame as the plot's spectrum curve, in dB.
    void UpdateSpectrum();
    void SetSampleRate(int rate);

    // The band's response (dB) at `count` points from 10 Hz to rate/2 (count 1..kMaxSpectrum).
    static void BandResponse(double centreHz, double gain, double widthOctaves, double rate,
                             int count, double* freqs, double* levels);

    QString Code() const { return m_code; }
    double BandHz() const { return m_bandHz; }
    double BandGain() const { return m_bandGain; }
    int SpectrumCount() const { return m_spectrumCount; }
    int SampleRate() const { return m_rate; }
    const std::vector<double>& SpectrumDb() const { return m_spectrumDb; }
    const std::vector<double>& SpectrumHz() const { return m_spectrumHz; }
    const std::vector<double>& ResponseDb() const { return m_responseDb; }
    CFreqPlot* Plot() const { return m_plot; }
    CNumEdit* OutputLevel() const { return m_level; }
    QLabel* TypeText() const { return m_typeText; }
    QPushButton* FileTypeButton() const { return m_fileType; }
    QCheckBox* Bypass() const { return m_bypass; }
    CLed* ClipLed() const { return m_clip; }

private:
    void BuildControls();
    void LayOutPlot();      // the plot re-created for the rate, the band as its point
    void UpdateResponse();  // the band's response as the plot's second curve
    void PlaceSpectrum();   // the spectrum's frequencies for the rate and count
    void OnPointPicked(int point);
    void OnPointMoved(int point);
    void LoadPresetAt(int index);  // selects and loads a preset of the list, as a user's pick
    int FillPresets();

    QString m_code = kDefaultCode;
    double m_bandHz = 1000, m_bandGain = 1, m_bandWidth = kBandWidthOctaves;
    int m_spectrumCount = 8192;
    int m_rate = 44100;
    int m_param0 = 0;  // the filter's parameter 0, sent back unchanged
    QElapsedTimer m_clock;
    qint64 m_nextSpectrumMs = 0;
    std::vector<double> m_spectrumDb, m_responseDb, m_spectrumHz, m_responseHz;

    CFreqPlot* m_plot = nullptr;
    CNumEdit* m_level = nullptr;
    CMacSliderCtrl* m_levelSlider = nullptr;
    CHMXStatic *m_step1 = nullptr, *m_step2 = nullptr;
    QLabel* m_typeText = nullptr;
    QPushButton* m_fileType = nullptr;
    QCheckBox* m_bypass = nullptr;
    CLed* m_clip = nullptr;
};
