// dialogs/edit/SplitCombineDlg.cpp — the split and re-combine dialog (see SplitCombineDlg.h).
#include "SplitCombineDlg.h"

#include "WaveFileDialogs.h"

#include "engine/ShellStatus.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/SettingKey.h"
#include "platform/riff/AbsolutePath.h"
#include "platform/ui/SubclassControl.h"
#include "platform/ui/UiApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// clang-format off
constexpr int kSplitId = 1767, kCombineId = 1774, kStereoLabelId = 1770, kStereoId = 1697,
              kLeftId = 1653, kRightId = 1689, kSplitCombineOpenAfterId = 1776;
constexpr int kBrowseIds[] = {1768, 1769, 1773};
// clang-format on
constexpr BoolKey kOpenAfter{"SplitCombine", "OpenAfter", true};
const char* const kWaveFilter = "Wave File (*.wav)";
const char* const kAllFilter = "All files (*)";

int ChannelsOf(const QString& path)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    if (wavefile::GetFileInfo(path, bytes, channels, rate, true) != 0) return 0;
    return channels;
}

QString AbsolutePath(const QString& path)
{
    return path.isEmpty() ? path : AbsoluteCleanPath(path);
}

// A path up to its last dot (the whole path when the file name has none or starts with it).
QString StemOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    return dot > nameStart ? path.left(dot) : path;
}

// An input that is not there is named as missing, not as a file of the wrong kind.
bool RefuseMissingInput(const QString& path)
{
    if (QFileInfo(path).isFile()) return false;
    ShowMessage(LoadStringId(kStringFileNotFoundNamed).arg(path), Msg::Ok | Msg::IconWarning);
    return true;
}

void OpenAsDocument(const QString& path)
{
    if (UiApp* app = UiApp::Instance()) app->OpenDocumentFile(path);
}

}  // namespace

CSplitCombineDlg::CSplitCombineDlg(QWidget* parent) : CFancyDialog(parent)
{
    setWindowTitle(QStringLiteral("File Split ad Re-Combine"));
    auto* layout = new QVBoxLayout(this);
    m_split = new QRadioButton(QStringLiteral("&Split a Stereo file into two Mono files"), this);
    m_combine =
        new QRadioButton(QStringLiteral("&Combine two Mono files into one Stereo file"), this);
    SetControlId(m_split, kSplitId);
    SetControlId(m_combine, kCombineId);
    m_split->setChecked(true);
    layout->addWidget(m_split);
    layout->addWidget(m_combine);
    auto* grid = new QGridLayout;
    m_stereoLabel = new QLabel(this);
    SetControlId(m_stereoLabel, kStereoLabelId);
    const auto row = [&](int at, QLabel* label, QLineEdit*& edit, int editId, int browseId) {
        edit = new QLineEdit(this);
        SetControlId(edit, editId);
        QPushButton* browse = MakeButton(QStringLiteral("..."));
        SetControlId(browse, browseId);
        grid->addWidget(label, at * 2, 0, 1, 2);
        grid->addWidget(edit, at * 2 + 1, 0);
        grid->addWidget(browse, at * 2 + 1, 1);
        return browse;
    };
    QPushButton* browseStereo = row(0, m_stereoLabel, m_stereo, kStereoId, kBrowseIds[0]);
    QPushButton* browseLeft = row(1, new QLabel(QStringLiteral("Left Channel File"), this), m_left,
                                  kLeftId, kBrowseIds[1]);
    QPushButton* browseRight =
        row(2, new QLabel(QStringLiteral("Right Channel"), this), m_right, kRightId, kBrowseIds[2]);
    layout->addLayout(grid);
    m_openAfter = new QCheckBox(QStringLiteral("&Open Files after split/re-combine"), this);
    SetControlId(m_openAfter, kSplitCombineOpenAfterId);
    m_openAfter->setChecked(kOpenAfter.Read());
    layout->addWidget(m_openAfter);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    QPushButton* close = buttons->addButton(QStringLiteral("C&lose"), QDialogButtonBox::RejectRole);
    SetControlId(ok, 1);
    SetControlId(close, 2);
    ok->setDefault(true);
    layout->addWidget(buttons);
    InitSkin();
    connect(OkButton(), &QPushButton::clicked, this, &CSplitCombineDlg::accept);
    connect(static_cast<QPushButton*>(FindControl(this, 2)), &QPushButton::clicked, this,
            &CSplitCombineDlg::reject);
    connect(m_split, &QRadioButton::toggled, this, [this] { OnModeChanged(); });
    connect(browseStereo, &QPushButton::clicked, this, [this] { BrowseStereo(); });
    connect(browseLeft, &QPushButton::clicked, this, [this] { BrowseChannel(m_left); });
    connect(browseRight, &QPushButton::clicked, this, [this] { BrowseChannel(m_right); });
    connect(m_stereo, &QLineEdit::editingFinished, this, [this] { SuggestChannelNames(); });
    OnModeChanged();
}

bool CSplitCombineDlg::IsCombine() const
{
    return m_combine->isChecked();
}

void CSplitCombineDlg::SetCombine(bool combine)
{
    (combine ? m_combine : m_split)->setChecked(true);
}

void CSplitCombineDlg::SetStereoPath(const QString& path)
{
    m_stereo->setText(path);
    SuggestChannelNames();
}

QPushButton* CSplitCombineDlg::OkButton() const
{
    return static_cast<QPushButton*>(FindControl(this, 1));
}

QString CSplitCombineDlg::ChannelName(const QString& stereoPath, bool right)
{
    return StemOf(stereoPath) + (right ? QStringLiteral("R.wav") : QStringLiteral("L.wav"));
}

// The file to split is never offered as the file to combine into (it would be replaced): in
// Combine mode a file that exists gives way to a new name beside it, and Split gets it back.
void CSplitCombineDlg::ProposeStereoForMode()
{
    const QString shown = m_stereo->text().trimmed();
    if (!IsCombine()) {
        if (!m_splitSource.isEmpty() && shown == m_combineProposal)
            m_stereo->setText(m_splitSource);
        return;
    }
    if (shown.isEmpty() || !QFileInfo::exists(AbsolutePath(shown))) return;
    m_splitSource = shown;
    const QString stem = StemOf(shown);
    QString proposal = stem + QStringLiteral("LR.wav");
    for (int n = 2; QFileInfo::exists(AbsolutePath(proposal)); ++n)
        proposal = stem + QStringLiteral("LR%1.wav").arg(n);
    m_combineProposal = proposal;
    m_stereo->setText(proposal);
}

void CSplitCombineDlg::OnModeChanged()
{
    const bool combine = IsCombine();
    ProposeStereoForMode();
    OkButton()->setText(LoadStringId(combine ? kStringCombine : kStringSplit));
    m_stereoLabel->setText(
        LoadStringId(combine ? kStringCombinedStereoFile : kStringSourceStereoFile));
    SuggestChannelNames();
    update();
}

void CSplitCombineDlg::SuggestChannelNames()
{
    const QString stereo = m_stereo->text().trimmed();
    if (IsCombine() || stereo.isEmpty()) return;
    m_left->setText(ChannelName(stereo, false));
    m_right->setText(ChannelName(stereo, true));
}

void CSplitCombineDlg::BrowseStereo()
{
    const QString start = QFileInfo(m_stereo->text()).absolutePath();
    QString chosen;
    if (IsCombine()) {
        CSaveWaveDialog dialog(this, m_stereo->text(), false);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    } else {
        COpenWaveDialog dialog(this, QStringLiteral("Open"), start);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({QLatin1String(kWaveFilter), QLatin1String(kAllFilter)});
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (chosen.isEmpty()) return;
    m_stereo->setText(chosen);
    SuggestChannelNames();
}

void CSplitCombineDlg::BrowseChannel(QLineEdit* edit)
{
    QString chosen;
    if (IsCombine()) {
        COpenWaveDialog dialog(this, QStringLiteral("Open"),
                               QFileInfo(edit->text()).absolutePath());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({QLatin1String(kWaveFilter), QLatin1String(kAllFilter)});
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    } else {
        CSaveWaveDialog dialog(this, edit->text(), false);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (!chosen.isEmpty()) edit->setText(chosen);
}

bool CSplitCombineDlg::Combine()
{
    for (QLineEdit* edit : {m_left, m_right}) {
        const QString path = AbsolutePath(edit->text().trimmed());
        if (RefuseMissingInput(path)) return false;
        if (ChannelsOf(path) != 1) {
            ShowMessageId(kStringNotMonoFile, Msg::Ok, path);
            return false;
        }
    }
    QString stereo = m_stereo->text().trimmed();
    if (stereo.right(4).compare(QLatin1String(".wav"), Qt::CaseInsensitive) != 0) {
        stereo += QStringLiteral(".wav");
        m_stereo->setText(stereo);
    }
    const QString output = AbsolutePath(stereo);
    const QString left = AbsolutePath(m_left->text().trimmed());
    const QString right = AbsolutePath(m_right->text().trimmed());
    if (CWaveUtils().CombineMonoFiles(left, right, output) != 0) return false;
    if (m_openAfter->isChecked()) OpenAsDocument(output);
    return true;
}

bool CSplitCombineDlg::Split()
{
    const QString stereo = AbsolutePath(m_stereo->text().trimmed());
    if (RefuseMissingInput(stereo)) return false;
    if (ChannelsOf(stereo) != 2) {
        ShowMessageId(kStringNotStereoFile, Msg::Ok, stereo);
        return false;
    }
    const QString left = AbsolutePath(m_left->text().trimmed());
    const QString right = AbsolutePath(m_right->text().trimmed());
    if (left == right) {
        ShowMessageId(kStringSameChannelNames, Msg::Ok);
        m_right->setFocus();
        return false;
    }
    if (CWaveUtils().SplitStereoFile(stereo, left, right, 0, 0) != 0) return false;
    if (m_openAfter->isChecked()) {
        OpenAsDocument(left);
        OpenAsDocument(right);
    }
    return true;
}

void CSplitCombineDlg::accept()
{
    kOpenAfter.Write(m_openAfter->isChecked());
    for (QLineEdit* edit : {m_stereo, m_left, m_right})
        if (edit->text().trimmed().isEmpty()) {
            ShowMessageId(kStringPathsMissing, Msg::Ok);
            edit->setFocus();
            return;
        }
    ShellSetStatusTextId(kStringPleaseWait);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = IsCombine() ? Combine() : Split();
    QApplication::restoreOverrideCursor();
    ShellSetStatusTextId(kStringReady);
    if (done) CFancyDialog::accept();
}
