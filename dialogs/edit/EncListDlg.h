// dialogs/edit/EncListDlg.h — CEncListDlg, "Choose WMA codec and quality level": the WMA codecs
// this system can write in a list, the compression formats of the chosen one below it, and a choice
// of the formats to list (constant or variable bit rate). OK makes the codec and format the
// remembered choice for the process; Cancel keeps the old one. Save As WMA shows it before it
// encodes (installed into the engine by InstallWmaChooser).
#pragma once
#include "filters/widgets/FancyDialog.h"

#include "engine/codecs/FfmpegEncoder.h"

#include <vector>

class QButtonGroup;
class QComboBox;
class QListWidget;

class CEncListDlg final : public CFancyDialog {
public:
    // clang-format off
    enum ControlId { kIdCodecs = 1087, kIdFormats = 1079, kIdCbr = 3755, kIdVbr = 3756,
                     kIdOk = 1, kIdCancel = 3757 };
    // clang-format on

    // Shows the codecs with the choice selected (codec 0 when it names none).
    CEncListDlg(const std::vector<CDSCodec>& codecs, const WmaChoice& choice,
                QWidget* parent = nullptr);

    // After OK: the codec, format and format type chosen.
    const WmaChoice& Choice() const { return m_choice; }

    QComboBox* CodecList() const { return m_codecList; }
    QListWidget* FormatList() const { return m_formatList; }
    QButtonGroup* FormatType() const { return m_formatType; }

    // QDialog: takes the selections; refuses (with a message) while no format is selected.
    void accept() override;

private:
    void FillFormats(int codec);

    std::vector<CDSCodec> m_codecs;
    WmaChoice m_choice;
    QComboBox* m_codecList;
    QListWidget* m_formatList;
    QButtonGroup* m_formatType;
};

// Installs the window as the engine's WMA chooser (codecs::WriteWmaFile asks through it),
// run modally over the active window.
void InstallWmaChooser();
