// shell/WavorCommandIds.h — command ids of the commands the main frame and the application
// handle (the document's and the view's own ids are in document/DocumentCommandIds.h). Their
// texts, prompts and keys are rows of the program's command table (WavorCommandTexts.h).
#pragma once
#include "document/DocumentCommandIds.h"

namespace AppCmd {

// clang-format off
// Application commands.
inline constexpr unsigned kFileNew            = 57600;
// The numeric ids in this header are distinct, and a new one must be too, also against
// DocumentCommandIds.h: the command table holds one row per id, and two equal constants in one
// switch do not compile.
inline constexpr unsigned kFileOpen           = 57601;  // "&Open Source...\tCtrl+O"
inline constexpr unsigned kPageSetup          = 57605;
inline constexpr unsigned kPrintSetup         = 57606;
inline constexpr unsigned kDeleteFiles        = 32784;
inline constexpr unsigned kPreferences        = 32771;
inline constexpr unsigned kMakeWaves          = 32821;
inline constexpr unsigned kManagePresets      = 32949;
inline constexpr unsigned kCloseAll           = 32943;
// Two separate ids serve the tip of the day, 169 and 32871. Code that handles, enables or relabels
// the command by id has to name both.
inline constexpr unsigned kTipOfTheDay        = 169;
inline constexpr unsigned kTipOfTheDay2       = 32871;
inline constexpr unsigned kAbout              = 57664;
inline constexpr unsigned kExit               = 57665;
// Not every application command sits in the high number blocks; this one is 108, so a lower bound
// on the id is no test for a command.
inline constexpr unsigned kRecordFile         = 108;
inline constexpr unsigned kBurnCd             = 33068;
inline constexpr unsigned kBurnDataDisc       = 33175;
inline constexpr unsigned kDiscussionGroup    = 32970;
inline constexpr unsigned kWebHomepage        = 32972;
// The three ids from here to kHelpRestoring run on from 32823 to 32825, but kHelpDemo is 32930. A
// range over the help commands would take in kReverb (32869) and other filters.
inline constexpr unsigned kHelpContents       = 32823;
inline constexpr unsigned kHelpSearch         = 32824;
inline constexpr unsigned kHelpRestoring      = 32825;
inline constexpr unsigned kHelpDemo           = 32930;
// One below kManagePresets (32949), though declared apart from it; the order of the lines says
// nothing about the order of the values.
inline constexpr unsigned kImportPresets      = 32948;
// The desktop's help commands: index, using help, context help, help (F1), default help.
inline constexpr unsigned kHelpIndex          = 57666;
inline constexpr unsigned kHelpUsing          = 57668;
inline constexpr unsigned kContextHelp        = 57669;
inline constexpr unsigned kHelp               = 57670;
inline constexpr unsigned kDefaultHelp        = 57671;

// Main frame commands.
inline constexpr unsigned kFileToolbar        = 59392;
inline constexpr unsigned kFilterToolbar      = 32870;
inline constexpr unsigned kEffectsToolbar     = 33127;
inline constexpr unsigned kPlayToolbar        = 32874;
inline constexpr unsigned kChannelToolbar     = 32957;
inline constexpr unsigned kForensicsToolbar   = 32964;
inline constexpr unsigned kMeterBar           = 33055;
inline constexpr unsigned kStatusBar          = 59393;
inline constexpr unsigned kMeterReset         = 1929;
inline constexpr unsigned kStatusCancel       = 17235;
// Declared as both, left, right, but numbered 32947, 32945, 32946. An index worked out as id minus
// kBothChannels would be 0, -2, -1, so map the three by name.
inline constexpr unsigned kBothChannels       = 32947;
inline constexpr unsigned kLeftChannel        = 32945;
inline constexpr unsigned kRightChannel       = 32946;
inline constexpr unsigned kScrubFile          = 33165;
inline constexpr unsigned kDeleteTempFiles    = 32996;
// Opening the library and toggling it are separate commands with unrelated values, so a handler
// for one does not receive the other.
inline constexpr unsigned kOpenTuneLibrary    = 32856;
inline constexpr unsigned kTuneLibraryToggle  = 33134;
inline constexpr unsigned kSplitCombine       = 32966;
inline constexpr unsigned kTimerRecord        = 32967;
// Stands among the frame's commands although its value falls between those of the filters
// kParagraphicEq (32873) and kChannelBlender (32894). The group is a matter of who handles the
// command, not of its number.
inline constexpr unsigned kMultiFilter        = 32890;
inline constexpr unsigned kBatchEditor        = 1404;
inline constexpr unsigned kXYDisplay          = 32902;
inline constexpr unsigned kTimeDisplay        = 32906;
inline constexpr unsigned kVolumeControl      = 32933;
inline constexpr unsigned kSpectrum           = 32878;
inline constexpr unsigned kHistoryWindow      = 32958;
inline constexpr unsigned kDebugWindow        = 33070;
inline constexpr unsigned kRipCd              = 32984;
// The no-document menu's EZ Forensics item, which no handler serves.
inline constexpr unsigned kEzForensicsNoDoc   = 33160;
// Transport commands of the record window (when no document takes them) and the play bar; the
// audio document handles them too, so the ids are the document's.
inline constexpr unsigned kFastForward        = DocCmd::kFastForward;
// Taken from DocCmd instead of repeated as a number, so that a change there reaches the record
// window and the play bar as well. A literal here could drift apart, and the document would then
// no longer recognise the command.
inline constexpr unsigned kSkipBack           = DocCmd::kSkipBack;
inline constexpr unsigned kStopFile           = DocCmd::kStopFile;
inline constexpr unsigned kPlayStopKey        = DocCmd::kPlayStopKey;
inline constexpr unsigned kPauseKey           = DocCmd::kPauseKey;
inline constexpr unsigned kStopTransport      = DocCmd::kStopTransport;

// The Filter, Effects and Forensics commands: each opens its filter's dialog (FilterCommands.h).
inline constexpr unsigned kFileConversions    = 32794;
inline constexpr unsigned kAveraging          = 32993;
inline constexpr unsigned kMedian             = 32778;
inline constexpr unsigned kContinuousNoise    = 32987;
inline constexpr unsigned kBandPass           = 32777;
inline constexpr unsigned kHighPass           = 32989;
inline constexpr unsigned kNotch              = 32817;
inline constexpr unsigned kExpertImpulseNoise = 32773;
inline constexpr unsigned kDynamicNoise       = 32799;
inline constexpr unsigned kLowPass            = 32775;
// The three graphic equalisers are 32822, 32975 and 32985 for 10, 20 and 30 bands; the band count
// cannot be worked out from the id.
inline constexpr unsigned kGraphicEq10        = 32822;
inline constexpr unsigned kChangeSpeed        = 32853;
inline constexpr unsigned kHarmonicReject     = 32868;
inline constexpr unsigned kReverb             = 32869;
inline constexpr unsigned kValveAmplifier     = 32855;
inline constexpr unsigned kDynamicsProcessor  = 32872;
inline constexpr unsigned kParagraphicEq      = 32873;
inline constexpr unsigned kChannelBlender     = 32894;
inline constexpr unsigned kAdaptiveFilter     = 32900;
inline constexpr unsigned kBrickWallFilter    = 32901;
inline constexpr unsigned kPunchAndCrunch     = 32907;
inline constexpr unsigned kPolynomialFilter   = 32934;
inline constexpr unsigned kStretchAndSquish   = 32938;
inline constexpr unsigned kSpectralFilter     = 32941;
inline constexpr unsigned kDeClipper          = 32962;
inline constexpr unsigned kEzImpulseNoise     = 32968;
inline constexpr unsigned kFilterSweeper      = 32969;
inline constexpr unsigned kPlugInFilters      = 32973;
inline constexpr unsigned kGraphicEq20        = 32975;
inline constexpr unsigned kSpeechSeparation   = 32977;
inline constexpr unsigned kEzClean            = 32981;
inline constexpr unsigned kGraphicEq30        = 32985;
inline constexpr unsigned kEcho               = 33000;
inline constexpr unsigned kNarrowCrackle      = 33060;
inline constexpr unsigned kEzEnhancer         = 33063;
inline constexpr unsigned kPhonoPreamp        = 33077;
// One below kEzForensicsNoDoc (33160), the menu item without a handler. Mixing up the two
// neighbours gives a command that does nothing.
inline constexpr unsigned kEzForensics        = 33159;
// clang-format on

}  // namespace AppCmd
