// dialogs/edit/FileInfoDlg.cpp — the file-information dialog (see FileInfoDlg.h).
#include "FileInfoDlg.h"

#include "WaveFileDialogs.h"

#include "engine/WaveFileHeader.h"
#include "platform/ui/SubclassControl.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// clang-format off
constexpr int kNameId = 1230, kPathId = 1245, kFileInfoSizeId = 1232, kFileInfoLengthId = 1140,
              kFileInfoChannelsId = 1234, kFileInfoRateId = 1236, kFileInfoBitsId = 1238, kModifiedId = 1240;
// clang-format on

}  // namespace

CFileInfo::CFileInfo(const QString& path, QWidget* parent) : CFancyDialog(parent)
{
    setWindowTitle(QStringLiteral("File Information"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const std::pair<int, const char*> rows[] = {{kNameId, "&File Name:"},
                                                {kPathId, "File &Path:"},
                                                {kFileInfoSizeId, "File &Size:"},
                                                {kFileInfoLengthId, "&Length:"},
                                                {kFileInfoChannelsId, "&Channels:"},
                                                {kFileInfoRateId, "Sample &Rate:"},
                                                {kFileInfoBitsId, "&Bits Per Sample:"},
                                                {kModifiedId, "Last &modified date:"}};
    for (const auto& [id, text] : rows) {
        auto* value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetControlId(value, id);
        form->addRow(QString::fromLatin1(text), value);
        m_fields.emplace_back(id, value);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Cl&ose"), QDialogButtonBox::RejectRole);
    SetControlId(close, 2);
    layout->addWidget(buttons);
    InitSkin();
    connect(static_cast<QPushButton*>(FindControl(this, 2)), &QPushButton::clicked, this,
            &CFileInfo::reject);
    Fill(path);
}

QLabel* CFileInfo::Field(int id) const
{
    for (const auto& [key, label] : m_fields)
        if (key == id) return label;
    return nullptr;
}

void CFileInfo::Fill(const QString& path)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0, bits = 0;
    double seconds = 0.0;
    if (wavefile::GetFileInfo(path, bytes, channels, rate, nullptr, &bits, true, &seconds,
                              nullptr) != 0) {
        Field(kFileInfoLengthId)->setText(QStringLiteral("Error Reading File"));
        return;
    }
    const QFileInfo info(path);
    Field(kPathId)->setText(QDir::toNativeSeparators(info.absolutePath() + QLatin1Char('/')));
    Field(kNameId)->setText(info.fileName());
    Field(kFileInfoChannelsId)
        ->setText(channels == 2 ? QStringLiteral("Stereo") : QStringLiteral("Mono"));
    Field(kFileInfoRateId)->setText(QString::number(rate));
    Field(kFileInfoSizeId)->setText(QStringLiteral("%1 bytes").arg(info.size()));
    Field(kFileInfoBitsId)->setText(QString::number(bits));
    Field(kFileInfoLengthId)->setText(COpenWaveDialog::LengthText(seconds));
    Field(kModifiedId)->setText(QLocale().toString(info.lastModified(), QLocale::ShortFormat));
}
