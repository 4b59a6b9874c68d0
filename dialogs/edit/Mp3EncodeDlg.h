// dialogs/edit/Mp3EncodeDlg.h — CMp3Encode, the "MP3 Encode" dialog shown for every MP3 export: the
// bit rate (or, for the lame encoder with VBR, the VBR quality), mono and its channel, the ID3
// tag texts, and the outside encoder's command line, rebuilt from these choices and editable.
// It reads its starting values from the settings (section "Wavor") and OK writes them back;
// the caller reads the public members after OK. The command line is split into an argument
// vector without a shell (Mp3CommandText.h).
//
// RunMp3Export is what the Save As command calls for an MP3 destination: dialog, encode by
// the route the settings choose, then the tags.
#pragma once
#include "document/EditDialogServices.h"
#include "filters/widgets/FancyDialog.h"

#include "engine/codecs/Mp3EncoderProgram.h"

#include <QString>

#include <functional>

class CWaveBuffer;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CMp3Encode final : public CFancyDialog {
public:
    // clang-format off
    enum ControlId {
        kIdList = 1434,        kIdVbr = 3591,       kIdMono = 1765,
        kIdBoth = 1764,        kIdLeftOnly = 1763,  kIdRightOnly = 1545,
        kIdCommandLine = 1635, kIdWriteTags = 3692,
        kIdTitle = 3689,       kIdArtist = 3690,    kIdAlbum = 1669,   kIdGenre = 3691,
        kIdListLabel = 3738,
    };
    // clang-format on
    static constexpr int kEncoderLame = 1;
    static constexpr int kEncoderOther = 4;

    // Reads the settings and shows them; the file title of destination becomes the title.
    CMp3Encode(const QString& source, const QString& destination, QWidget* parent = nullptr);

    // The command line now in the edit, split into its program and arguments. Its destination
    // is the file the encoder writes (".ogg" for the Ogg Vorbis encoder).
    EncoderCommand Command() const;

    // QDialog: reads the controls, writes the settings and closes.
    void accept() override;

    // The values, as the caller reads them after OK.
    QString m_strSource, m_strDestination;
    int m_nEncoderType = 0;
    int m_nBitRate = 128;   // kbit/s; 0 the encoder's default
    int m_nVbrQuality = 5;  // 0 highest .. 9 lowest
    bool m_bVbr = false;
    bool m_bMono = false;
    int m_nChannelRadio = 0;  // 0 left + right, 1 left only, 2 right only
    int m_nChannelMode = 0;   // 0 stereo; with mono 1 mix, 2 left only, 3 right only
    bool m_bWriteTags = false;
    QString m_strTitle, m_strArtist, m_strAlbum, m_strGenre;
    QString m_strCommandLine;

    QComboBox* List() const { return m_list; }
    QLabel* ListLabel() const { return m_listLabel; }
    QCheckBox* VbrCheck() const { return m_vbr; }
    QCheckBox* MonoCheck() const { return m_mono; }
    QButtonGroup* Channels() const { return m_channels; }
    QLineEdit* CommandLineEdit() const { return m_commandLine; }
    QCheckBox* WriteTagsCheck() const { return m_writeTags; }
    QLineEdit* TagEdit(int controlId) const;

private:
    void BuildControls();
    void ReadSettings();
    void ReadControls();
    bool ShowsQualities() const { return m_bVbr && m_nEncoderType == kEncoderLame; }
    void FillList();
    void RefreshCommandLine();
    void OnMono();
    void OnVbr();
    void OnListSelect();
    void OnTags();

    QComboBox* m_list;
    QLabel* m_listLabel;
    QCheckBox* m_vbr;
    QCheckBox* m_mono;
    QButtonGroup* m_channels;
    QLineEdit* m_commandLine;
    QCheckBox* m_writeTags;
    QGroupBox* m_tagsGroup;
    QLineEdit *m_title, *m_artist, *m_album, *m_genre;
    bool m_bFilling = false;  // the list is being refilled: its selection signals are ours
};

// What RunMp3Export ended with.
enum class Mp3ExportResult {
    Done,        // encoded (and tagged when asked)
    Cancelled,   // the user cancelled the dialog; nothing was written
    Stopped,     // the user stopped the encode
    Failed,      // the encoder or a write failed (the encoder's route has told the user)
    TagsFailed,  // encoded, but the tags could not be written (message shown)
};

// Runs the dialog modally through the hook (tests answer it; the default runs exec()), then
// encodes source (a wave file) into destination: through the encoder library interface when
// "MP3UseDll" is set for the Blade or lame type, else by the command line of the dialog. With
// "Write tags" set, the tags go into the encoded MP3 (never into an Ogg Vorbis file, which an
// ID3 tag would make unreadable).
using Mp3EncodeDialogRunner = std::function<int(CMp3Encode& dialog)>;
Mp3ExportResult RunMp3Export(CWaveBuffer& buffer, const QString& source, const QString& destination,
                             QWidget* parent = nullptr,
                             const Mp3EncodeDialogRunner& runDialog = {});

// The document's Save As asks its MP3 options through these: the dialog (the runner as above)
// fills the options from its choices, false when cancelled; the tags go into the finished MP3,
// false (after a message) when they could not be written.
bool AskMp3ExportOptions(EditDialogServices::Mp3Options& options, QWidget* parent = nullptr,
                         const Mp3EncodeDialogRunner& runDialog = {});
bool WriteMp3ExportTags(const QString& mp3Path, const EditDialogServices::Mp3Options& options);
