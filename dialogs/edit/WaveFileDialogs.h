// dialogs/edit/WaveFileDialogs.h — the program's file dialogs for waves. COpenWaveDialog shows a
// "Wave File Details" panel (channels, rate, bits and format, length, size) for the file under
// the cursor. CSaveWaveDialog is the audio window's Save As: by the chosen file type it offers
// the output resolution with dither, or (for "Compressed Formats") the codecs this system can
// write and their formats. Both are Qt's own (non-native) file dialog with the panel added
// below it, so they look the same everywhere and can be driven offscreen.
#pragma once
#include "engine/WaveFormat.h"

#include <QFileDialog>

#include <memory>
#include <vector>

class CDSCodec;
class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;

class COpenWaveDialog : public QFileDialog {
public:
    COpenWaveDialog(QWidget* parent, const QString& caption, const QString& folder);

    // The panel's texts for a file (empty texts when it cannot be read); public for tests.
    struct Details {
        QString title, size, channels, rate, bits, length;
    };
    static Details DetailsOf(const QString& path);
    // "%d bytes" below 1500, "%6.1f kbytes" below 1500000, else "%8.1f Mbytes".
    static QString SizeText(qint64 bytes);
    // "%02d:%05.3f": whole minutes, then the seconds of the last minute.
    static QString LengthText(double seconds);

    void ShowDetails(const QString& path);
    QLabel* DetailLabel(int id) const;  // 1230 title, 1232 size, 1234, 1236, 1775, 1140

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_panel = nullptr;
    std::vector<std::pair<int, QLabel*>> m_values;
};

class CSaveWaveDialog : public QFileDialog {
public:
    // File types, in the order of the type list (1-based as the document counts them).
    enum Type { kWav = 1, kMp3, kWma, kAiff, kCompressed, kAllFiles };
    // wantsTypes false: only "Wave File" and "All files" (a plain wave save).
    CSaveWaveDialog(QWidget* parent, const QString& initialPath, bool allTypes = true);
    ~CSaveWaveDialog() override;

    void SetWaveFormat(const WAVEFORMATEX& format);  // before exec
    WAVEFORMATEX GetWaveFormat() const { return m_format; }
    int TypeIndex() const { return m_type; }  // Type
    int CodecIndex() const { return m_codec; }
    int FormatIndex() const { return m_formatIndex; }
    int Dither() const;  // 0 None, 1 Flat Spectrum, 2 Triangular High Pass, 3 Noise Shape 2

    // The type list's texts (Qt's filter form).
    static QStringList TypeFilters(bool allTypes);
    // "Stereo - 44 kHz - 128 kbps"
    static QString CodecFormatText(int channels, int samplesPerSec, int avgBytesPerSec);

    // Controls, for tests and the window layer.
    QComboBox* ResolutionList() const { return m_resolution; }
    QListWidget* CodecList() const { return m_codecs; }
    QListWidget* FormatList() const { return m_formats; }
    QRadioButton* DitherRadio(int choice) const;
    QString FileNameText() const;
    void SetFileNameText(const QString& name);

    void accept() override;

private:
    void BuildPanel();
    void ApplyTypeRule();
    void OnTypeChosen(const QString& filter);
    void OnResolutionChosen(int index);
    void OnCodecChosen(int index);
    void FillFormats(int codec);
    void ReplaceExtension(const QString& extension);
    // The written file's name and its type agree: a name carrying the extension of one of the
    // typed entries (Wave, MP3, WMA, AIFF; only Wave for a wave-only save) chooses that type,
    // as opening a file does; any other name of a typed entry gets the type's extension.
    void MatchTypeAndName();

    bool m_allTypes;
    WAVEFORMATEX m_format{};
    int m_sourceBits = 16;
    int m_type = kWav;
    int m_codec = -1;
    int m_formatIndex = -1;
    std::vector<CDSCodec> m_codecTable;
    QComboBox* m_resolution = nullptr;
    QWidget* m_codecPanel = nullptr;  // the codec and format lists with their labels
    QListWidget* m_codecs = nullptr;
    QListWidget* m_formats = nullptr;
    QButtonGroup* m_dither = nullptr;
};
