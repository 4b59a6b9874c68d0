// devices/MixerBase.h — CMixerBase binds to one control of the system mixer: a destination line
// by component type, optionally one of its source lines, and one control of that line by
// control type; it keeps the control's values, one per channel, relative to the control's
// minimum. On the ALSA mixer the speakers destination (4) is the "Master" element (else the first
// element with a playback volume), the wave-out source (4104) is "PCM", and the volume control
// is that element's playback volume; its steps are max - min. Change notifications of any
// program arrive on the GUI thread through the mixer's descriptors. Failures close the mixer and
// only go to the trace, under the caption of the call.
#pragma once
#include "MixerDevice.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

// Component types of mixer lines and the control types the program binds to.
constexpr uint32_t kMixerDstSpeakers = 4;
constexpr uint32_t kMixerDstWaveIn = 7;  // the recording side
constexpr uint32_t kMixerSrcWaveOut = 4104;
constexpr uint32_t kMixerNoSource = 4107;  // no source line: the destination's own control
constexpr uint32_t kMixerControlVolume = 0x50030001;

// The control found by Init.
struct MixerControl {
    uint32_t dwControlType = 0;
    uint32_t fdwControl = 0;  // flags: 1 uniform, 2 multiple items
    uint32_t cMultipleItems = 0;
    QString szShortName;
    QString szName;
    long lMinimum = 0;  // raw element units
    long lMaximum = 0;
    uint32_t cSteps = 0;  // lMaximum - lMinimum
};

// The value record of the bound control.
struct MixerControlDetails {
    uint32_t cbStruct = 24;
    uint32_t cChannels = 0;
    uint32_t cMultipleItems = 0;
    uint32_t cbDetails = 4;
};

class CMixerBase {
public:
    // Called with the name of the element that changed (any program's change).
    using ChangeNotify = std::function<void(const QString& element)>;

    CMixerBase();
    virtual ~CMixerBase();
    CMixerBase(const CMixerBase&) = delete;
    CMixerBase& operator=(const CMixerBase&) = delete;

    // Binds to the control; 1 on success, 0 on failure (mixer closed, values freed).
    int Init(uint32_t dst, uint32_t src, uint32_t controlType, ChangeNotify notify);
    // Binds to the volume of one element of a side of an ALSA control device (a capture level
    // of the recording device); 1 or 0 as Init.
    int InitElement(MixerSide side, const QString& control, const QString& element,
                    ChangeNotify notify);
    // Prepares the value record and array for the bound control; 1, or 0 (mixer closed).
    int AllocDetails();
    bool ReadValues();
    bool WriteValues();
    void Close();

    QString GetLineName() const { return m_strLineName; }
    QString GetControlName() const;  // empty while unbound
    QString GetDestinationName() const { return m_strDstName; }
    QString GetLineShortName() const { return m_strLineShortName; }
    bool IsOpen() const { return m_hMixer != nullptr; }
    // The element whose volume this control is; empty while unbound.
    QString ElementName() const { return m_hMixer ? m_element : QString(); }

    // Control and line type names for the trace texts.
    static QString ControlTypeName(uint32_t type);
    static QString LineTypeName(uint32_t type);

protected:
    // Reports a failure to the trace only.
    static void Diagnose(const QString& caption, const QString& text);

    QString m_strLineName;
    QString m_strDstName;
    QString m_strLineShortName;
    std::unique_ptr<IMixerDevice> m_hMixer;
    MixerControl m_mxControl;
    MixerControlDetails m_mxDetails;
    uint32_t m_nLineChannels = 0;
    std::vector<uint32_t> m_values;  // per channel, relative to lMinimum

private:
    bool OpenMixer(MixerSide side, const QString& control);
    bool FindLines(uint32_t dst, uint32_t src, uint32_t controlType);
    bool BindVolume(const QString& line, uint32_t dst, uint32_t src, uint32_t controlType);
    void WatchChanges(ChangeNotify notify);
    int Fail(const QString& text);

    QString m_element;
    MixerSide m_side = MixerSide::Playback;
    std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
};
