// dialogs/edit/Mp3EncodeDlg.cpp — the MP3 Encode dialog and the export it starts.
#include "Mp3EncodeDlg.h"

#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/codecs/CompressedWave.h"
#include "engine/codecs/Id3TagFile.h"
#include "engine/codecs/Mp3CommandText.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/text/LeadingNumber.h"
#include "platform/ui/SubclassControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kEncoderBlade = 0;
constexpr int kEncoderOgg = 2;

// clang-format off
const char* const kBitRates[] = {"Default", "32", "40", "48", "56", "64", "80", "96", "112",
                                 "128", "160", "192", "224", "256", "320"};
const char* const kQualities[] = {"0 - Highest", "1", "2", "3", "4", "5 - Default", "6", "7",
                                  "8", "9 - Lowest"};
// clang-format on

// The leading number of a list text (digits only); 0 for "Default" or a text without one.
int Mp3EncodeLeadingNumber(const QString& text)
{
    return LeadingInt(QStringView(text), NumberRules{NumberRules::Blanks::None, false});
}

// The first entry at or after `from` whose text begins with the number; -1 when none does.
int EntryBeginningWith(const QComboBox& list, int number, int from)
{
    const QString wanted = QString::number(number);
    for (int i = from; i < list.count(); ++i)
        if (list.itemText(i).startsWith(wanted)) return i;
    return -1;
}

QLineEdit* AddTagEdit(QFormLayout* form, const QString& label, int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    form->addRow(label, edit);
    return edit;
}

}  // namespace

CMp3Encode::CMp3Encode(const QString& source, const QString& destination, QWidget* parent)
    : CFancyDialog(parent), m_strSource(source), m_strDestination(destination)
{
    setWindowTitle(QStringLiteral("MP3 Encode"));
    BuildControls();
    ReadSettings();
    m_vbr->setChecked(m_bVbr);
    m_writeTags->setChecked(m_bWriteTags);
    m_title->setText(m_strTitle);
    m_artist->setText(m_strArtist);
    m_album->setText(m_strAlbum);
    m_genre->setText(m_strGenre);
    OnMono();
    OnVbr();
    OnTags();
}

void CMp3Encode::BuildControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* rateRow = new QHBoxLayout;
    m_listLabel = new QLabel(QStringLiteral("MP3 Bitrate"), this);
    SetControlId(m_listLabel, kIdListLabel);
    m_list = new QComboBox(this);
    SetControlId(m_list, kIdList);
    m_vbr = new QCheckBox(QStringLiteral("Use VBR"), this);
    SetControlId(m_vbr, kIdVbr);
    rateRow->addWidget(m_listLabel);
    rateRow->addWidget(m_list);
    rateRow->addWidget(m_vbr);
    layout->addLayout(rateRow);

    auto* channelRow = new QHBoxLayout;
    m_mono = new QCheckBox(QStringLiteral("Create Mono MP3"), this);
    SetControlId(m_mono, kIdMono);
    channelRow->addWidget(m_mono);
    m_channels = new QButtonGroup(this);
    const std::pair<const char*, int> radios[] = {
        {"Left + Right", kIdBoth}, {"Left Only", kIdLeftOnly}, {"Right Only", kIdRightOnly}};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(radios[i].first), this);
        SetControlId(radio, radios[i].second);
        m_channels->addButton(radio, i);
        channelRow->addWidget(radio);
    }
    m_channels->button(0)->setChecked(true);
    layout->addLayout(channelRow);

    layout->addWidget(new QLabel(QStringLiteral("MP3 Encoder Command Line"), this));
    m_commandLine = new QLineEdit(this);
    SetControlId(m_commandLine, kIdCommandLine);
    m_commandLine->setMinimumWidth(460);
    layout->addWidget(m_commandLine);

    m_tagsGroup = new QGroupBox(QStringLiteral("ID3V2 Tags"), this);
    auto* tags = new QVBoxLayout(m_tagsGroup);
    m_writeTags = new QCheckBox(QStringLiteral("Write tags to MP3 file"), m_tagsGroup);
    SetControlId(m_writeTags, kIdWriteTags);
    tags->addWidget(m_writeTags);
    auto* form = new QFormLayout;
    m_title = AddTagEdit(form, QStringLiteral("Name:"), kIdTitle, m_tagsGroup);
    m_artist = AddTagEdit(form, QStringLiteral("Artist:"), kIdArtist, m_tagsGroup);
    m_album = AddTagEdit(form, QStringLiteral("Album:"), kIdAlbum, m_tagsGroup);
    m_genre = AddTagEdit(form, QStringLiteral("Genre:"), kIdGenre, m_tagsGroup);
    tags->addLayout(form);
    layout->addWidget(m_tagsGroup);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    SetControlId(ok, kIdOk);
    SetControlId(cancel, kIdCancel);
    layout->addWidget(buttons);
    InitSkin();

    // The skin may have replaced OK and Cancel, so they are found again by id.
    connect(qobject_cast<QPushButton*>(FindControl(this, kIdOk)), &QPushButton::clicked, this,
            &CMp3Encode::accept);
    connect(qobject_cast<QPushButton*>(FindControl(this, kIdCancel)), &QPushButton::clicked, this,
            &CMp3Encode::reject);
    connect(m_mono, &QCheckBox::clicked, this, &CMp3Encode::OnMono);
    connect(m_vbr, &QCheckBox::clicked, this, &CMp3Encode::OnVbr);
    connect(m_writeTags, &QCheckBox::clicked, this, &CMp3Encode::OnTags);
    connect(m_channels, &QButtonGroup::idClicked, this, [this] {
        ReadControls();
        RefreshCommandLine();
    });
    connect(m_list, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bFilling) OnListSelect();
    });
}

void CMp3Encode::ReadSettings()
{
    using namespace settings;
    m_nBitRate = kMp3DefBitRate.Read();
    m_nChannelMode = 0;
    m_nEncoderType = EncoderTypeSetting();
    m_bVbr = kMp3UseVBR.Read();
    m_bWriteTags = kMp3WriteID3.Read();
    m_strArtist = kMp3Artist.Read();
    m_strAlbum = kMp3Album.Read();
    m_strGenre = kMp3Genre.Read();
    m_nVbrQuality = kMp3VBRQuality.Read();
    m_strTitle = QFileInfo(m_strDestination).completeBaseName();
}

void CMp3Encode::ReadControls()
{
    m_bVbr = m_vbr->isChecked();
    m_bMono = m_mono->isChecked();
    m_nChannelRadio = qMax(0, m_channels->checkedId());
    m_nChannelMode = m_bMono ? m_nChannelRadio + 1 : 0;
    m_bWriteTags = m_writeTags->isChecked();
    m_strTitle = m_title->text();
    m_strArtist = m_artist->text();
    m_strAlbum = m_album->text();
    m_strGenre = m_genre->text();
    m_strCommandLine = m_commandLine->text();
}

void CMp3Encode::FillList()
{
    m_bFilling = true;
    m_list->clear();
    if (ShowsQualities()) {
        m_listLabel->setText(QStringLiteral("VBR Quality"));
        for (const char* text : kQualities) m_list->addItem(QString::fromLatin1(text));
        m_list->setCurrentIndex(EntryBeginningWith(*m_list, m_nVbrQuality, 0));
    } else {
        m_listLabel->setText(QStringLiteral("MP3 Bitrate"));
        for (const char* text : kBitRates) m_list->addItem(QString::fromLatin1(text));
        // "Default" stands for 0 and is chosen only when no rate matches.
        const int entry = EntryBeginningWith(*m_list, m_nBitRate, 1);
        m_list->setCurrentIndex(entry < 0 && m_nBitRate == 0 ? 0 : entry);
    }
    m_bFilling = false;
}

void CMp3Encode::RefreshCommandLine()
{
    const EncoderCommand command =
        BuildEncoderCommandLine(m_strSource, m_strDestination, m_nBitRate, m_nChannelMode, m_bVbr);
    m_strCommandLine = EncoderCommandText(command);
    m_commandLine->setText(m_strCommandLine);
    m_commandLine->setCursorPosition(0);  // the program's name first, not the file's end
}

void CMp3Encode::OnMono()
{
    ReadControls();
    m_list->setEnabled(m_nEncoderType != kEncoderOther);
    for (QAbstractButton* radio : m_channels->buttons()) radio->setEnabled(m_bMono);
    RefreshCommandLine();
}

void CMp3Encode::OnVbr()
{
    ReadControls();
    FillList();
    RefreshCommandLine();
}

// In the quality list a choice is a VBR quality; it never becomes the bit rate.
void CMp3Encode::OnListSelect()
{
    ReadControls();
    const int number = Mp3EncodeLeadingNumber(m_list->currentText());
    if (ShowsQualities())
        m_nVbrQuality = number;
    else
        m_nBitRate = number;
    RefreshCommandLine();
}

void CMp3Encode::OnTags()
{
    ReadControls();
    for (QLineEdit* edit : {m_title, m_artist, m_album, m_genre}) edit->setEnabled(m_bWriteTags);
}

QLineEdit* CMp3Encode::TagEdit(int controlId) const
{
    return qobject_cast<QLineEdit*>(FindControl(this, controlId));
}

EncoderCommand CMp3Encode::Command() const
{
    const EncoderCommand built =
        BuildEncoderCommandLine(m_strSource, m_strDestination, m_nBitRate, m_nChannelMode, m_bVbr);
    return EncoderCommandFromText(m_strCommandLine, built.destination);
}

void CMp3Encode::accept()
{
    ReadControls();
    const int number = Mp3EncodeLeadingNumber(m_list->currentText());
    if (ShowsQualities())
        m_nVbrQuality = number;
    else if (m_list->currentIndex() >= 0)
        m_nBitRate = number;
    using namespace settings;
    kMp3WriteID3.Write(m_bWriteTags);
    kMp3EncoderType.Write(m_nEncoderType);
    kMp3UseVBR.Write(m_bVbr);
    kMp3DefBitRate.Write(m_nBitRate);
    kMp3VBRQuality.Write(m_nVbrQuality);
    kMp3Artist.Write(m_strArtist);
    kMp3Album.Write(m_strAlbum);
    kMp3Genre.Write(m_strGenre);
    CFancyDialog::accept();
}

namespace {

Mp3ExportResult Encode(CWaveBuffer& buffer, const CMp3Encode& dialog, QString& written)
{
    const bool dll =
        settings::kMp3UseDll.Read() && (dialog.m_nEncoderType == kEncoderBlade ||
                                        dialog.m_nEncoderType == CMp3Encode::kEncoderLame);
    if (dll) {
        written = dialog.m_strDestination;
        const int result = codecs::EncodeMp3WithDll(
            buffer, dialog.m_strSource, dialog.m_strDestination, dialog.m_nBitRate, dialog.m_bMono,
            dialog.m_bVbr, dialog.m_nVbrQuality);
        if (result == kConvertStopped) return Mp3ExportResult::Stopped;
        return result == 0 ? Mp3ExportResult::Done : Mp3ExportResult::Failed;
    }
    const EncoderCommand command = dialog.Command();
    written = command.destination;
    const int result = RunMp3EncoderProgram(command);
    if (result == kEncoderProgramStopped) return Mp3ExportResult::Stopped;
    return result == 0 ? Mp3ExportResult::Done : Mp3ExportResult::Failed;
}

}  // namespace

Mp3ExportResult RunMp3Export(CWaveBuffer& buffer, const QString& source, const QString& destination,
                             QWidget* parent, const Mp3EncodeDialogRunner& runDialog)
{
    CMp3Encode dialog(source, destination, parent);
    const int answer = runDialog ? runDialog(dialog) : dialog.exec();
    if (answer != QDialog::Accepted) return Mp3ExportResult::Cancelled;
    QString written;
    const Mp3ExportResult result = Encode(buffer, dialog, written);
    if (result != Mp3ExportResult::Done || !dialog.m_bWriteTags ||
        dialog.m_nEncoderType == kEncoderOgg)
        return result;
    if (WriteId3Tags(written, dialog.m_strTitle, dialog.m_strArtist, dialog.m_strAlbum,
                     dialog.m_strGenre) != 0) {
        ShowMessage(LoadStringId(kStringTagsNotWritten).arg(written), Msg::Ok | Msg::IconError);
        return Mp3ExportResult::TagsFailed;
    }
    return Mp3ExportResult::Done;
}

bool AskMp3ExportOptions(EditDialogServices::Mp3Options& options, QWidget* parent,
                         const Mp3EncodeDialogRunner& runDialog)
{
    CMp3Encode dialog(options.source, options.output, parent);
    const int answer = runDialog ? runDialog(dialog) : dialog.exec();
    if (answer != QDialog::Accepted) return false;
    options.bitRate = dialog.m_nBitRate;
    options.vbr = dialog.m_bVbr;
    options.vbrQuality = dialog.m_nVbrQuality;
    options.mono = dialog.m_bMono;
    options.writeTags = dialog.m_bWriteTags && dialog.m_nEncoderType != kEncoderOgg;
    options.title = dialog.m_strTitle;
    options.artist = dialog.m_strArtist;
    options.album = dialog.m_strAlbum;
    options.genre = dialog.m_strGenre;
    options.command = dialog.Command();
    return true;
}

bool WriteMp3ExportTags(const QString& mp3Path, const EditDialogServices::Mp3Options& options)
{
    if (WriteId3Tags(mp3Path, options.title, options.artist, options.album, options.genre) == 0)
        return true;
    ShowMessage(LoadStringId(kStringTagsNotWritten).arg(mp3Path), Msg::Ok | Msg::IconError);
    return false;
}
