// filters/framework/FilterTypes.h — the filter type ids by name. The ids are stored in presets,
// chains, batch files and settings, so each keeps its number; code names them through these
// constants, and the factory table, the window table, the menu's filter commands and the batch and
// multi-filter lists are all keyed by them. FilterWindowTitle gives the title of each type's
// window.
#pragma once

namespace FilterType {

// The id a filter object reports when its constructor gives it none: the pitch and mark-silence
// filters run under their windows' ids (kChangeSpeed, kMarkSilence) but report this one.
inline constexpr int kUnset = 0;
inline constexpr int kFileConversion = 0;
inline constexpr int kAveraging = 2;
// Answered without a filter, nothing done; a run under this id is still taken to change the
// length of its range, as the change of speed and the stretch do.
inline constexpr int kIgnored3 = 3;
inline constexpr int kIgnored5 = 5;  // answered without a filter, nothing done
inline constexpr int kMedian = 6;
// The median filter's set-up: the simple-filter window at its median page.
inline constexpr int kMedianSetup = 7;
inline constexpr int kContinuousNoise = 8;
// The averaged spectrum of a range (the noise print's capture): an analysis run, no output and
// no window.
inline constexpr int kAveragedSpectrum = 9;
inline constexpr int kBandPass = 11;
inline constexpr int kHighPass = 12;
inline constexpr int kNotch = 13;
inline constexpr int kExpertImpulse = 15;
inline constexpr int kIgnored16 = 16;  // answered without a filter, nothing done
inline constexpr int kDynamicNoise = 18;
inline constexpr int kLowPass = 19;
inline constexpr int kGraphicEq10 = 20;
inline constexpr int kChangeSpeed = 21;
inline constexpr int kHarmonicReject = 22;
inline constexpr int kReverb = 23;
inline constexpr int kValveAmplifier = 24;
inline constexpr int kDynamics = 25;
inline constexpr int kParagraphicEq = 26;
// Finding silent passages (its own window, not a filter window): an analysis run, no output.
inline constexpr int kMarkSilence = 27;
// A run of the multi-filter chain (the batch editor's operation, and the chain window's run,
// which the block loop hands to the chain itself).
inline constexpr int kMultiFilter = 28;
inline constexpr int kChannelBlender = 29;
inline constexpr int kAdaptive = 30;
inline constexpr int kBrickWall = 31;
inline constexpr int kNormalise = 32;  // normalising, which the document does itself
inline constexpr int kPunchAndCrunch = 33;
inline constexpr int kPolynomial = 34;
inline constexpr int kStretchAndSquish = 35;
inline constexpr int kSpectral = 36;
inline constexpr int kDeClipper = 37;
inline constexpr int kEzImpulse = 43;
inline constexpr int kSweeper = 44;
inline constexpr int kPlugIns = 45;
inline constexpr int kGraphicEq20 = 46;
inline constexpr int kSpectralSubtraction = 47;
inline constexpr int kEzClean = 49;
inline constexpr int kAutoHum = 50;  // the automatic hum filter (no window)
inline constexpr int kGraphicEq30 = 51;
inline constexpr int kEcho = 53;
inline constexpr int kNarrowCrackle = 54;
inline constexpr int kEzEnhancer = 55;
inline constexpr int kPhonoPreamp = 57;
inline constexpr int kEzForensics = 58;
// Operations of the batch editor alone, performed without a filter.
inline constexpr int kConvertMp3ToWave = 38;
inline constexpr int kConvertWaveToMp3 = 39;
inline constexpr int kConvertAiffToWave = 40;
inline constexpr int kConvertWaveToAiff = 41;
inline constexpr int kConcatenate = 42;
inline constexpr int kChangeFormat = 48;
inline constexpr int kAutoLevel = 52;

}  // namespace FilterType

// The title of the window a filter type opens in, or null for a type without a filter window.
const char* FilterWindowTitle(int type);
