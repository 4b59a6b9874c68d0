// dialogs/edit/SampleRateDlg.cpp — the sample-rate dialog (see SampleRateDlg.h).
#include "SampleRateDlg.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/text/LeadingNumber.h"
#include "platform/ui/RadioButtons.h"
#include "platform/ui/ShadeButton.h"
#include "platform/ui/SubclassControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// clang-format off
constexpr int kRateListId = 1430, kResolutionId = 1439, kOriginalRateId = 1812,
              kOriginalBitsId = 1745, kDestinationId = 1725, kBrowseId = 1723, kOpenAfterId = 1724;
constexpr RadioItem kQualityRadios[] = {{1726, "&CD Quality"}, {1727, "&Pro Quality"}, {1728, "&Master Quality"}};
constexpr RadioItem kSampleRateDitherRadios[] = {{1742, "Non&e"}, {1743, "&Flat Spectrum"},
                                                 {1543, "&Triangular High Pass"}, {1744, "Noise &Shape 2"}};
const char* const kSampleRateResolutionTexts[] = {"8 Bits", "16 Bits", "20 Bits", "24 Bits", "32 Bits FP"};
constexpr int kSampleRateResolutionBits[] = {8, 16, 20, 24, 32};
// clang-format on

// The buttons in a column, the first one checked.
QButtonGroup* RadioColumn(QWidget* box, QBoxLayout* layout, std::span<const RadioItem> items)
{
    QButtonGroup* group = AddRadioButtons(box, layout, items, SetControlId);
    group->button(0)->setChecked(true);
    return group;
}

// The leading number of a list text ("16 Bits" -> 16); 0 when there is none.
int LeadingNumber(const QString& text)
{
    return LeadingInt(QStringView(text), NumberRules{NumberRules::Blanks::None});
}

}  // namespace

QStringList CSampleRateDlg::RateTexts()
{
    return {"11025", "22050", "32000", "44100", "48000", "88200", "96000", "192000"};
}

CSampleRateDlg::CSampleRateDlg(int sourceRate, int sourceBits, const QString& destination,
                               QWidget* parent)
    : CFancyDialog(parent),
      m_sourceRate(sourceRate),
      m_sourceBits(sourceBits),
      m_newRate(sourceRate),
      m_newBits(sourceBits)
{
    setWindowTitle(QStringLiteral("Change Sample Rate"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* originalRate = new QLabel(QStringLiteral("%1Hz").arg(sourceRate), this);
    SetControlId(originalRate, kOriginalRateId);
    form->addRow(QStringLiteral("Original Sample Rate: "), originalRate);
    auto* originalBits = new QLabel(QStringLiteral("%1 Bits").arg(sourceBits), this);
    SetControlId(originalBits, kOriginalBitsId);
    form->addRow(QStringLiteral("Original Resolution:"), originalBits);
    m_rates = new QComboBox(this);
    SetControlId(m_rates, kRateListId);
    m_rates->addItems(RateTexts());
    const int rateIndex = m_rates->findText(QString::number(sourceRate));
    m_rates->setCurrentIndex(rateIndex >= 0 ? rateIndex
                                            : m_rates->findText(QStringLiteral("44100")));
    form->addRow(QStringLiteral("&New Sample Rate:"), m_rates);
    m_resolution = new QComboBox(this);
    SetControlId(m_resolution, kResolutionId);
    for (const char* text : kSampleRateResolutionTexts)
        m_resolution->addItem(QString::fromLatin1(text));
    int bitsIndex =
        m_resolution->findText(QStringLiteral("%1 Bits").arg(sourceBits), Qt::MatchStartsWith);
    m_resolution->setCurrentIndex(bitsIndex >= 0 ? bitsIndex : 1);
    form->addRow(QStringLiteral("Resol&ution:"), m_resolution);
    layout->addLayout(form);

    auto* groups = new QHBoxLayout;
    auto* qualityBox = new QGroupBox(QStringLiteral("Quality"), this);
    auto* qualityLayout = new QVBoxLayout(qualityBox);
    m_quality = RadioColumn(qualityBox, qualityLayout, kQualityRadios);
    groups->addWidget(qualityBox);
    auto* ditherBox = new QGroupBox(QStringLiteral("Dither"), this);
    auto* ditherLayout = new QVBoxLayout(ditherBox);
    m_dither = RadioColumn(ditherBox, ditherLayout, kSampleRateDitherRadios);
    for (QAbstractButton* radio : m_dither->buttons()) radio->setEnabled(false);
    groups->addWidget(ditherBox);
    layout->addLayout(groups);

    layout->addWidget(new QLabel(QStringLiteral("Destination file name:"), this));
    auto* destinationRow = new QHBoxLayout;
    m_destination = new QLineEdit(destination, this);
    SetControlId(m_destination, kDestinationId);
    destinationRow->addWidget(m_destination, 1);
    QPushButton* browse = MakeButton(QStringLiteral("&Browse..."));
    SetControlId(browse, kBrowseId);
    destinationRow->addWidget(browse);
    layout->addLayout(destinationRow);
    m_openAfter = new QCheckBox(QStringLiteral("Open file &after converting"), this);
    SetControlId(m_openAfter, kOpenAfterId);
    m_openAfter->setChecked(true);
    layout->addWidget(m_openAfter);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    // A shaded button may stand in for OK and Cancel (InitSkin): it takes their text, Alt key
    // included.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("O&K"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cance&l"));
    layout->addWidget(buttons);
    InitSkin();
    // InitSkin may put shaded buttons in place of OK and Cancel: connect what is there now.
    connect(static_cast<QPushButton*>(FindControl(this, 1)), &QPushButton::clicked, this,
            &CSampleRateDlg::accept);
    connect(static_cast<QPushButton*>(FindControl(this, 2)), &QPushButton::clicked, this,
            &CSampleRateDlg::reject);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_resolution, &QComboBox::activated, this, [this](int i) { OnResolutionChosen(i); });
}

int CSampleRateDlg::Quality() const
{
    return std::max(0, m_quality->checkedId());
}

int CSampleRateDlg::Dither() const
{
    return std::max(0, m_dither->checkedId());
}

bool CSampleRateDlg::OpenAfter() const
{
    return m_openAfter->isChecked();
}

QString CSampleRateDlg::Destination() const
{
    return m_destination->text().trimmed();
}

void CSampleRateDlg::OnResolutionChosen(int index)
{
    if (index < 0 || index >= int(std::size(kSampleRateResolutionBits))) return;
    m_newBits = kSampleRateResolutionBits[index];
    for (QAbstractButton* radio : m_dither->buttons()) radio->setEnabled(m_newBits != m_sourceBits);
}

void CSampleRateDlg::OnBrowse()
{
    QFileDialog dialog(this, QStringLiteral("Destination"),
                       QFileInfo(Destination()).absolutePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("wav"));
    dialog.setNameFilters({QStringLiteral("Wave File (*.wav)"), QStringLiteral("All files (*)")});
    dialog.selectFile(QFileInfo(Destination()).fileName());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_destination->setText(dialog.selectedFiles().first());
}

void CSampleRateDlg::accept()
{
    m_newRate = m_rates->currentText().toInt();
    m_newBits = LeadingNumber(m_resolution->currentText());
    if (m_newRate <= 0 || m_newBits <= 0) return;
    if (m_newRate == m_sourceRate && m_newBits == m_sourceBits) {
        ShowMessageId(kStringSampleRateUnchanged, Msg::Ok | Msg::IconInformation);
        return;
    }
    if (Destination().isEmpty()) {
        ShowMessage(LoadStringId(kStringEnterDestination), Msg::Ok | Msg::IconInformation);
        return;
    }
    CFancyDialog::accept();
}
