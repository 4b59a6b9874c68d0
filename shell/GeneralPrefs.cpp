// shell/GeneralPrefs.cpp — the General page: controls, the checks of OK and the writes.
#include "GeneralPrefs.h"

#include "PrefsControls.h"
#include "WavorApp.h"

#include "engine/ShellServices.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/AbsolutePath.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Both bounds are inclusive. The same range limits the spin box and is checked again by Validate,
// so the two cannot drift apart; the name is quoted in the refusal message.
struct Range {
    const char* what;
    int min, max;
};
// clang-format off
constexpr Range kUndoRange{"Number of Undo Levels", 1, 50};
// The undo levels the page offers when none are stored (a new document then keeps 20).
constexpr int kUndoLevelsShown = 10;
constexpr Range kNudgeRange{"Nudge size", 1, 65535};
constexpr Range kReactionRange{"Marker Reaction Time", 0, 1000};
// clang-format on

QString RangeMessage(const Range& range)
{
    // For the undo levels this reads: Please enter an integer between 1 and 50 for "Number of Undo
    // Levels".
    return QStringLiteral("Please enter an integer between %1 and %2 for \"%3\".")
        .arg(range.min)
        .arg(range.max)
        .arg(QString::fromLatin1(range.what));
}

bool InRange(int value, const Range& range)
{
    return value >= range.min && value <= range.max;
}

// QSpinBox forces values into its range, so setValue with a number outside it shows the nearest
// bound.
QSpinBox* MakeSpin(int min, int max, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(min, max);
    return spin;
}

}  // namespace

// Builds the controls row by row, fills them from the stored settings and only then connects the
// signals that mark the page modified. Keep that order: a connected spin box would report the
// values being loaded as changes by the user.
CPreferences::CPreferences(CWavorApp& app, QWidget* parent)
    : CPreferencePage(QStringLiteral("General"), parent), m_app(app)
{
    auto* layout = new QGridLayout(this);
    m_tempFolder = new QLineEdit(this);
    m_presetFolder = new QLineEdit(this);
    auto* browseTemp = new QPushButton(QStringLiteral("&Browse"), this);
    auto* browsePreset = new QPushButton(QStringLiteral("B&rowse"), this);
    auto* tempLabel = new QLabel(QStringLiteral("Folder for te&mporary wave files:"), this);
    auto* presetLabel = new QLabel(QStringLiteral("Fo&lder for presets:"), this);
    // The buddy receives the focus when the label's mnemonic key is pressed, since a line edit has
    // no caption of its own.
    tempLabel->setBuddy(m_tempFolder);
    presetLabel->setBuddy(m_presetFolder);
    layout->addWidget(tempLabel, 0, 0, 1, 2);
    layout->addWidget(m_tempFolder, 1, 0);
    layout->addWidget(browseTemp, 1, 1);
    layout->addWidget(presetLabel, 2, 0, 1, 2);
    layout->addWidget(m_presetFolder, 3, 0);
    layout->addWidget(browsePreset, 3, 1);

    auto* checks = new QVBoxLayout;
    // Adds the boxes in the order of the calls, so moving a call moves the box on the page.
    auto check = [this, checks](const char* text) {
        auto* box = new QCheckBox(QString::fromUtf8(text), this);
        checks->addWidget(box);
        return box;
    };
    m_fastEdit = check("&Enable Fast-Edit (Single File Editing Mode with no destination window)");
    m_askSaveSession = check("&Save edit session");
    m_statusProgress = check("&Use status bar progress indicator instead of popup dialog");
    m_openLastFile = check("&On Startup, Open Last File Edited");
    m_openTuneLibrary = check("On Startup, Open OV &Tune Library");
    m_alternateFft = check("Use &alternate FFT");
    m_loopPreview = check("Loop Pre&view");
    m_autoSaveDefault = check("Auto Save &Default Filter Preset");
    m_trackPlayback = check("Scroll &Waveform View on Playback");
    layout->addLayout(checks, 4, 0, 1, 2);

    auto* numbers = new QHBoxLayout;
    // The unit label is left out when the unit is empty, as for the undo levels.
    auto numberGroup = [this, numbers](const QString& title, QSpinBox* spin, const QString& unit) {
        auto* box = new QGroupBox(title, this);
        auto* row = new QHBoxLayout(box);
        row->addWidget(spin);
        if (!unit.isEmpty()) row->addWidget(new QLabel(unit, box));
        numbers->addWidget(box);
    };
    m_undoLevels = MakeSpin(kUndoRange.min, kUndoRange.max, this);
    m_nudge = MakeSpin(kNudgeRange.min, kNudgeRange.max, this);
    m_reactionTime = MakeSpin(kReactionRange.min, kReactionRange.max, this);
    numberGroup(QStringLiteral("Number of Undo Levels"), m_undoLevels, QString());
    numberGroup(QStringLiteral("Nudge si&ze"), m_nudge, QStringLiteral("Samples"));
    numberGroup(QStringLiteral("Mar&ker Reaction Time"), m_reactionTime, QStringLiteral("ms"));
    layout->addLayout(numbers, 5, 0, 1, 2);

    auto* radios = new QHBoxLayout;
    // MakeRadios hands its group box back through this one variable, so each box has to be added
    // to the layout before the next call replaces it.
    QGroupBox* box = nullptr;
    // The order of the captions fixes the meaning of the ids: FromControls reads id 1, the second
    // button, as "Play from cursor". The two groups below follow the same rule, so swapping
    // captions would swap the stored meaning.
    m_playButton = MakeRadios(this, QStringLiteral("Play button"),
                              {"&Play selected area", "Play &from cursor"}, box);
    radios->addWidget(box);
    m_initialPreset = MakeRadios(this, QStringLiteral("Initial Filter Preset"),
                                 {"Re&call Default", "Recall Last Select&ion"}, box);
    radios->addWidget(box);
    m_vuScale = MakeRadios(this, QStringLiteral("VU Meter Scale"), {"Li&near", "Lo&g"}, box);
    radios->addWidget(box);
    layout->addLayout(radios, 6, 0, 1, 2);

    ToControls(Read(app));

    connect(browseTemp, &QPushButton::clicked, this,
            [this] { BrowseFolder(m_tempFolder, kStringChooseTempFolder); });
    connect(browsePreset, &QPushButton::clicked, this,
            [this] { BrowseFolder(m_presetFolder, kStringChoosePresetFolder); });
    // textEdited reports only what the user types, not setText; that is why BrowseFolder marks the
    // page modified itself.
    for (QLineEdit* edit : {m_tempFolder, m_presetFolder})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    // valueChanged also fires when the program calls setValue, so this connection must stay after
    // ToControls.
    for (QSpinBox* spin : {m_undoLevels, m_nudge, m_reactionTime})
        connect(spin, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    // Every check box and radio button but the status-bar progress marks the page modified.
    for (QCheckBox* box2 : {m_fastEdit, m_askSaveSession, m_openLastFile, m_openTuneLibrary,
                            m_alternateFft, m_loopPreview, m_autoSaveDefault, m_trackPlayback})
        connect(box2, &QCheckBox::clicked, this, [this] { SetModified(); });
    for (QButtonGroup* group : {m_playButton, m_initialPreset, m_vuScale})
        connect(group, &QButtonGroup::idClicked, this, [this] { SetModified(); });
}

// Collects the page's values from two sources: most come straight from the stored settings, while
// the preset folder, single-file mode and the auto-save flag are asked of the application. Apply
// writes each one back by the same route, so a value moved to another source has to be moved in
// both.
GeneralPrefsValues CPreferences::Read(const CWavorApp& app)
{
    using namespace settings;
    GeneralPrefsValues v;
    v.tempFolder = kTempPath.Read();
    v.undoLevels = kMaxUndoLevs.ReadOr(kUndoLevelsShown);
    v.nudge = kNudge.Read();
    v.loopPreview = kLoopPreview.Read();
    v.reactionTime = kReactionTime.Read();
    v.autoSaveDefault = app.GetAutoSaveDefault() != 0;
    v.presetFolder = app.GetPresetFolder();
    v.fastEdit = app.IsSingleFileMode();
    v.askSaveSession = kAskSaveCutList.Read() != 0;
    v.statusProgress = kUseStatusProgress.Read();
    v.vuScale = kVuScale.Read();
    v.playFromCursor = kPlayFromCursor.Read();
    v.recallLastPreset = kRecallLastPreset.Read() ? 1 : 0;
    v.alternateFft = kUseOldFFT.Read();
    v.openLastFile = kOpenLastEdited.Read();
    v.openTuneLibrary = kViewPlaylist.Read();
    v.trackPlayback = kTrackPlayback.Read();
    return v;
}

// Returns the first refusal found, so the user sees one message at a time; an empty one means the
// values are accepted. The numbers are checked even though the spin boxes limit them, which covers
// values that did not come from the controls. Undo levels of 50 pass, 51 are refused.
CPreferences::Refusal CPreferences::Validate(const GeneralPrefsValues& v)
{
    if (!InRange(v.undoLevels, kUndoRange)) return {RangeMessage(kUndoRange), QString()};
    if (!InRange(v.nudge, kNudgeRange)) return {RangeMessage(kNudgeRange), QString()};
    if (!InRange(v.reactionTime, kReactionRange)) return {RangeMessage(kReactionRange), QString()};
    // Length is the only check on the preset folder: it may be empty, and it is not looked up on
    // disk as the temporary folder is. QString counts UTF-16 units, so a character outside the
    // basic plane counts as two.
    if (v.presetFolder.size() > kMaxPresetFolderChars)
        return {
            QStringLiteral("Please enter no more than %1 characters.").arg(kMaxPresetFolderChars),
            QString()};
    // Tested before the lookup on disk, because an empty path is no directory either and would get
    // the "not found" message with no name after it.
    if (v.tempFolder.isEmpty()) return {LoadStringId(kStringTempFolderBlank), QString()};
    if (!QFileInfo(v.tempFolder).isDir())
        return {LoadStringId(kStringTempFolderNotFound) + v.tempFolder, QStringLiteral("Error")};
    return {};
}

// Writes without checking anything, so the values must have passed Validate first.
void CPreferences::Apply(const GeneralPrefsValues& v, CWavorApp& app)
{
    using namespace settings;
    // Stored as an absolute path, so that a relative entry does not change its meaning with the
    // current directory later on.
    kTempPath.Write(AbsoluteCleanPath(v.tempFolder));
    // The call is given no path, so the new one is stored before it.
    JudgeTempFolder();
    kReactionTime.Write(v.reactionTime);
    kMaxUndoLevs.Write(v.undoLevels);
    kNudge.Write(v.nudge);
    kLoopPreview.Write(v.loopPreview);
    kUseOldFFT.Write(v.alternateFft);

    app.SetVuScale(v.vuScale);
    kUseStatusProgress.Write(v.statusProgress);
    // This setting is kept as a number: it is written as 1 or 0, and Read takes any nonzero value
    // as on.
    kAskSaveCutList.Write(v.askSaveSession ? 1 : 0);
    app.SetSingleFileMode(v.fastEdit);
    app.SetAutoSaveDefault(v.autoSaveDefault ? 1 : 0);
    kPlayFromCursor.Write(v.playFromCursor);
    kRecallLastPreset.Write(v.recallLastPreset != 0);
    kOpenLastEdited.Write(v.openLastFile);
    app.SetPresetFolder(v.presetFolder);
    kTrackPlayback.Write(v.trackPlayback);
    kViewPlaylist.Write(v.openTuneLibrary);
}

// The controls are read once, so the values checked are exactly the values written. A refusal
// returns false before anything is stored, and the page keeps its entries and its modified mark.
bool CPreferences::OnApply()
{
    const GeneralPrefsValues values = FromControls();
    const Refusal refusal = Validate(values);
    if (!refusal.IsEmpty()) {
        ShowMessage(refusal.text, Msg::Ok | Msg::IconError, refusal.caption);
        return false;
    }
    Apply(values, m_app);
    SetModified(false);
    return true;
}

GeneralPrefsValues CPreferences::FromControls() const
{
    GeneralPrefsValues v;
    // Spaces around the path are dropped before the checks, so an entry of spaces only becomes
    // empty and is refused as blank. The preset folder's length is likewise counted after
    // trimming.
    v.tempFolder = m_tempFolder->text().trimmed();
    v.presetFolder = m_presetFolder->text().trimmed();
    v.fastEdit = m_fastEdit->isChecked();
    v.askSaveSession = m_askSaveSession->isChecked();
    v.statusProgress = m_statusProgress->isChecked();
    v.openLastFile = m_openLastFile->isChecked();
    v.openTuneLibrary = m_openTuneLibrary->isChecked();
    v.alternateFft = m_alternateFft->isChecked();
    v.loopPreview = m_loopPreview->isChecked();
    v.autoSaveDefault = m_autoSaveDefault->isChecked();
    v.trackPlayback = m_trackPlayback->isChecked();
    v.undoLevels = m_undoLevels->value();
    v.nudge = m_nudge->value();
    v.reactionTime = m_reactionTime->value();
    // checkedId is -1 when no button is checked, so that case falls to 0, the first choice, here
    // and in the two lines below.
    v.playFromCursor = m_playButton->checkedId() == 1 ? 1 : 0;
    v.recallLastPreset = m_initialPreset->checkedId() == 1 ? 1 : 0;
    v.vuScale = m_vuScale->checkedId() == 1 ? 1 : 0;
    return v;
}

// Used by the constructor before the signals are connected. Stored numbers outside a spin box's
// range are pulled to its bounds: stored undo levels of 100 show as 50, and the next successful
// OnApply writes 50 back.
void CPreferences::ToControls(const GeneralPrefsValues& v)
{
    m_tempFolder->setText(v.tempFolder);
    m_presetFolder->setText(v.presetFolder);
    m_fastEdit->setChecked(v.fastEdit);
    m_askSaveSession->setChecked(v.askSaveSession);
    m_statusProgress->setChecked(v.statusProgress);
    m_openLastFile->setChecked(v.openLastFile);
    m_openTuneLibrary->setChecked(v.openTuneLibrary);
    m_alternateFft->setChecked(v.alternateFft);
    m_loopPreview->setChecked(v.loopPreview);
    m_autoSaveDefault->setChecked(v.autoSaveDefault);
    m_trackPlayback->setChecked(v.trackPlayback);
    m_undoLevels->setValue(v.undoLevels);
    m_nudge->setValue(v.nudge);
    m_reactionTime->setValue(v.reactionTime);
    // Any nonzero value selects the second button, so an odd stored number still gives a valid
    // index for each of the three groups.
    CheckRadioIndex(m_playButton, v.playFromCursor ? 1 : 0);
    CheckRadioIndex(m_initialPreset, v.recallLastPreset ? 1 : 0);
    CheckRadioIndex(m_vuScale, v.vuScale ? 1 : 0);
}

// Serves both folder fields; the caller passes the edit to fill and the string id of the dialog's
// title.
void CPreferences::BrowseFolder(QLineEdit* edit, int titleId)
{
    // The dialog starts in the folder typed so far if it exists, otherwise in the home folder; an
    // empty field also leads there.
    const QString start = QFileInfo(edit->text()).isDir() ? edit->text() : QDir::homePath();
    const QString chosen = QFileDialog::getExistingDirectory(this, LoadStringId(titleId), start);
    // The dialog returns an empty string when cancelled; the field and the modified mark then stay
    // as they are.
    if (chosen.isEmpty()) return;
    // cleanPath removes redundant parts: "/data/old/../waves" becomes "/data/waves".
    edit->setText(QDir::cleanPath(chosen));
    SetModified();
}
