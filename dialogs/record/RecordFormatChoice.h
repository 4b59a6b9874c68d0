// dialogs/record/RecordFormatChoice.h — the record window's "Format" box: stereo or mono, the
// sample rate (a list of rates and a custom rate typed in Hz), the resolution, and the row of
// the capture device list (made by CRecordInputChoice in this box). It keeps the choice, stores
// it in the profile and builds the record format of it. A change the user makes is first put
// to the window (which may refuse it and put the controls back) and then reported to it.
// GUI thread only.
#pragma once
#include "engine/WaveFormat.h"

#include <QGroupBox>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLineEdit;

class CRecordFormatChoice final : public QGroupBox {
public:
    static constexpr int kCustomRateIndex = 6;
    static constexpr int kMinCustomRate = 100, kMaxCustomRate = 192000;  // typed in the edit

    // What the window does around a change the user makes: `confirm` before it is taken (false
    // keeps the choice as it was), `channelsChanged` or `formatChanged` after.
    struct Hooks {
        std::function<bool()> confirm;
        std::function<void()> channelsChanged;
        std::function<void()> formatChanged;
    };
    CRecordFormatChoice(Hooks hooks, QWidget* parent);

    // The device list's labelled row below the choices; the list is a child of this box.
    void AddDeviceRow(QComboBox* deviceList);

    void ReadProfile();
    void WriteProfile() const;
    void ToControls();
    // The custom rate when it is chosen; false (after the message) when it is out of range.
    bool ReadEdits();
    // Channels, rate and resolution as the controls show them.
    void ReadChoices();
    void EnableChoices(bool enable);
    // The record format of the choice, without touching the program's limits.
    void BuildRecordFormat(WAVEFORMATEX& format) const;

    bool IsStereo() const { return m_nChannels == 0; }
    int Channels() const { return m_nChannels == 1 ? 1 : 2; }  // the count: 2 stereo, 1 mono
    int RateIndex() const { return m_nRateIndex; }
    int CustomRate() const { return m_nCustomRate; }
    int BitsPerSample() const { return m_nBitsPerSample; }

    QButtonGroup* ChannelButtons() const { return m_channels; }
    QComboBox* RateList() const { return m_rateList; }
    QLineEdit* CustomRateEdit() const { return m_customRateEdit; }
    QComboBox* ResolutionList() const { return m_resolutionList; }

private:
    void SetResolution(int index);
    void OnChannels();
    void OnRateList(int index);
    void OnResolutionList(int index);

    Hooks m_hooks;
    int m_nRateIndex = 3;
    int m_nCustomRate = 48000;
    int m_nChannels = 0;  // the channel button checked, as stored: 0 stereo, 1 mono
    int m_nResolutionIndex = 1;
    int m_nBitsPerSample = 16;
    bool m_bFloat = false;

    QButtonGroup* m_channels = nullptr;
    QComboBox* m_rateList = nullptr;
    QLineEdit* m_customRateEdit = nullptr;
    QComboBox* m_resolutionList = nullptr;
};

// The sample-rate list's rates (index 6 = the custom rate).
int RecordRateOfIndex(int index, int customRate);
