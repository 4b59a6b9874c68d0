// dialogs/edit/WaveFileDialogs.cpp — the open and save dialogs for waves (see WaveFileDialogs.h).
#include "WaveFileDialogs.h"

#include "document/DocumentServices.h"
#include "engine/SettingKeys.h"
#include "engine/WaveFileHeader.h"
#include "engine/codecs/FfmpegEncoder.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/SubclassControl.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

#include <cmath>

namespace {

// clang-format off
constexpr int kTitleId = 1230, kSizeId = 1232, kChannelsId = 1234, kRateId = 1236,
              kBitsId = 1775, kLengthId = 1140;
// The index in this array is the dither choice: BuildPanel gives it to the radio button as its
// group id, and Dither() returns it. The ids and the texts must therefore stay in the same order.
constexpr int kDitherIds[] = {1742, 1743, 1543, 1744};
const char* const kDitherTexts[] = {"N&one", "&Flat Spectrum", "&Triangular High Pass", "Noise Shape &2"};
const char* const kResolutionTexts[] = {"8 bit", "16 bit", "20 bit", "24 bit", "32 bit float", "32 bit int"};
// Runs parallel to kResolutionTexts. 32 appears twice, so the bits alone do not tell the last two
// entries apart; the format tag does, with the float entry at kFloatIndex.
constexpr int kResolutionBits[] = {8, 16, 20, 24, 32, 32};
// clang-format on
constexpr int kFloatIndex = 4;
constexpr int kWaveFormatFloatTag = 3;

// The open dialog's last size, and the save dialog's last format.
constexpr IntKey kOpenWaveWidth{kSectionWavor, "OpeWaveSizeX", 0};
constexpr IntKey kOpenWaveHeight{kSectionWavor, "OpeWaveSizeY", 0};
constexpr IntKey kLastCodecType{"SaveAs", "LastCodecType", 0};

// Puts a panel below the file dialog's own controls (Qt's dialog lays itself out in a grid).
void AddPanel(QFileDialog& dialog, QWidget* panel)
{
    // rowCount() is the first row past the existing ones, and spanning all columns gives the panel
    // the dialog's full width.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog.layout())
        dialog.layout()->addWidget(panel);
}

// Qt's folder and type lists get Alt letters of their own, as its file name field has.
void GiveListsLetters(QFileDialog& dialog)
{
    // These are the object names Qt gives the widgets inside its own file dialog. A label that is
    // not found is skipped, so a renamed widget costs only its Alt letter.
    const std::pair<const char*, const char*> labels[] = {{"lookInLabel", "lookInCombo"},
                                                          {"fileTypeLabel", "fileTypeCombo"}};
    for (const auto& [labelName, listName] : labels)
        if (auto* label = dialog.findChild<QLabel*>(QLatin1String(labelName)))
            label->setBuddy(dialog.findChild<QComboBox*>(QLatin1String(listName)));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("&Look in:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Files of t&ype:"));
}

// Shared by both dialogs, and called first in their constructors, because the panels and the
// lookups by object name depend on Qt's own widgets being there.
void SetUpFileDialog(QFileDialog& dialog)
{
    // Has to precede the rest: the labels, lists and layout used afterwards exist only in Qt's own
    // dialog, not in the platform's native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    GiveListsLetters(dialog);
    dialog.setSizeGripEnabled(true);
    // Room for a dozen files or so, on screens that have it.
    constexpr QSize kOpeningSize(760, 560);
    // At least 760 x 560, but at most nine tenths of the usable screen: on an 800 x 600 area the
    // limit is 720 x 540, and the dialog shrinks to that.
    QSize size = dialog.sizeHint().expandedTo(kOpeningSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    // The detail view's size, type and date columns as wide as what they show ("103.5 MiB",
    // not "103...MiB"); the names take the rest.
    for (auto* view : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = view->header();
        // With the last section stretching, the date column would take the spare width; that is
        // turned off so that column 0, the names, gets it.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

// The extension the file-name field takes for each type; "All files" keeps the name's own.
QString ExtensionOfType(int type)
{
    switch (type) {
        case CSaveWaveDialog::kMp3:
            return QStringLiteral(".mp3");
        case CSaveWaveDialog::kWma:
            return QStringLiteral(".wma");
        case CSaveWaveDialog::kAiff:
            return QStringLiteral(".aif");
        case CSaveWaveDialog::kAllFiles:
            return QString();
        // Covers "Compressed Formats" as well as Wave: until a codec is picked its name gets
        // ".wav", and OnCodecChosen then sets the extension that suits the codec.
        default:
            return QStringLiteral(".wav");
    }
}

// The save type whose own extension the name carries (".aiff" too); 0 for any other name.
int TypeOfName(const QString& name)
{
    // Only the part after the last dot counts, in any letter case: "take.1.MP3" gives kMp3. A name
    // without a dot has an empty suffix, which matches no type and ends in 0.
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext == QLatin1String("aiff")) return CSaveWaveDialog::kAiff;
    for (int type : {CSaveWaveDialog::kWav, CSaveWaveDialog::kMp3, CSaveWaveDialog::kWma,
                     CSaveWaveDialog::kAiff})
        if (QLatin1Char('.') + ext == ExtensionOfType(type)) return type;
    return 0;
}

// Finds the list entry for a format, the reverse of kResolutionBits. The tag matters only at 32
// bits, where it separates float from int; a bit count that is not in the list shows as "16 bit".
int ResolutionIndexOf(const WAVEFORMATEX& format)
{
    switch (format.wBitsPerSample) {
        case 8:
            return 0;
        case 20:
            return 2;
        case 24:
            return 3;
        case 32:
            return format.wFormatTag == kWaveFormatFloatTag ? 4 : 5;
        default:
            return 1;
    }
}

}  // namespace

// Open ------------------------------------------------------------------------------------------

COpenWaveDialog::COpenWaveDialog(QWidget* parent, const QString& caption, const QString& folder)
    : QFileDialog(parent, caption, folder)
{
    // The size chosen here stands unless a usable stored size replaces it further down.
    SetUpFileDialog(*this);
    setAcceptMode(QFileDialog::AcceptOpen);
    m_panel = new QGroupBox(QStringLiteral("Wave File Details"), this);
    auto* form = new QFormLayout(m_panel);
    // Captions of values that are only read: no Alt letters, which would reach nothing.
    const std::pair<int, const char*> rows[] = {{kTitleId, ""},
                                                {kSizeId, "File Size:"},
                                                {kChannelsId, "Channels:"},
                                                {kRateId, "Sample Rate:"},
                                                {kBitsId, "Bits per Sample:"},
                                                {kLengthId, "Length:"}};
    for (const auto& [id, text] : rows) {
        auto* value = new QLabel(m_panel);
        SetControlId(value, id);
        form->addRow(QString::fromLatin1(text), value);
        m_values.emplace_back(id, value);
    }
    AddPanel(*this, m_panel);
    // Both settings default to 0, so the first run fails the range test and keeps the opening
    // size. The upper limits also reject a size stored on a larger screen than the present one.
    const int width = kOpenWaveWidth.Read();
    const int height = kOpenWaveHeight.Read();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize bounds = screen ? screen->size() : QSize(1920, 1080);
    if (width > 50 && width < bounds.width() && height > 50 && height < bounds.height())
        resize(width, height);
    connect(this, &QFileDialog::currentChanged, this,
            [this](const QString& path) { ShowDetails(path); });
}

QString COpenWaveDialog::SizeText(qint64 bytes)
{
    if (bytes < 1500) return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes >= 1500000) return QString::asprintf("%8.1f Mbytes", double(bytes) / 1000000.0);
    return QString::asprintf("%6.1f kbytes", double(bytes) / 1000.0);
}

QString COpenWaveDialog::LengthText(double seconds)
{
    // Rounding to whole milliseconds before splitting lets a carry reach the minutes: 59.9996 s
    // becomes 60000 ms and reads "01:00.000", where rounding only the seconds would print
    // "00:60.000". Likewise 65.25 s reads "01:05.250".
    const qint64 ms = qint64(std::llround(seconds * 1000.0));
    return QString::asprintf("%02d:%06.3f", int(ms / 60000), double(ms % 60000) / 1000.0);
}

COpenWaveDialog::Details COpenWaveDialog::DetailsOf(const QString& path)
{
    Details details;
    if (path.isEmpty()) return details;
    // Set before the file is examined, so a folder or an unreadable file still shows its name
    // while the other texts stay empty.
    details.title = QFileInfo(path).fileName();
    uint32_t bytes = 0;
    int channels = 0, rate = 0, bits = 0;
    double seconds = 0.0;
    QString format;
    if (!QFileInfo(path).isFile() || wavefile::GetFileInfo(path, bytes, channels, rate, nullptr,
                                                           &bits, true, &seconds, &format) != 0)
        return details;
    // Taken from the file system in 64 bits; the header reader's 32-bit byte count could not
    // express 4 GiB or more.
    details.size = SizeText(QFileInfo(path).size());
    details.channels = channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo");
    details.rate = QStringLiteral("%1Hz").arg(rate);
    details.bits = QStringLiteral("%1 Bits %2").arg(bits).arg(format);
    details.length = LengthText(seconds);
    return details;
}

// Texts and labels are matched by position, so this array must keep the order of the rows built in
// the constructor. An empty path clears the whole panel.
void COpenWaveDialog::ShowDetails(const QString& path)
{
    const Details details = DetailsOf(path);
    const QString texts[] = {details.title, details.size, details.channels,
                             details.rate,  details.bits, details.length};
    for (size_t i = 0; i < m_values.size(); ++i) m_values[i].second->setText(texts[i]);
}

QLabel* COpenWaveDialog::DetailLabel(int id) const
{
    for (const auto& [key, label] : m_values)
        if (key == id) return label;
    return nullptr;
}

void COpenWaveDialog::resizeEvent(QResizeEvent* event)
{
    QFileDialog::resizeEvent(event);
    // Sizes set while the dialog is still hidden come from the program, not the user, and must not
    // overwrite the stored size.
    if (!isVisible()) return;
    kOpenWaveWidth.Write(event->size().width());
    kOpenWaveHeight.Write(event->size().height());
}

// Save ------------------------------------------------------------------------------------------

CSaveWaveDialog::CSaveWaveDialog(QWidget* parent, const QString& initialPath, bool allTypes)
    : QFileDialog(parent, QStringLiteral("Save As")), m_allTypes(allTypes)
{
    SetUpFileDialog(*this);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, false);
    setNameFilters(TypeFilters(allTypes));
    if (!initialPath.isEmpty()) {
        setDirectory(QFileInfo(initialPath).absolutePath());
        selectFile(FileDialogProposal(QFileInfo(initialPath).fileName()));
    }
    // Has to be loaded before BuildPanel, which fills the codec list from it and restores the last
    // choice. For a wave-only save the table stays empty, so no stored codec is selected.
    if (allTypes) m_codecTable = CDSEncoder().Codecs();
    BuildPanel();
    connect(this, &QFileDialog::filterSelected, this,
            [this](const QString& f) { OnTypeChosen(f); });
    // Heard after Qt's own handler of the type list, which puts the type's first pattern's
    // extension into the name: the type rule's extension then has the last word.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        connect(types, &QComboBox::activated, this,
                [this](int index) { OnTypeChosen(TypeFilters(m_allTypes).value(index)); });
    m_format.wFormatTag = 1;
    m_format.wBitsPerSample = 16;
    // Needs the controls made by BuildPanel. It gives the dialog a valid 16-bit state in case the
    // caller sets no format of its own.
    SetWaveFormat(m_format);
}

CSaveWaveDialog::~CSaveWaveDialog() = default;

// The order is a contract with the Type enum: OnTypeChosen turns the position in the full list
// into a type by adding 1. The two-entry list breaks that rule at "All files", which OnTypeChosen
// corrects.
QStringList CSaveWaveDialog::TypeFilters(bool allTypes)
{
    if (!allTypes) return {QStringLiteral("Wave File (*.wav)"), QStringLiteral("All files (*)")};
    return {QStringLiteral("Wave File (*.wav)"),
            QStringLiteral("MP3 File (*.mp3)"),
            QStringLiteral("WMA (*.wma)"),
            QStringLiteral("AIFF File (*.aif *.aiff)"),
            QStringLiteral("Compressed Formats (*.mp3 *.wav)"),
            QStringLiteral("All files (*)")};
}

// Integer division drops the fraction: 44100 Hz reads 44 kHz, and 16000 bytes per second give
// 16000 * 8 / 1000 = 128 kbps. The 64-bit product keeps a high byte rate from overflowing.
QString CSaveWaveDialog::CodecFormatText(int channels, int samplesPerSec, int avgBytesPerSec)
{
    return QStringLiteral("%1 - %2 kHz - %3 kbps")
        .arg(channels > 1 ? QStringLiteral("Stereo") : QStringLiteral("Mono"))
        .arg(samplesPerSec / 1000)
        .arg(qint64(avgBytesPerSec) * 8 / 1000);
}

void CSaveWaveDialog::BuildPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Resolution"), panel));
    m_resolution = new QComboBox(panel);
    for (const char* text : kResolutionTexts) m_resolution->addItem(QString::fromLatin1(text));
    left->addWidget(m_resolution);
    auto* ditherBox = new QGroupBox(QStringLiteral("Dither"), panel);
    auto* ditherLayout = new QVBoxLayout(ditherBox);
    m_dither = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(kDitherTexts[i]), ditherBox);
        SetControlId(radio, kDitherIds[i]);
        m_dither->addButton(radio, i);
        ditherLayout->addWidget(radio);
    }
    m_dither->button(0)->setChecked(true);
    left->addWidget(ditherBox);
    row->addLayout(left);
    // The codec lists concern the compressed formats only: they show for that type alone.
    m_codecPanel = new QWidget(panel);
    auto* right = new QVBoxLayout(m_codecPanel);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(
        new QLabel(QStringLiteral("Available Audio Codecs: Please select one"), m_codecPanel));
    m_codecs = new QListWidget(m_codecPanel);
    for (const CDSCodec& codec : m_codecTable) m_codecs->addItem(codec.m_name);
    right->addWidget(m_codecs);
    right->addWidget(new QLabel(QStringLiteral("Select a format"), m_codecPanel));
    m_formats = new QListWidget(m_codecPanel);
    right->addWidget(m_formats);
    row->addWidget(m_codecPanel, 1);
    row->addStretch();
    AddPanel(*this, panel);
    connect(m_resolution, &QComboBox::activated, this, [this](int i) { OnResolutionChosen(i); });
    connect(m_codecs, &QListWidget::currentRowChanged, this, [this](int i) { OnCodecChosen(i); });
    connect(m_formats, &QListWidget::currentRowChanged, this, [this](int i) { m_formatIndex = i; });
    const int last = kLastCodecType.Read();
    if (last >= 0 && last < m_codecs->count()) {
        // The restored row must not run OnCodecChosen, which would change the extension of the
        // proposed name before the user has chosen anything. FillFormats is called by hand
        // instead, and m_codec stays -1 until accept() reads the row.
        const QSignalBlocker quiet(m_codecs);
        m_codecs->setCurrentRow(last);
        FillFormats(last);
    }
    // Comes last because it touches the resolution, dither and codec controls, which must all
    // exist by now.
    ApplyTypeRule();
}

// Fixes the source resolution for the dialog's lifetime. The list is set to that same resolution,
// so nothing is being reduced yet and the dither buttons start disabled until ApplyTypeRule finds
// a lower one.
void CSaveWaveDialog::SetWaveFormat(const WAVEFORMATEX& format)
{
    m_format = format;
    m_sourceBits = format.wBitsPerSample;
    m_resolution->setCurrentIndex(ResolutionIndexOf(format));
    for (QAbstractButton* radio : m_dither->buttons()) radio->setEnabled(false);
}

QRadioButton* CSaveWaveDialog::DitherRadio(int choice) const
{
    return qobject_cast<QRadioButton*>(m_dither->button(choice));
}

int CSaveWaveDialog::Dither() const
{
    // checkedId() is -1 when no button is checked; that counts as None.
    return std::max(0, m_dither->checkedId());
}

QString CSaveWaveDialog::FileNameText() const
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text() : QString();
}

void CSaveWaveDialog::SetFileNameText(const QString& name)
{
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(name);
}

// Brings the controls in line with m_type and the chosen resolution, so it must run after either
// changes. Wave, AIFF and All files offer a resolution, and Compressed Formats offers the codec
// lists; MP3 and WMA offer neither.
void CSaveWaveDialog::ApplyTypeRule()
{
    const bool compressed = m_type == kCompressed;
    const bool resolution = m_type != kMp3 && m_type != kWma && !compressed;
    m_resolution->setEnabled(resolution);
    m_codecs->setEnabled(compressed);
    m_formats->setEnabled(compressed);
    m_codecPanel->setVisible(compressed);
    const int bits = kResolutionBits[std::max(0, m_resolution->currentIndex())];
    for (QAbstractButton* radio : m_dither->buttons())
        radio->setEnabled(resolution && bits < m_sourceBits);
}

void CSaveWaveDialog::ReplaceExtension(const QString& extension)
{
    if (extension.isEmpty()) return;
    QString name = FileNameText();
    if (name.isEmpty()) return;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    // The dot must have at least one character before it in the file name. "take.1.wav" becomes
    // "take.1.mp3", while ".wav" is kept whole and becomes ".wav.mp3". A dot in a folder's name
    // lies before the slash and is ignored.
    if (dot > slash + 1) name.truncate(dot);
    SetFileNameText(name + extension);
}

void CSaveWaveDialog::OnTypeChosen(const QString& filter)
{
    // An unknown filter text gives index -1 and so type 0, which falls back to Wave below. In the
    // wave-only list "All files" comes out as 2, the number of kMp3, and is remapped before
    // anything uses it.
    m_type = int(TypeFilters(m_allTypes).indexOf(filter)) + 1;
    if (!m_allTypes && m_type == 2) m_type = kAllFiles;
    if (m_type < kWav) m_type = kWav;
    ReplaceExtension(ExtensionOfType(m_type));
    ApplyTypeRule();
}

void CSaveWaveDialog::OnResolutionChosen(int index)
{
    if (index < 0 || index >= int(std::size(kResolutionBits))) return;
    // Only the output format changes. m_sourceBits stays as it was, so ApplyTypeRule still
    // compares the new choice with the source.
    m_format.wBitsPerSample = uint16_t(kResolutionBits[index]);
    m_format.wFormatTag = index == kFloatIndex ? kWaveFormatFloatTag : 1;
    ApplyTypeRule();
}

void CSaveWaveDialog::OnCodecChosen(int index)
{
    // The list reports row -1 when it has no current row; that must reach neither the table nor
    // the stored setting.
    if (index < 0 || index >= int(m_codecTable.size())) return;
    m_codec = index;
    kLastCodecType.Write(index);
    const QString& name = m_codecTable[size_t(index)].m_name;
    const bool mpeg = name.contains(QLatin1String("MPEG")) || name.contains(QLatin1String("MP3"));
    ReplaceExtension(mpeg ? QStringLiteral(".mp3") : QStringLiteral(".wav"));
    FillFormats(index);
}

// The caller must pass a valid table index. No format is selected afterwards, so each change of
// codec asks for a new format choice, which accept() insists on.
void CSaveWaveDialog::FillFormats(int index)
{
    m_formatIndex = -1;
    m_formats->clear();
    for (const CDSCodecFormat& format : m_codecTable[size_t(index)].m_formats)
        m_formats->addItem(CodecFormatText(format.GetChannels(), format.GetSamplesPerSec(),
                                           format.GetAvgBytesPerSec()));
}

void CSaveWaveDialog::MatchTypeAndName()
{
    // Compressed Formats and All files keep the name as typed; the first got its extension when
    // the codec was chosen.
    if (m_type < kWav || m_type > kAiff) return;
    const QString name = FileNameText();
    if (name.isEmpty()) return;
    const int named = TypeOfName(name);
    if (named != 0 && (m_allTypes || named == kWav)) {
        m_type = named;
        ApplyTypeRule();
    } else {
        // Appended, not replaced, so a dot inside the name survives: "take.v2" saved as Wave
        // becomes "take.v2.wav", and in a wave-only save "take.mp3" becomes "take.mp3.wav".
        SetFileNameText(name + ExtensionOfType(m_type));
    }
}

// Each early return leaves the dialog open for another try. The name is completed before the base
// class runs, because that reads the name field and asks about overwriting, and it must ask about
// the file that will really be written.
void CSaveWaveDialog::accept()
{
    if (RefuseQuotedFileName(FileNameText())) return;
    MatchTypeAndName();
    if (m_type == kCompressed) {
        if (m_codecs->currentRow() < 0) {
            ShowMessage(LoadStringId(kStringSelectCodec), Msg::Ok);
            return;
        }
        if (m_formats->currentRow() < 0) {
            ShowMessage(LoadStringId(kStringSelectCodecFormat), Msg::Ok);
            return;
        }
        // Read from the lists themselves, since a codec row restored by BuildPanel never passed
        // through OnCodecChosen.
        m_codec = m_codecs->currentRow();
        m_formatIndex = m_formats->currentRow();
    }
    QFileDialog::accept();
}
