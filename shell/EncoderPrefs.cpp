// shell/EncoderPrefs.cpp — the MP3 Encoder page: controls, the enabling rule and the writes.
#include "EncoderPrefs.h"

#include "engine/ShellServices.h"
#include "engine/codecs/Mp3EncoderProgram.h"
#include "platform/riff/AbsolutePath.h"
#include "platform/ui/SubclassControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds the encoder page and carries its values between the settings and the widgets. The
// constructor creates the controls, fills them from Read through ToControls, and only then
// connects the signals; user changes merely mark the page modified, and nothing is stored until
// OnApply passes FromControls to Write. One number ties it together: an encoder type is at once
// the row in kTypes, the radio's id in the button group and the stored setting. Every path that
// changes the type or the VBR tick ends in ApplyEnables, which takes its answer from EnablesFor.
constexpr int kLame = 1;
constexpr int kTypeCount = 5;

// clang-format off
const int kBitRates[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
// The position in this list is the stored quality, so entries can't be reordered, and ToControls'
// upper bound of 9 must follow the length.
const char* const kQualities[] = {"0 - Highest", "1", "2", "3", "4", "5 - Default", "6", "7",
                                  "8", "9 - Lowest"};
// The radios in type order, and the program each type starts with. Linux programs carry no
// ".exe"; the names are those the encoders install under.
struct TypeRow { const char* text; int id; const char* program; };
// Row order is part of the settings format: moving a row would give stored types another meaning,
// and would also break kLame and the ranges in EnablesFor.
const TypeRow kTypes[kTypeCount] = {
    {"Bla&de Encoder",     CMP3Setup::kIdBlade, "BladeEnc"},
    {"&Lame Encoder",      CMP3Setup::kIdLame,  "lame"},
    {"&Ogg Vorbis encoder", CMP3Setup::kIdOgg,   "oggenc"},
    {"X&ing",              CMP3Setup::kIdXing,  "x3enc"},
    {"O&ther",             CMP3Setup::kIdOther, "OtherEncoder"},
};
// clang-format on

bool OfferedBitRate(int kbits)
{
    return std::find(std::begin(kBitRates), std::end(kBitRates), kbits) != std::end(kBitRates);
}

QString DefaultChooser(QWidget* parent, const QString& caption, const QString& start,
                       const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

// A wrapped text; with a buddy, its Alt letter puts the focus there.
QLabel* Text(const char* text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// An empty chooser is replaced by the file dialog, because calling an empty std::function in
// OnBrowse would throw. The connected signals come from user actions and not from setters, so a
// later ToControls doesn't mark the page modified either.
CMP3Setup::CMP3Setup(FileChooser chooser, QWidget* parent)
    : CPreferencePage(QStringLiteral("MP3 Encoder"), parent),
      m_chooser(chooser ? std::move(chooser) : FileChooser(DefaultChooser))
{
    // Has to run first: the control pointers have no value until it has created the widgets.
    BuildControls();
    ToControls(Read());

    connect(m_type, &QButtonGroup::idClicked, this, &CMP3Setup::OnTypeChosen);
    connect(m_vbr, &QCheckBox::clicked, this, [this] {
        SetModified();
        ApplyEnables();
    });
    connect(m_browse, &QPushButton::clicked, this, &CMP3Setup::OnBrowse);
    connect(m_extraOptions, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_useDll, &QCheckBox::clicked, this, [this] { SetModified(); });
    for (QComboBox* list : {m_bitRate, m_quality})
        connect(list, &QComboBox::activated, this, [this] { SetModified(); });
}

void CMP3Setup::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text("Path to MP3 Encoder", this));
    auto* pathRow = new QHBoxLayout;
    m_path = new QLabel(this);
    SetControlId(m_path, kIdPath);
    m_path->setFrameShape(QFrame::StyledPanel);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_path->setMinimumWidth(320);
    m_browse = new QPushButton(QStringLiteral("&Browse..."), this);
    SetControlId(m_browse, kIdBrowse);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    layout->addLayout(pathRow);

    m_extraOptions = new QLineEdit(this);
    SetControlId(m_extraOptions, kIdExtraOptions);
    // The edit is created before its label, though it is laid out below it, because the label
    // needs it as its buddy for the Alt letter.
    layout->addWidget(Text("E&xtra Command Line Options", this, m_extraOptions));
    layout->addWidget(m_extraOptions);

    auto* middle = new QHBoxLayout;
    auto* typeBox = new QGroupBox(QStringLiteral("Encoder Type"), this);
    auto* typeColumn = new QVBoxLayout(typeBox);
    m_type = new QButtonGroup(typeBox);
    for (int type = 0; type < kTypeCount; ++type) {
        auto* radio = new QRadioButton(QString::fromLatin1(kTypes[type].text), typeBox);
        SetControlId(radio, kTypes[type].id);
        // The explicit id is what OnTypeChosen and checkedId receive; without it Qt would assign
        // negative ids.
        m_type->addButton(radio, type);
        typeColumn->addWidget(radio);
    }
    middle->addWidget(typeBox);

    auto* rates = new QGridLayout;
    m_bitRate = new QComboBox(this);
    SetControlId(m_bitRate, kIdBitRate);
    // The item text is the bare number because FromControls parses it back with toInt and
    // ToControls searches for it by text.
    for (int kbits : kBitRates) m_bitRate->addItem(QString::number(kbits));
    m_vbr = new QCheckBox(QStringLiteral("Use &VBR"), this);
    SetControlId(m_vbr, kIdVbr);
    m_quality = new QComboBox(this);
    SetControlId(m_quality, kIdQuality);
    for (const char* text : kQualities) m_quality->addItem(QString::fromLatin1(text));
    m_useDll = new QCheckBox(QStringLiteral("&Use the encoder library (libmp3lame)."), this);
    SetControlId(m_useDll, kIdUseDll);
    rates->addWidget(Text("Default Bit &Rate:", this, m_bitRate), 0, 0);
    rates->addWidget(m_bitRate, 0, 1);
    rates->addWidget(m_vbr, 1, 0);
    rates->addWidget(m_quality, 1, 1);
    rates->addWidget(m_useDll, 2, 0, 1, 2);
    rates->setRowStretch(3, 1);
    middle->addLayout(rates);
    layout->addLayout(middle);

    layout->addWidget(
        Text("NOTE: Wavor's install script brings the Lame encoder (lame). Any other "
             "MP3 encoder must be installed separately.",
             this));
    layout->addWidget(
        Text("Instead of starting the Lame encoder program, Wavor can encode with "
             "the Lame encoder library (libmp3lame). ",
             this));
    layout->addStretch(1);
}

// Path and type come through the engine's helpers rather than the raw settings, so applying the
// page stores the effective values, even where they were only defaults before.
EncoderPrefsValues CMP3Setup::Read()
{
    EncoderPrefsValues v;
    // What an encode would use, the engine's defaults included.
    v.encoderPath = EncoderProgramSetting();
    using namespace settings;
    v.extraOptions = kMp3ExtraOptions.Read();
    v.encoderType = EncoderTypeSetting();
    v.useDll = kMp3UseDll.Read();
    v.defBitRate = kMp3DefBitRate.Read();
    // A stored 100, for example, isn't in kBitRates and is replaced by the default. Otherwise
    // ToControls would find no entry, the list would show nothing, and the next apply would write
    // 0.
    if (!OfferedBitRate(v.defBitRate)) v.defBitRate = kMp3DefBitRate.defaultValue;
    v.useVbr = kMp3UseVBR.Read();
    v.vbrQuality = kMp3VBRQuality.Read();
    return v;
}

void CMP3Setup::Write(const EncoderPrefsValues& v)
{
    using namespace settings;
    kMp3EncoderPath.Write(v.encoderPath);
    kMp3ExtraOptions.Write(v.extraOptions);
    kMp3EncoderType.Write(v.encoderType);
    kMp3UseDll.Write(v.useDll);
    kMp3DefBitRate.Write(v.defBitRate);
    kMp3UseVBR.Write(v.useVbr);
    kMp3VBRQuality.Write(v.vbrQuality);
}

// Fields in order: library, VBR tick, quality list, bit rate list. Type 1 with VBR gives {true,
// true, true, false}; type 3 with VBR gives {false, true, false, true}, since the quality list
// replaces the bit rate only for lame.
EncoderPrefsEnables CMP3Setup::EnablesFor(int type, bool vbr)
{
    const bool lameVbr = type == kLame && vbr;
    return {type == 0 || type == kLame, type >= kLame && type <= 3, lameVbr, !lameVbr};
}

// A type outside 0..4 gives an empty string instead of reading past the table.
QString CMP3Setup::DefaultProgramName(int type)
{
    if (type < 0 || type >= kTypeCount) return {};
    return QString::fromLatin1(kTypes[type].program);
}

bool CMP3Setup::OnApply()
{
    Write(FromControls());
    SetModified(false);
    return true;
}

EncoderPrefsValues CMP3Setup::FromControls() const
{
    EncoderPrefsValues v;
    v.encoderPath = m_path->text();
    v.extraOptions = m_extraOptions->text();
    // checkedId is -1 while no radio is checked, which happens when the stored type matched no
    // button; that is saved as type 0.
    v.encoderType = qMax(0, m_type->checkedId());
    v.useDll = m_useDll->isChecked();
    v.defBitRate = m_bitRate->currentText().toInt();
    v.useVbr = m_vbr->isChecked();
    v.vbrQuality = qMax(0, m_quality->currentIndex());
    return v;
}

void CMP3Setup::ToControls(const EncoderPrefsValues& v)
{
    m_path->setText(v.encoderPath);
    m_extraOptions->setText(v.extraOptions);
    // An unknown type has no button, so the radios stay as they were.
    if (QAbstractButton* radio = m_type->button(v.encoderType)) radio->setChecked(true);
    m_useDll->setChecked(v.useDll);
    m_bitRate->setCurrentIndex(m_bitRate->findText(QString::number(v.defBitRate)));
    m_vbr->setChecked(v.useVbr);
    // Clamped to the list's rows: 12 selects row 9 and -3 selects row 0.
    m_quality->setCurrentIndex(qBound(0, v.vbrQuality, 9));
    // Needed here because setChecked doesn't emit the clicked signals that otherwise lead to this
    // call.
    ApplyEnables();
}

// One rule for every change, so that a VBR tick for an encoder without qualities leaves the
// quality list off as opening the page would.
void CMP3Setup::ApplyEnables()
{
    const EncoderPrefsEnables e = EnablesFor(qMax(0, m_type->checkedId()), m_vbr->isChecked());
    m_useDll->setEnabled(e.useDll);
    m_vbr->setEnabled(e.vbr);
    m_quality->setEnabled(e.qualityList);
    m_bitRate->setEnabled(e.bitRateList);
}

// Replaces whatever path was shown, including one picked with Browse, so the program always starts
// from the new type's default name.
void CMP3Setup::OnTypeChosen(int type)
{
    m_path->setText(DefaultProgramName(type));
    ApplyEnables();
    SetModified();
}

void CMP3Setup::OnBrowse()
{
    const QString current = m_path->text();
    // A bare program name such as "lame" gives no folder to start in, so the dialog opens in the
    // home directory; "/usr/bin/lame" opens at that file.
    const QString start = current.startsWith(u'/') ? current : QDir::homePath();
    const QString chosen = m_chooser(this, QStringLiteral("Path to MP3 Encoder"), start,
                                     QStringLiteral("All files (*)"));
    // Cancel leaves both the path and the modified state untouched.
    if (chosen.isEmpty()) return;
    m_path->setText(AbsoluteCleanPath(chosen));
    SetModified();
}
