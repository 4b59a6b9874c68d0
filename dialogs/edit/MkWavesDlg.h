// dialogs/edit/MkWavesDlg.h — CMkWaves, the modal "Make Waves" window: a test signal (sine,
// square, triangle or white noise, optionally a linear sweep) of a frequency, peak amplitude in
// dB, length, rate, channel count and resolution, generated on OK into a new temporary wave
// file whose name GetWaveFileName gives. The values live in section "MkWaves": read when the
// window opens, written by OK before generating. Out-of-range values and write failures keep
// the window open with its values.
#pragma once
#include "filters/widgets/FancyDialog.h"

#include <utility>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

class CMkWaves : public CFancyDialog {
public:
    // Field ranges (checked when OK moves the controls into the fields).
    static constexpr double kMinFrequency = 0.01, kMaxFrequency = 105000.0;         // Hz
    static constexpr double kMinLength = 0.00001, kMaxLength = 600.0;               // s
    static constexpr double kMinAmplitude = -145.0, kMaxAmplitude = 0.0;            // dB peak
    static constexpr double kMinStopFrequency = 1.0, kMaxStopFrequency = 105000.0;  // Hz

    explicit CMkWaves(QWidget* parent = nullptr);

    QString GetWaveFileName() const { return m_strWaveFile; }

    // The list texts.
    static QStringList ResolutionTexts();
    static QStringList SampleRateTexts();

    // Controls, for the program's tests.
    QLineEdit* FrequencyEdit() const { return m_frequencyEdit; }
    QLineEdit* LengthEdit() const { return m_lengthEdit; }
    QLineEdit* AmplitudeEdit() const { return m_amplitudeEdit; }
    QLineEdit* StopFrequencyEdit() const { return m_stopEdit; }
    QComboBox* ResolutionList() const { return m_resolution; }
    QComboBox* SampleRateList() const { return m_sampleRate; }
    QButtonGroup* Waveforms() const { return m_waveforms; }
    QButtonGroup* ChannelButtons() const { return m_channelButtons; }
    QCheckBox* SweepCheck() const { return m_sweepCheck; }

    QString m_strWaveFile;        // the generated file
    double m_dFrequency = 10.0;   // Hz
    double m_dLength = 5.0;       // s
    double m_dAmplitude = -10.0;  // dB peak
    int m_nWaveform = 0;          // 0 sine, 1 square, 2 triangle, 3 white noise
    int m_bSweep = 0;
    double m_dStopFrequency = 22000.0;  // Hz
    int m_nChannels = 1;                // 0 mono, 1 stereo

    void accept() override;  // OnOK

private:
    void BuildControls();
    // A label, the field and (when given) its unit in one row of the grid; the two labels.
    std::pair<QLabel*, QLabel*> AddFieldRow(QGridLayout* grid, int row, const QString& text,
                                            QWidget* field, const char* unit);
    void OnInitDialog();
    void ReadProfile();
    void WriteProfile() const;
    void ToControls();
    bool FromControls();
    void EnableSweepControls();
    bool CheckFrequencies(int rate) const;
    int SelectedBits() const;
    bool Generate(int rate, int bits);

    QLineEdit* m_frequencyEdit = nullptr;
    QLineEdit* m_lengthEdit = nullptr;
    QLineEdit* m_amplitudeEdit = nullptr;
    QLineEdit* m_stopEdit = nullptr;
    QLabel* m_stopLabel = nullptr;
    QLabel* m_stopUnit = nullptr;
    QComboBox* m_resolution = nullptr;
    QComboBox* m_sampleRate = nullptr;
    QButtonGroup* m_waveforms = nullptr;
    QButtonGroup* m_channelButtons = nullptr;
    QCheckBox* m_sweepCheck = nullptr;
};
