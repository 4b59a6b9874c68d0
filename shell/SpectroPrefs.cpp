// shell/SpectroPrefs.cpp — the Spectrogram page: controls, presets, the checks of OK and the
// writes.
#include "SpectroPrefs.h"

#include "PrefsControls.h"
#include "WavorApp.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/text/TypedNumber.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <utility>

namespace {

// Carries the spectrogram settings between the stored settings, the page's controls and the
// presets, always as one SpectroPrefsValues. Opening the page runs Read and then ToControls;
// OnApply runs FromControls, Validate and Apply in that order, since Apply writes without
// checking. Presets take a side path through ToPreset and FromPreset and reach the settings only
// when the page is applied. Read, Validate, Apply and the conversions are static and need no
// widgets. Combo positions serve as stored values, so the order of the item lists is part of the
// stored format.
const QString kDefaultPreset = QStringLiteral("Default");

// The parent owns the combo. The object name is built from the dialog id, so 1757 gives "ctl1757".
QComboBox* MakeCombo(QWidget* parent, int id, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("ctl%1").arg(id));
    combo->addItems(items);
    return combo;
}

// A frequency edit's value; false when it is no number in 0..96000.
bool ReadFrequency(const QString& text, double& value)
{
    // value is overwritten even when the text is refused, so callers must look at the result
    // first. Both ends of the range are accepted.
    bool ok = false;
    value = ReadTypedNumber(text, &ok);
    return ok && value >= 0 && value <= CSpectroPrefs::kMaxFrequency;
}

}  // namespace

const QStringList& CSpectroPrefs::FftSizeItems()
{
    // Built once, on first use. Doubling from 32 to 131072 gives 13 items, and item i is 2^(i +
    // 5), which FftSizeOfItem computes without looking at the list.
    static const QStringList items = [] {
        QStringList list;
        for (int size = 32; size <= 131072; size *= 2) list << QString::number(size);
        return list;
    }();
    return items;
}

const QStringList& CSpectroPrefs::WindowItems()
{
    // The window is stored as the position in this list. Inserting or reordering entries would
    // change the meaning of stored settings and presets; the default of 1 is Blackman.
    static const QStringList items = {QStringLiteral("Bessel"),     QStringLiteral("Blackman"),
                                      QStringLiteral("Hamming"),    QStringLiteral("Hanning"),
                                      QStringLiteral("Kaiser 10"),  QStringLiteral("Kaiser 15"),
                                      QStringLiteral("Kaiser 20"),  QStringLiteral("Rectangular"),
                                      QStringLiteral("Triangular"), QStringLiteral("Welch")};
    return items;
}

const QStringList& CSpectroPrefs::PaletteItems()
{
    // As with the windows, the stored palette is the position here, so the order must stay. The
    // default of 2 is White-Red.
    static const QStringList items = {QStringLiteral("Grayscale"),
                                      QStringLiteral("White-Blue"),
                                      QStringLiteral("White-Red"),
                                      QStringLiteral("White-Green"),
                                      QStringLiteral("White-Red-Blue"),
                                      QStringLiteral("White-Green-Red"),
                                      QStringLiteral("White-Red-Blue-Black"),
                                      QStringLiteral("White-Yellow-Red-Black"),
                                      QStringLiteral("Red-Yellow-Green-Aqua-Blue"),
                                      QStringLiteral("Black-Red-White")};
    return items;
}

// m_presetList wraps m_presetBox, so the box must be built first. Members are initialized in the
// order the class declares them, which means m_presetBox has to stay declared before m_presetList.
CSpectroPrefs::CSpectroPrefs(CWavorApp& app, QWidget* parent)
    : CPreferencePage(QStringLiteral("Spectrogram"), parent),
      m_app(app),
      m_presetBox(MakeCombo(this, 1254, {})),
      m_presetList(m_presetBox)
{
    auto* layout = new QGridLayout(this);
    QGroupBox* box = nullptr;
    // MakeRadios hands the new group box back through box. The variable is used again for the
    // amplitude axis, so each box is placed in the grid before the next call replaces it.
    m_freqAxis = MakeRadios(this, QStringLiteral("Frequency Axis"),
                            {{1754, "L&inear"}, {1128, "L&og"}}, box);
    layout->addWidget(box, 0, 0);
    m_levelAxis = MakeRadios(this, QStringLiteral("Amplitude Axis"),
                             {{3736, "Li&near"}, {3737, "Lo&g"}}, box);
    layout->addWidget(box, 0, 1);
    m_freqLabels = MakeCheck(this, 1559, "Display &Frequency Labels");
    layout->addWidget(m_freqLabels, 1, 0, 1, 2);

    auto* range = new QGroupBox(QStringLiteral("Display Frequency Range"), this);
    auto* rangeRow = new QHBoxLayout(range);
    m_default = MakeCheck(range, 1758, "Def&ault");
    m_min = MakeEdit(range, 1676);
    m_max = MakeEdit(range, 1642);
    rangeRow->addWidget(m_default);
    for (const auto& [text, edit] :
         {std::pair{"&Min (Hz)", m_min}, std::pair{"Ma&x (Hz)", m_max}}) {
        auto* label = new QLabel(QString::fromLatin1(text), range);
        // The buddy makes the label's mnemonic, such as Alt+M, move the focus to the edit beside
        // it.
        label->setBuddy(edit);
        rangeRow->addWidget(label);
        rangeRow->addWidget(edit);
    }
    layout->addWidget(range, 2, 0, 1, 2);

    m_fftSize = MakeCombo(this, 1757, FftSizeItems());
    m_window = MakeCombo(this, 1422, WindowItems());
    m_palette = MakeCombo(this, 1433, PaletteItems());
    layout->addWidget(MakeUnitGroup(this, QStringLiteral("FFT Si&ze"), m_fftSize, {}), 3, 0);
    layout->addWidget(MakeUnitGroup(this, QStringLiteral("&Window Type"), m_window, {}), 3, 1);
    layout->addWidget(MakeUnitGroup(this, QStringLiteral("&Color Palette"), m_palette, {}), 4, 0);

    auto* resolution = new QGroupBox(QStringLiteral("Increase &Resolution"), this);
    auto* resolutionGrid = new QGridLayout(resolution);
    m_resolution = new QSlider(Qt::Horizontal, resolution);
    m_resolution->setObjectName(QStringLiteral("ctl1702"));
    // The slider holds the exponent itself: the left half (negative) favours frequency, the middle
    // (0) changes nothing, the right half (positive) favours time. The three labels below follow
    // that order.
    m_resolution->setRange(kMinExponent, kMaxExponent);
    m_resolutionText = new QLabel(resolution);
    m_resolutionText->setObjectName(QStringLiteral("ctl3766"));
    resolutionGrid->addWidget(m_resolution, 0, 0, 1, 3);
    resolutionGrid->addWidget(new QLabel(QStringLiteral("Frequency"), resolution), 1, 0);
    resolutionGrid->addWidget(new QLabel(QStringLiteral("None"), resolution), 1, 1,
                              Qt::AlignHCenter);
    resolutionGrid->addWidget(new QLabel(QStringLiteral("Time"), resolution), 1, 2, Qt::AlignRight);
    resolutionGrid->addWidget(m_resolutionText, 0, 3, 2, 1);
    layout->addWidget(resolution, 4, 1);
    m_hiRes = MakeCheck(this, 3763, "Usse Hi Resolution FFT");
    // The box is never shown, but it still carries the stored flag: ToControls sets it and
    // FromControls reads it back, so applying the page keeps the value instead of resetting it.
    m_hiRes->setVisible(false);

    auto* presets = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    auto* remove = new QPushButton(QStringLiteral("&Delete"), this);
    save->setObjectName(QStringLiteral("ctl1941"));
    remove->setObjectName(QStringLiteral("ctl1255"));
    // Editable, so that a name can be typed as well as picked.
    m_presetBox->setEditable(true);
    auto* presetLabel = new QLabel(QStringLiteral("Pr&eset"), this);
    presetLabel->setBuddy(m_presetBox);
    presets->addWidget(presetLabel);
    presets->addWidget(m_presetBox, 1);
    presets->addWidget(save);
    presets->addWidget(remove);
    layout->addLayout(presets, 5, 0, 1, 2);

    // The section name is set before the combo is filled, because it says which presets belong to
    // this page.
    m_presets.SetParmsName(QStringLiteral("Spectrogram"));
    m_presets.FillPresetCombo(m_presetList);
    // This only selects the name in the combo. The values shown come from the settings, through
    // Read, and not from the preset.
    CSaveParms::SelectPresetName(m_presetList, kDefaultPreset);
    ToControls(Read(app));

    // Connected after the first ToControls, so filling the page does not mark it modified. The
    // signals idClicked, activated, textEdited and clicked come from user actions only, so later
    // calls of ToControls do not set the mark through them either.
    const auto modified = [this] { SetModified(); };
    for (QButtonGroup* group : {m_freqAxis, m_levelAxis})
        connect(group, &QButtonGroup::idClicked, this, modified);
    for (QComboBox* combo : {m_fftSize, m_window, m_palette})
        connect(combo, &QComboBox::activated, this, modified);
    for (QLineEdit* edit : {m_min, m_max}) connect(edit, &QLineEdit::textEdited, this, modified);
    connect(m_hiRes, &QCheckBox::clicked, this, modified);
    connect(m_freqLabels, &QCheckBox::clicked, this, modified);
    connect(m_default, &QCheckBox::clicked, this, [this] {
        UpdateRangeEnabling();
        SetModified();
    });
    // Unlike the signals above, valueChanged also fires when code sets the value, which is why
    // ToControls blocks it.
    connect(m_resolution, &QSlider::valueChanged, this, [this] {
        UpdateResolutionText();
        SetModified();
    });
    // Not tied to the plain modified handler: OnPresetChosen marks the page only after a preset
    // has really loaded.
    connect(m_presetBox, &QComboBox::activated, this, [this] { OnPresetChosen(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSavePreset(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDeletePreset(); });
}

SpectroPrefsValues CSpectroPrefs::Read(const CWavorApp&)
{
    using namespace settings;
    SpectroPrefsValues v;
    v.palette = kSpectroPalette.Read();
    v.freqLabels = kSpectroScale.Read() != 0;
    v.logFrequency = kSpectroLinear.Read();
    v.logLevel = kSpectroLogAmp.Read();
    // The stored size is looked up by its text: 512 is found at item 4, while a size missing from
    // the list, such as 1000, gives -1.
    v.fftItem = int(FftSizeItems().indexOf(QString::number(kSpectroFFTSize.Read())));
    double minimum = kSpectroFMin.Read(), maximum = kSpectroFMax.Read();
    v.defaultRange = kSpectroFDef.Read();
    // A stored range that cannot be used falls back to the default range with both ends 0. A
    // minimum of 100 with a maximum of 0.5 is dropped whole, even if the default flag was off.
    if (minimum < 0 || maximum < 1) {
        minimum = maximum = 0;
        v.defaultRange = true;
    }
    v.minHz = RealText(minimum);
    v.maxHz = RealText(maximum);
    v.hiRes = kSpectroHiResFFT.Read() != 0;
    v.window = kSpectroWindow.Read();
    v.decimation = kSpectroDecimation.Read();
    return v;
}

QString CSpectroPrefs::Validate(const SpectroPrefsValues& v)
{
    double minimum = 0, maximum = 0;
    // Both edits must hold numbers in range even when the default range is on, because Apply and
    // ToPreset convert them in either case.
    if (!ReadFrequency(v.minHz, minimum) || !ReadFrequency(v.maxHz, maximum))
        return NumberRangeMessage(0, kMaxFrequency);
    if (v.decimation < kMinExponent || v.decimation > kMaxExponent)
        return IntegerRangeMessage(kMinExponent, kMaxExponent);
    // Equal ends are refused too. The default range skips this test, so the 0 and 0 that Read
    // supplies pass.
    if (!v.defaultRange && minimum >= maximum) return LoadStringId(kStringMaxNotAboveMin);
    return QString();
}

int CSpectroPrefs::FftSizeOfItem(int item)
{
    // Item 12 is the last one: 1 << 17 is 131072. Anything outside the list, including the -1 of
    // an empty choice, gives the setting's default size.
    if (item < 0 || item > 12) return settings::kSpectroFFTSize.defaultValue;
    return 1 << (item + 5);
}

QString CSpectroPrefs::ResolutionText(int d)
{
    if (d == 0) return QStringLiteral("No change");
    // The sign picks the wording and the magnitude the factor: -3 gives "Decimation x8", 2 gives
    // "Zero Pad x4". abs is needed because shifting by a negative count is undefined.
    const int factor = 1 << std::abs(d);
    return d < 0 ? QStringLiteral("Increase Frequency Resolution\nDecimation x%1").arg(factor)
                 : QStringLiteral("Increase Time Resolution\nZero Pad x%1").arg(factor);
}

std::array<int, CSaveParms::kPresetParams> CSpectroPrefs::ToPreset(const SpectroPrefsValues& v)
{
    // Presets hold integers only, so frequencies are kept in hundredths of a hertz: 440.5 becomes
    // 44050. Further decimals are rounded away. The largest valid frequency, 96000, becomes
    // 9600000, well within int.
    const auto hundredths = [](const QString& text) {
        return int(std::lround(ReadTypedNumber(text) * 100.0));
    };
    // The position of each value is the stored format. FromPreset reads the same positions, so the
    // two must change together.
    return {
        v.freqLabels,        v.logFrequency, v.palette,  v.fftItem,    v.hiRes, hundredths(v.minHz),
        hundredths(v.maxHz), v.defaultRange, v.logLevel, v.decimation, v.window};
}

SpectroPrefsValues CSpectroPrefs::FromPreset(const std::array<int, CSaveParms::kPresetParams>& p)
{
    SpectroPrefsValues v;
    v.freqLabels = p[0] != 0;
    v.logFrequency = p[1];
    v.palette = p[2];
    v.fftItem = p[3];
    v.hiRes = p[4] != 0;
    // Dividing by 100.0 rather than 100 keeps the decimals: 44050 becomes 440.5.
    v.minHz = RealText(p[5] / 100.0);
    v.maxHz = RealText(p[6] / 100.0);
    v.defaultRange = p[7] != 0;
    v.logLevel = p[8];
    v.decimation = p[9];
    v.window = p[10];
    return v;
}

void CSpectroPrefs::Apply(const SpectroPrefsValues& v, CWavorApp&)
{
    using namespace settings;
    // Expects values that Validate has accepted, as nothing is checked here. An FFT item of -1 is
    // written as the default size.
    kSpectroScale.Write(v.freqLabels);
    kSpectroLinear.Write(v.logFrequency);
    kSpectroPalette.Write(v.palette);
    kSpectroFFTSize.Write(FftSizeOfItem(v.fftItem));
    kSpectroHiResFFT.Write(v.hiRes);
    kSpectroFMin.Write(ReadTypedNumber(v.minHz));
    kSpectroFMax.Write(ReadTypedNumber(v.maxHz));
    kSpectroFDef.Write(v.defaultRange);
    kSpectroLogAmp.Write(v.logLevel);
    kSpectroDecimation.Write(v.decimation);
    kSpectroWindow.Write(v.window);
}

bool CSpectroPrefs::OnApply()
{
    // One snapshot of the controls is validated, written and saved as a preset, so all three steps
    // see the same values.
    const SpectroPrefsValues values = FromControls();
    if (const QString refusal = Validate(values); !refusal.isEmpty()) {
        ShowMessage(refusal, Msg::Ok | Msg::IconWarning);
        // Nothing has been written at this point, and the modified mark stays set, so the user can
        // correct the entry and try again.
        return false;
    }
    Apply(values, m_app);
    const auto preset = ToPreset(values);
    // The applied values are also kept as the default preset, after the settings have been
    // written.
    m_presets.SaveDefaultPreset(m_presetList, preset);
    SetModified(false);
    return true;
}

SpectroPrefsValues CSpectroPrefs::FromControls() const
{
    SpectroPrefsValues v;
    v.freqLabels = m_freqLabels->isChecked();
    // checkedId() is -1 when no radio button is checked; max turns that into 0, the linear axis.
    v.logFrequency = std::max(m_freqAxis->checkedId(), 0);
    v.logLevel = std::max(m_levelAxis->checkedId(), 0);
    v.palette = m_palette->currentIndex();
    v.fftItem = m_fftSize->currentIndex();
    v.window = m_window->currentIndex();
    v.hiRes = m_hiRes->isChecked();
    // The text is kept as typed, so that Validate can still refuse what is not a number.
    v.minHz = m_min->text();
    v.maxHz = m_max->text();
    v.defaultRange = m_default->isChecked();
    v.decimation = m_resolution->value();
    return v;
}

void CSpectroPrefs::ToControls(const SpectroPrefsValues& v)
{
    m_freqLabels->setChecked(v.freqLabels);
    CheckRadioIndex(m_freqAxis, v.logFrequency);
    CheckRadioIndex(m_levelAxis, v.logLevel);
    // An index without an item chooses none.
    m_palette->setCurrentIndex(v.palette < m_palette->count() ? v.palette : -1);
    // The -1 that Read gives for an unlisted size passes the test and leaves the combo without a
    // choice.
    m_fftSize->setCurrentIndex(v.fftItem < m_fftSize->count() ? v.fftItem : -1);
    m_window->setCurrentIndex(v.window < m_window->count() ? v.window : -1);
    m_hiRes->setChecked(v.hiRes);
    m_min->setText(v.minHz);
    m_max->setText(v.maxHz);
    m_default->setChecked(v.defaultRange);
    {
        // Without the blocker a changed value would run the slider's handler and mark the page
        // modified. The handler's other task, the text beside the slider, is done below by
        // UpdateResolutionText.
        const QSignalBlocker quiet(m_resolution);
        m_resolution->setValue(v.decimation);
    }
    UpdateRangeEnabling();
    UpdateResolutionText();
}

void CSpectroPrefs::UpdateRangeEnabling()
{
    // Disabled edits keep their text, so switching the default range off again brings the typed
    // limits back.
    const bool editable = !m_default->isChecked();
    m_min->setEnabled(editable);
    m_max->setEnabled(editable);
}

void CSpectroPrefs::UpdateResolutionText()
{
    m_resolutionText->setText(ResolutionText(m_resolution->value()));
}

void CSpectroPrefs::OnPresetChosen()
{
    std::array<int, CSaveParms::kPresetParams> params{};
    // A nonzero result means no preset was loaded; the controls and the modified mark then stay as
    // they are.
    if (m_presets.LoadSelectedPreset(m_presetList, params) != 0) return;
    ToControls(FromPreset(params));
    // Loading fills only the controls. The mark is set by hand because ToControls does not raise
    // it, and the settings change when the page is applied.
    SetModified();
}

void CSpectroPrefs::OnSavePreset()
{
    // Saves what the controls show now, which may differ from the applied settings. The settings
    // are not written.
    const auto preset = ToPreset(FromControls());
    m_presets.SavePresetAs(m_presetList, preset);
}

void CSpectroPrefs::OnDeletePreset()
{
    // The controls keep their present values.
    m_presets.DeletePreset(m_presetList);
}
