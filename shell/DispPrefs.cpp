// shell/DispPrefs.cpp — the Display page: controls, painting of the colour samples, the checks
// of OK and the writes.
#include "DispPrefs.h"

#include "PrefsControls.h"
#include "WavorApp.h"

#include "platform/messages/MessageBox.h"
#include "platform/text/TypedNumber.h"
#include "platform/ui/ColorRef.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The colour is both input and result: it preselects the dialog's colour and is overwritten only
// after a choice. QColorDialog::getColor returns an invalid QColor on Cancel, which is the one
// sign that nothing was picked.
bool ChooseWithDialog(COLORREF& colour, QWidget* parent)
{
    const QColor chosen = QColorDialog::getColor(ColorFromRef(colour), parent);
    if (!chosen.isValid()) return false;
    colour = RefFromRgb(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

}  // namespace

// ChooseColour calls through this pointer without a null test, so a replacement must be a real
// function.
bool (*CDispPrefs::s_chooseColour)(COLORREF&, QWidget*) = &ChooseWithDialog;

// Builds the controls, fills them from the stored settings, and only then connects the signals
// that mark the page modified. Nothing is written to the settings here; edits stay in the controls
// and m_colours until OnApply.
CDispPrefs::CDispPrefs(CWavorApp& app, QWidget* parent)
    : CPreferencePage(QStringLiteral("Display"), parent), m_app(app)
{
    auto* layout = new QGridLayout(this);
    auto* checks = new QVBoxLayout;
    const auto check = [this, checks](int id, const char* text) {
        QCheckBox* box = MakeCheck(this, id, text);
        checks->addWidget(box);
        return box;
    };
    m_dontUsePeakFile = check(1603, "Don't &use Peak Files for Display");
    auto* limitRow = new QHBoxLayout;
    m_limitLabel = new QLabel(QStringLiteral("Display Length &Limit:"), this);
    m_limit = MakeEdit(this, 1113);
    // The buddy makes the label's Alt+L shortcut move the focus to the edit field, since a label
    // cannot take it itself.
    m_limitLabel->setBuddy(m_limit);
    m_limitUnit = new QLabel(QStringLiteral("MB"), this);
    m_limitUnit->setObjectName(QStringLiteral("ctl1605"));
    limitRow->addWidget(m_limitLabel);
    limitRow->addWidget(m_limit);
    limitRow->addWidget(m_limitUnit);
    checks->addLayout(limitRow);
    m_syncHScroll = check(1390, "&Sync Mode Scroll Tracking");
    m_cleanDisp = check(1385, "&Clean Display\n (Removes wave path name)");
    m_showSplash = check(1720, "Show spl&ash screen on startup");
    m_lockMarkers = check(3514, "Loc&k Markers\nUse Ctrl+Drag to override");
    m_defaultColors = check(1810, "D&isable dialog color scheme");
    m_timeAxis = check(1753, "Display &X-Axis Time Scale");
    m_ampLabels = check(3560, "Display Y Axis Amplitud&e scale");
    layout->addLayout(checks, 0, 0, 3, 1);

    m_fontSize = MakeEdit(this, 1643);
    layout->addWidget(MakeUnitGroup(this, QStringLiteral("Display &Font Size"), m_fontSize,
                                    QStringLiteral("Points")),
                      0, 1);
    m_minMouse = new QSpinBox(this);
    m_minMouse->setObjectName(QStringLiteral("ctl1692"));
    // The range has to be set before ToControls calls setValue, because a spin box clamps to the
    // range it has at that moment: a stored 80 is shown as 50.
    m_minMouse->setRange(kMinMouse, kMaxMouse);
    layout->addWidget(
        MakeUnitGroup(this, QStringLiteral("Mi&nimum mouse movement to begin a selection"),
                      m_minMouse, QStringLiteral("Pixels")),
        1, 1);
    QGroupBox* box = nullptr;
    // The order of the entries is the stored number: FromControls saves the checked id as it is,
    // so "Minutes:Seconds" is 0 and "Samples" is 1. Reordering them would change the meaning of
    // settings already saved. The box variable is reused, so each group goes into the layout
    // before the next call.
    m_timeFormat = MakeRadios(this, QStringLiteral("Display Time Format"),
                              {{1729, "Minu&tes:Seconds "}, {1730, "Sa&mples"}}, box);
    layout->addWidget(box, 2, 1);
    m_ampFormat = MakeRadios(this, QStringLiteral("Amplitude Scale Format"),
                             {{3558, "Sam&ples"}, {3559, "&dB"}, {1542, "Pe&rcentage"}}, box);
    layout->addWidget(box, 3, 1);

    auto* colours = new QGroupBox(QStringLiteral("Display Colors"), this);
    auto* colourRow = new QHBoxLayout(colours);
    m_backSample = new QWidget(colours);
    m_highlightSample = new QWidget(colours);
    m_backSample->setObjectName(QStringLiteral("ctl1213"));
    m_highlightSample->setObjectName(QStringLiteral("ctl1215"));
    // These widgets stay empty and only reserve space; paintEvent of the page draws the colours at
    // their places. Children are painted after their parent, so giving them a filled background
    // would cover the samples.
    for (QWidget* sample : {m_backSample, m_highlightSample}) {
        sample->setMinimumSize(48, 24);
        colourRow->addWidget(sample);
    }
    auto* analyser = new QGroupBox(QStringLiteral("Spectrum Analyzer Colors"), this);
    auto* analyserRow = new QHBoxLayout(analyser);
    // clang-format off
    const struct { int id; const char* text; QWidget* group; QHBoxLayout* row; } buttons[] = {
        {1217, "Back&ground",  colours,  colourRow},
        {1218, "&Highlight",   colours,  colourRow},
        {1740, "&Waveform",    colours,  colourRow},
        {3625, "Wa&veform",    analyser, analyserRow},
        {3626, "&Background",  analyser, analyserRow},
    };
    // clang-format on
    for (int i = 0; i < int(std::size(buttons)); ++i) {
        auto* button = new QPushButton(QString::fromUtf8(buttons[i].text), buttons[i].group);
        button->setObjectName(QStringLiteral("ctl%1").arg(buttons[i].id));
        buttons[i].row->addWidget(button);
        // The row number i is also the index into m_colours, so the table must keep the order of
        // DispPrefsColour: the fourth row, 3625, is index 3, kDispAnalyserWave. It is captured by
        // value because the loop variable is gone when a click arrives.
        connect(button, &QPushButton::clicked, this, [this, i] { ChooseColour(i); });
    }
    layout->addWidget(colours, 3, 0);
    layout->addWidget(analyser, 4, 0);

    ToControls(Read(app));
    m_minMouse->setRange(kMinMouse, kMaxMouse);

    // The clicked signal comes from the user's action and not from setChecked, so ToControls can
    // fill the page without marking it modified.
    connect(m_dontUsePeakFile, &QCheckBox::clicked, this, [this] {
        UpdateLimitEnabling();
        SetModified();
    });
    for (QCheckBox* c : {m_cleanDisp, m_syncHScroll, m_showSplash, m_lockMarkers})
        connect(c, &QCheckBox::clicked, this, [this] { SetModified(); });
    for (QButtonGroup* group : {m_timeFormat})
        connect(group, &QButtonGroup::idClicked, this, [this] { SetModified(); });
    // As with clicked, textEdited is not emitted by setText, unlike textChanged.
    connect(m_limit, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

DispPrefsValues CDispPrefs::Read(const CWavorApp&)
{
    using namespace settings;
    DispPrefsValues v;
    v.dontUsePeakFile = kDontUsePeakFile.Read() != 0;
    v.dispLimitMb = kDispLimit.Read();
    v.syncHScroll = kSyncHScroll.Read();
    v.cleanDisp = kCleanDisp.Read();
    v.showSplash = kShowSplash.Read() != 0;
    v.lockMarkers = kLockMarkers.Read();
    v.defaultColors = kDefaultColors.Read();
    // The setting holds tenths of a point, and the 'g' format drops trailing zeros: 87 is shown as
    // "8.7" and 90 as "9".
    v.fontPoints = QString::number(kDispFontSize.Read() / 10.0, 'g', 6);
    v.minMousePixels = kMinMousePixels.Read();
    v.timeAxis = kDispTimeAxis.Read() != 0;
    v.timeFormat = kTimeFormat.Read();
    v.ampLabels = kDispAmpLabels.Read();
    v.ampFormat = kDispAmpFormat.Read();
    // The order must follow DispPrefsColour, with the analyser's wave colour before its
    // background.
    v.colours = {kBkColor.Read(), kFgColor.Read(), kWfmColor.Read(),
                 COLORREF(kSpecAnalWfColor.Read()), COLORREF(kSpecAnalBkColor.Read())};
    return v;
}

int CDispPrefs::FontTenths(const DispPrefsValues& values)
{
    // A little slack so that a typed 8.7 (8.6999...) stays 87 tenths.
    return int(std::floor(ReadTypedNumber(values.fontPoints) * 10.0 + 1e-9));
}

// Checks the font size, then the limit, then the mouse distance, and reports just the first
// failure. It writes nothing, so a refusal leaves the settings as they were.
QString CDispPrefs::Validate(const DispPrefsValues& v)
{
    bool ok = false;
    const double points = ReadTypedNumber(v.fontPoints, &ok);
    // The bounds are inclusive and apply to the number as typed, before FontTenths truncates it:
    // 500.04 is refused although it would come out as 5000 tenths.
    if (!ok || points < kMinFontPoints || points > kMaxFontPoints)
        return NumberRangeMessage(kMinFontPoints, kMaxFontPoints);
    // A limit accepted here may still be lowered by Apply: 3000 passes, but INT_MAX / 1'000'000 is
    // 2147, and that is what gets stored.
    if (v.dispLimitMb < kMinDispLimit || v.dispLimitMb > kMaxDispLimit)
        return IntegerRangeMessage(kMinDispLimit, kMaxDispLimit);
    if (v.minMousePixels < kMinMouse || v.minMousePixels > kMaxMouse)
        return IntegerRangeMessage(kMinMouse, kMaxMouse);
    return QString();
}

// Does no checking of its own, so Validate must have accepted the values first; FontTenths in
// particular parses the text again without asking whether it is a number.
void CDispPrefs::Apply(const DispPrefsValues& v, CWavorApp&)
{
    using namespace settings;
    // The limit is used in samples, as an int: at most 2147 millions.
    kDispLimit.Write(std::min(v.dispLimitMb, INT_MAX / 1'000'000));
    kCleanDisp.Write(v.cleanDisp);
    kSyncHScroll.Write(v.syncHScroll);
    kShowSplash.Write(v.showSplash);
    kDontUsePeakFile.Write(v.dontUsePeakFile);
    kTimeFormat.Write(v.timeFormat);
    kDispTimeAxis.Write(v.timeAxis);
    kDispFontSize.Write(FontTenths(v));
    kMinMousePixels.Write(v.minMousePixels);
    kDefaultColors.Write(v.defaultColors);
    kLockMarkers.Write(v.lockMarkers);
    kDispAmpLabels.Write(v.ampLabels);
    kDispAmpFormat.Write(v.ampFormat);
    kSpecAnalBkColor.Write(int(v.colours[kDispAnalyserBack]));
    kSpecAnalWfColor.Write(int(v.colours[kDispAnalyserWave]));
    kBkColor.Write(v.colours[kDispBackground]);
    kFgColor.Write(v.colours[kDispHighlight]);
    kWfmColor.Write(v.colours[kDispWaveform]);
}

// Takes one snapshot of the controls and uses it for both the check and the writes. On a refusal
// it returns false before any write, and the page keeps its modified state.
bool CDispPrefs::OnApply()
{
    const DispPrefsValues values = FromControls();
    if (const QString refusal = Validate(values); !refusal.isEmpty()) {
        ShowMessage(refusal, Msg::Ok | Msg::IconWarning);
        return false;
    }
    Apply(values, m_app);
    SetModified(false);
    return true;
}

DispPrefsValues CDispPrefs::FromControls() const
{
    DispPrefsValues v;
    v.dontUsePeakFile = m_dontUsePeakFile->isChecked();
    bool ok = false;
    v.dispLimitMb = m_limit->text().trimmed().toInt(&ok);
    // A failed toInt returns 0, which is a valid limit; without the -1, an empty field, "3.5" or
    // an overflowing number would be stored as 0.
    if (!ok) v.dispLimitMb = -1;  // refused by validation
    v.syncHScroll = m_syncHScroll->isChecked();
    v.cleanDisp = m_cleanDisp->isChecked();
    v.showSplash = m_showSplash->isChecked();
    v.lockMarkers = m_lockMarkers->isChecked();
    v.defaultColors = m_defaultColors->isChecked();
    v.fontPoints = m_fontSize->text();
    v.minMousePixels = m_minMouse->value();
    v.timeAxis = m_timeAxis->isChecked();
    // checkedId is -1 when no button of the group is checked; that becomes format 0.
    v.timeFormat = std::max(m_timeFormat->checkedId(), 0);
    v.ampLabels = m_ampLabels->isChecked();
    v.ampFormat = std::max(m_ampFormat->checkedId(), 0);
    // No control holds the colours, so m_colours is the only place where the picked ones are kept.
    v.colours = m_colours;
    return v;
}

void CDispPrefs::ToControls(const DispPrefsValues& v)
{
    m_dontUsePeakFile->setChecked(v.dontUsePeakFile);
    m_limit->setText(QString::number(v.dispLimitMb));
    m_syncHScroll->setChecked(v.syncHScroll);
    m_cleanDisp->setChecked(v.cleanDisp);
    m_showSplash->setChecked(v.showSplash);
    m_lockMarkers->setChecked(v.lockMarkers);
    m_defaultColors->setChecked(v.defaultColors);
    m_fontSize->setText(v.fontPoints);
    m_minMouse->setValue(v.minMousePixels);
    m_timeAxis->setChecked(v.timeAxis);
    CheckRadioIndex(m_timeFormat, v.timeFormat);
    m_ampLabels->setChecked(v.ampLabels);
    CheckRadioIndex(m_ampFormat, v.ampFormat);
    m_colours = v.colours;
    // setChecked above does not emit clicked, so the enabling has to be brought in line by hand.
    UpdateLimitEnabling();
    update();
}

// The limit can be edited only while peak files are not used for display. Disabling does not
// exclude it from OK: FromControls still reads the text, and it is validated and stored either
// way.
void CDispPrefs::UpdateLimitEnabling()
{
    const bool on = m_dontUsePeakFile->isChecked();
    // The casts give the list one element type; a braced list of different pointer types would not
    // compile in a range-for.
    for (QWidget* w : {static_cast<QWidget*>(m_limitLabel), static_cast<QWidget*>(m_limit),
                       static_cast<QWidget*>(m_limitUnit)})
        w->setEnabled(on);
}

void CDispPrefs::ChooseColour(int which)
{
    // Works on a copy, so Cancel leaves m_colours, the samples and the modified state untouched.
    // The index must be 0 to 4, as the buttons supply it.
    COLORREF colour = m_colours[size_t(which)];
    if (!s_chooseColour(colour, this)) return;
    m_colours[size_t(which)] = colour;
    update();
    SetModified();
}

void CDispPrefs::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto area = [this](QWidget* sample) {
        // The samples are children of the group box, so their own position is relative to that
        // box; mapTo converts it to the page's coordinates, in which the painter works.
        return QRect(sample->mapTo(this, QPoint(0, 0)), sample->size());
    };
    painter.fillRect(area(m_backSample), ColorFromRef(m_colours[kDispBackground]));
    const QRect r = area(m_highlightSample);
    painter.fillRect(r, ColorFromRef(m_colours[kDispHighlight]));
    painter.setPen(QPen(ColorFromRef(m_colours[kDispWaveform]), 1));
    const int w = r.width();
    // Five points at quarters of the width, alternating between top and bottom: for a sample 48
    // wide the x offsets are 0, 12, 24, 36 and 47, since QRect's right edge is left + width - 1.
    // The line shows the waveform colour against the highlight colour.
    const QPoint zigzag[] = {r.topLeft(),
                             {r.left() + w / 4, r.bottom()},
                             {r.left() + w / 2, r.top()},
                             {r.left() + 3 * w / 4, r.bottom()},
                             r.topRight()};
    painter.drawPolyline(zigzag, 5);
}
