// devices/MixerBase.cpp — binding to one mixer control (see MixerBase.h).
#include "MixerBase.h"

#include "engine/DebugTrace.h"

#include <QSocketNotifier>

#include <algorithm>

namespace {

const QString kInitCaption = QStringLiteral("CMixerBase::Init");
const QString kMaster = QStringLiteral("Master");
const QString kPcm = QStringLiteral("PCM");

// The unit classes a value record can hold: boolean, signed, unsigned, decibels, percent.
bool HasValueUnits(uint32_t controlType)
{
    const uint32_t units = controlType & 0x00FF0000u;
    return units >= 0x00010000u && units <= 0x00050000u;
}

}  // namespace

CMixerBase::CMixerBase() = default;

CMixerBase::~CMixerBase()
{
    Close();
}

void CMixerBase::Diagnose(const QString& caption, const QString& text)
{
    if (IsDebugTraceOn()) DebugTrace(caption + QStringLiteral(": ") + text + QLatin1Char('\n'));
}

int CMixerBase::Fail(const QString& text)
{
    Close();
    Diagnose(kInitCaption, text);
    return 0;
}

int CMixerBase::Init(uint32_t dst, uint32_t src, uint32_t controlType, ChangeNotify notify)
{
    if (!OpenMixer(MixerSide::Playback, QStringLiteral("default"))) return 0;
    if (!FindLines(dst, src, controlType) || !AllocDetails()) return 0;
    WatchChanges(std::move(notify));
    return 1;
}

int CMixerBase::InitElement(MixerSide side, const QString& control, const QString& element,
                            ChangeNotify notify)
{
    if (!OpenMixer(side, control)) return 0;
    m_strDstName = element;
    if (!BindVolume(element, kMixerDstWaveIn, kMixerNoSource, kMixerControlVolume) ||
        !AllocDetails())
        return 0;
    WatchChanges(std::move(notify));
    return 1;
}

bool CMixerBase::OpenMixer(MixerSide side, const QString& control)
{
    Close();
    m_side = side;
    m_hMixer = CreateMixerDevice(side, control);
    switch (m_hMixer->Open()) {
        case IMixerDevice::OpenResult::NoDevice:
            return Fail(QStringLiteral("No mixer device present"));
        case IMixerDevice::OpenResult::CannotOpen:
            return Fail(QStringLiteral("Could not open mixer device"));
        case IMixerDevice::OpenResult::Ok:
            break;
    }
    return true;
}

bool CMixerBase::FindLines(uint32_t dst, uint32_t src, uint32_t controlType)
{
    // The speakers destination: "Master", else the first element with a playback volume.
    const QStringList volumes = m_hMixer->VolumeElements();
    QString destination;
    if (dst == kMixerDstSpeakers)
        destination = volumes.contains(kMaster) ? kMaster : volumes.value(0);
    if (destination.isEmpty())
        return Fail(QStringLiteral("Warning: the destination line \n%1\nwas not found.")
                        .arg(LineTypeName(dst)));
    m_strDstName = destination;
    QString line = destination;
    if (src != kMixerNoSource) {
        if (src != kMixerSrcWaveOut || !m_hMixer->HasElement(kPcm))
            return Fail(QStringLiteral("Warning: the source line \n%1\n not found.\n\n(Associated "
                                       "to Destination line \n%2)")
                            .arg(LineTypeName(src), LineTypeName(dst)));
        line = kPcm;
    }
    return BindVolume(line, dst, src, controlType);
}

bool CMixerBase::BindVolume(const QString& line, uint32_t dst, uint32_t src, uint32_t controlType)
{
    m_element = line;
    m_nLineChannels = uint32_t(m_hMixer->VolumeChannels(line));
    m_strLineName = line;
    m_strLineShortName = line;
    long min = 0, max = 0;
    if (m_nLineChannels == 0 || !m_hMixer->VolumeRange(line, min, max))
        return Fail(QStringLiteral("No controls available for this audio line: %1").arg(line));
    if (controlType != kMixerControlVolume)
        return Fail(QStringLiteral("Could not find specified mixer control. The fader for it "
                                   "will be disabled.\nControl type: %1,\n\nDest line "
                                   "type: %2,\nSrc  line type: %3\n")
                        .arg(ControlTypeName(controlType), LineTypeName(dst), LineTypeName(src)));
    m_mxControl = MixerControl();
    m_mxControl.dwControlType = controlType;
    m_mxControl.szShortName = QStringLiteral("Volume");
    m_mxControl.szName = line + (m_side == MixerSide::Capture ? QStringLiteral(" Capture Volume")
                                                              : QStringLiteral(" Playback Volume"));
    m_mxControl.lMinimum = min;
    m_mxControl.lMaximum = max;
    m_mxControl.cSteps = max > min ? uint32_t(max - min) : 0;
    return true;
}

int CMixerBase::AllocDetails()
{
    if (!m_hMixer) return 0;
    const bool uniform = (m_mxControl.fdwControl & 1u) != 0;
    const uint32_t channels = uniform ? 1 : m_nLineChannels;
    const uint32_t items = (m_mxControl.fdwControl & 2u) ? m_mxControl.cMultipleItems : 0;
    const size_t count = size_t(std::max<uint32_t>(items, 1)) * channels;
    if (!HasValueUnits(m_mxControl.dwControlType) || count == 0) {
        Close();
        return 0;
    }
    m_mxDetails = MixerControlDetails();
    m_mxDetails.cChannels = channels;
    m_mxDetails.cMultipleItems = items;
    m_values.assign(count, 0);
    return 1;
}

bool CMixerBase::ReadValues()
{
    if (!m_hMixer || m_values.empty()) return false;
    const int channels = int(std::min<size_t>(m_mxDetails.cChannels, 2));
    long raw[2] = {0, 0};
    if (!m_hMixer->ReadVolume(m_element, raw, channels)) return false;
    for (int c = 0; c < channels; ++c)
        m_values[size_t(c)] = uint32_t(std::max(0L, raw[c] - m_mxControl.lMinimum));
    return true;
}

bool CMixerBase::WriteValues()
{
    if (!m_hMixer || m_values.empty()) return false;
    const int channels = int(std::min<size_t>(m_mxDetails.cChannels, 2));
    long raw[2] = {0, 0};
    for (int c = 0; c < channels; ++c) raw[c] = m_mxControl.lMinimum + long(m_values[size_t(c)]);
    return m_hMixer->WriteVolume(m_element, raw, channels);
}

void CMixerBase::Close()
{
    m_notifiers.clear();  // before the descriptors they watch are closed
    if (m_hMixer) m_hMixer->Close();
    m_hMixer.reset();
    m_values.clear();
}

QString CMixerBase::GetControlName() const
{
    return m_hMixer ? m_mxControl.szName : QString();
}

void CMixerBase::WatchChanges(ChangeNotify notify)
{
    m_hMixer->SetChangeCallback(std::move(notify));
    IMixerDevice* mixer = m_hMixer.get();
    for (int fd : mixer->PollDescriptors()) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                         [mixer] { mixer->HandleEvents(); });
        m_notifiers.push_back(std::move(notifier));
    }
}
