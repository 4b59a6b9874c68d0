// dialogs/edit/FileInfoDlg.cpp — the file-information dialog (see FileInfoDlg.h).
#include "FileInfoDlg.h"

#include "WaveFileDialogs.h"

#include "engine/WaveIO.h"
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
constexpr int kNameId = 1230, kPathId = 1245, kSizeId = 1232, kLengthId = 1140,
              kChannelsId = 1234, kRateId = 1236, kBitsId = 1238, kModifiedId = 1240;
// clang-format on

}  // namespace

CFileInfo::CFileInfo(const QString& path, QWidget* parent) : CFancyDialog(parent)
{
    setWindowTitle(QStringLiteral("File Information"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const std::pair<int, const char*> rows[] = {
        {kNameId, "File Name:"},         {kPathId, "File Path:"},
        {kSizeId, "File Size:"},         {kLengthId, "Length:"},
        {kChannelsId, "Channels:"},      {kRateId, "Sample Rate:"},
        {kBitsId, "Bits Per Sample:"},   {kModifiedId, "Last modified date:"}};
    for (const auto& [id, text] : rows) {
        auto* value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetControlId(value, id);
        form->addRow(QString::fromLatin1(text), value);
        m_fields.emplace_back(id, value);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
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
    if (CWaveIO::GetFileInfo(path, bytes, channels, rate, nullptr, &bits, true, &seconds, nullptr) != 0) {
        Field(kLengthId)->setText(QStringLiteral("Error Reading File"));
        return;
    }
    const QFileInfo info(path);
    Field(kPathId)->setText(QDir::toNativeSeparators(info.absolutePath() + QLatin1Char('/')));
    Field(kNameId)->setText(info.fileName());
    Field(kChannelsId)->setText(channels == 2 ? QStringLiteral("Stereo") : QStringLiteral("Mono"));
    Field(kRateId)->setText(QString::number(rate));
    Field(kSizeId)->setText(QStringLiteral("%1 bytes").arg(info.size()));
    Field(kBitsId)->setText(QString::number(bits));
    Field(kLengthId)->setText(COpenWaveDialog::LengthText(seconds));
    Field(kModifiedId)->setText(QLocale().toString(info.lastModified(), QLocale::ShortFormat));
}
