// dialogs/record/RecordFormatChoice.cpp — the record window's format choice, its profile values
// and the record format (see RecordFormatChoice.h).
#include "RecordFormatChoice.h"

#include "RecordEditValue.h"
#include "engine/SettingKeys.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// clang-format off
const char* const kRateTexts[] = {"192.0 kHz", "96.0 kHz", "48.0 kHz", "44.1 kHz", "22.05 kHz",
                                  "11.025 kHz", "Custom"};
// Parallel to the first six entries of kRateTexts; the seventh, Custom, has no rate here. A rate
// added or moved shifts the meaning of the stored RecordRate index, and kCustomRateIndex must stay
// equal to the number of rates.
constexpr int kRates[] = {192000, 96000, 48000, 44100, 22050, 11025};
const char* const kResolutionTexts[] = {"8 Bit", "16 Bit", "20 Bit", "24 Bit", "32 Bit Float",
                                        "32 Bit Int"};
// Same order as kResolutionTexts. The two entries of 32 differ only by position: index 4 is float,
// index 5 integer.
constexpr int kResolutionBits[] = {8, 16, 20, 24, 32, 32};
constexpr int kFloatResolution = 4, kDefaultResolution = 1, kMaxStoredResolution = 8;
constexpr int kDefaultRateIndex = 3, kDefaultCustomRate = 48000, kFallbackCustomRate = 44100;
constexpr int kMinStoredCustomRate = 200;
// Row 0 holds the channel buttons and rows 1 to 3 the labelled controls, so the device list takes
// the next one.
constexpr int kDeviceRow = 4;
// clang-format on

using namespace setting_rules;

// A stored custom rate outside 200 Hz..the highest rate the edit takes reads as 44.1 kHz.
constexpr int StoredCustomRate(int stored, int)
{
    return stored >= kMinStoredCustomRate && stored <= CRecordFormatChoice::kMaxCustomRate
               ? stored
               : kFallbackCustomRate;
}

// The choice's settings. Any stored channel count but 1 reads as stereo.
constexpr IntKey kCustomRate{kSectionWavor, "CustomRate", kDefaultCustomRate, StoredCustomRate};
constexpr IntKey kRecordRate{kSectionWavor, "RecordRate", kDefaultRateIndex,
                             InRange<0, CRecordFormatChoice::kCustomRateIndex>};
// Holds the id of the channel button: despite the key's name, 1 stands for mono and the default 0
// for stereo.
constexpr IntKey kRecordStereo{kSectionWavor, "RecordStereo", 0};
constexpr IntKey kRecordBitsIdx{kSectionWavor, "RecordBitsIdx", kDefaultResolution,
                                InRange<0, kMaxStoredResolution>};

}  // namespace

// An index without a table entry, negative ones included, gives customRate back unchecked. Index 3
// gives 44100 whatever customRate is; index 6 with 8000 gives 8000.
int RecordRateOfIndex(int index, int customRate)
{
    if (index >= 0 && index < int(std::size(kRates))) return kRates[index];
    return customRate;
}

// The handlers call the hooks without testing them, so all three must be set. The controls do not
// show the choice yet after construction; ToControls does that, normally after ReadProfile.
CRecordFormatChoice::CRecordFormatChoice(Hooks hooks, QWidget* parent)
    : QGroupBox(QStringLiteral("Format"), parent), m_hooks(std::move(hooks))
{
    auto* grid = new QGridLayout(this);
    m_channels = new QButtonGroup(this);
    auto* stereo = new QRadioButton(QStringLiteral("St&ereo"), this);
    auto* mono = new QRadioButton(QStringLiteral("&Mono"), this);
    // The ids 0 and 1 are the very values kept in m_nChannels and written to the profile.
    m_channels->addButton(stereo, 0);
    m_channels->addButton(mono, 1);
    grid->addWidget(stereo, 0, 0);
    grid->addWidget(mono, 0, 1);
    m_rateList = new QComboBox(this);
    for (const char* text : kRateTexts) m_rateList->addItem(QString::fromLatin1(text));
    m_customRateEdit = new QLineEdit(this);
    // The validator lets through more than the accepted rates; the limits 100..192000 are applied
    // in ReadEdits.
    m_customRateEdit->setValidator(new QIntValidator(0, 999999, m_customRateEdit));
    m_resolutionList = new QComboBox(this);
    for (const char* text : kResolutionTexts) m_resolutionList->addItem(QString::fromLatin1(text));
    AddLabelledField(*grid, 1, QStringLiteral("Sample r&ate"), m_rateList);
    AddLabelledField(*grid, 2, QStringLiteral("C&ustom (Hz)"), m_customRateEdit);
    AddLabelledField(*grid, 3, QStringLiteral("Resolutio&n"), m_resolutionList);

    // These signals answer to the user's clicks and picks, not to setChecked or setCurrentIndex,
    // so putting the controls back from code does not run the handlers again.
    connect(m_channels, &QButtonGroup::idClicked, this, [this] { OnChannels(); });
    connect(m_rateList, &QComboBox::activated, this, [this](int i) { OnRateList(i); });
    connect(m_resolutionList, &QComboBox::activated, this, [this](int i) { OnResolutionList(i); });
}

void CRecordFormatChoice::AddDeviceRow(QComboBox* deviceList)
{
    // The cast holds because the constructor installs a QGridLayout on this box; another layout
    // type there would break it.
    AddLabelledField(*static_cast<QGridLayout*>(layout()), kDeviceRow,
                     QStringLiteral("Recording &device"), deviceList);
}

void CRecordFormatChoice::ReadProfile()
{
    m_nCustomRate = kCustomRate.Read();
    m_nRateIndex = kRecordRate.Read();
    m_nChannels = kRecordStereo.Read() == 1 ? 1 : 0;
    SetResolution(kRecordBitsIdx.Read());
}

void CRecordFormatChoice::WriteProfile() const
{
    kCustomRate.Write(m_nCustomRate);
    kRecordStereo.Write(m_nChannels);
    kRecordRate.Write(m_nRateIndex);
    // The index is stored rather than the bits, since 32 bits alone would not tell float from
    // integer.
    kRecordBitsIdx.Write(m_nResolutionIndex);
}

// The resolution list: bits and the float flag; an index outside the list is 16 bits.
void CRecordFormatChoice::SetResolution(int index)
{
    // Out-of-range values do arrive: a list without a selection gives -1, and the profile rule
    // allows up to 8 while the table ends at 5.
    if (index < 0 || index >= int(std::size(kResolutionBits))) index = kDefaultResolution;
    m_nResolutionIndex = index;
    m_nBitsPerSample = kResolutionBits[index];
    m_bFloat = index == kFloatResolution;
}

void CRecordFormatChoice::ToControls()
{
    // Keeps the two lists silent while they are set, so that code connected to their index signals
    // does not take this refresh for a change of choice.
    const QSignalBlocker blockRate(m_rateList), blockBits(m_resolutionList);
    if (QAbstractButton* button = m_channels->button(m_nChannels)) button->setChecked(true);
    m_rateList->setCurrentIndex(m_nRateIndex);
    m_customRateEdit->setText(QString::number(m_nCustomRate));
    m_customRateEdit->setEnabled(m_nRateIndex == kCustomRateIndex);
    m_resolutionList->setCurrentIndex(m_nResolutionIndex);
}

bool CRecordFormatChoice::ReadEdits()
{
    // Asks the list, not m_nRateIndex, so the rate shown decides even before ReadChoices has run.
    // With a listed rate the edit is not checked and m_nCustomRate stays, so leftover text there
    // cannot hold up the window.
    if (m_rateList->currentIndex() != kCustomRateIndex) return true;
    return ReadEditValue(m_customRateEdit, kMinCustomRate, kMaxCustomRate, m_nCustomRate);
}

void CRecordFormatChoice::ReadChoices()
{
    // With no button checked checkedId is -1, which counts as stereo.
    m_nChannels = m_channels->checkedId() == 1 ? 1 : 0;
    // An empty selection, -1, becomes index 0, the 192 kHz entry.
    m_nRateIndex = std::max(0, m_rateList->currentIndex());
    SetResolution(m_resolutionList->currentIndex());
}

void CRecordFormatChoice::EnableChoices(bool enable)
{
    for (QAbstractButton* b : m_channels->buttons()) b->setEnabled(enable);
    m_rateList->setEnabled(enable);
    m_resolutionList->setEnabled(enable);
    // Both conditions are needed: enabling the box again must not open the edit while a listed
    // rate is chosen.
    m_customRateEdit->setEnabled(enable && m_nRateIndex == kCustomRateIndex);
}

void CRecordFormatChoice::BuildRecordFormat(WAVEFORMATEX& format) const
{
    // Rounds up to whole bytes: 20 bits give (20 + 7) / 8 = 3, so a stereo block takes 6 bytes.
    const int bytes = (m_nBitsPerSample + 7) / 8;
    format.wFormatTag = m_bFloat ? kWaveFormatFloat : kWaveFormatPcm;
    format.nSamplesPerSec = uint32_t(RecordRateOfIndex(m_nRateIndex, m_nCustomRate));
    format.wBitsPerSample = uint16_t(m_nBitsPerSample);
    format.cbSize = kWaveFormatExtraSize;
    format.nChannels = m_nChannels == 1 ? 1 : 2;
    format.nBlockAlign = uint16_t(format.nChannels * bytes);
    // Uses the block size and rate set above, so it must come after them: 16-bit stereo at 44100
    // Hz gives 4 * 44100 = 176400.
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
}

void CRecordFormatChoice::OnChannels()
{
    // While confirm runs, the button already shows the new choice and m_nChannels still holds the
    // old one, so a hook that refuses can restore the button with ToControls.
    if (!m_hooks.confirm()) return;
    m_nChannels = m_channels->checkedId() == 1 ? 1 : 0;
    m_hooks.channelsChanged();
}

void CRecordFormatChoice::OnRateList(int index)
{
    if (index < 0) return;
    if (!m_hooks.confirm()) return;
    m_nRateIndex = index;
    m_customRateEdit->setEnabled(index == kCustomRateIndex);
    m_hooks.formatChanged();
}

void CRecordFormatChoice::OnResolutionList(int index)
{
    if (!m_hooks.confirm()) return;
    SetResolution(index);
    // SetResolution may have replaced an index outside the table; the list then moves to the entry
    // really in use.
    if (m_resolutionList->currentIndex() != m_nResolutionIndex)
        m_resolutionList->setCurrentIndex(m_nResolutionIndex);
    m_hooks.formatChanged();
}
