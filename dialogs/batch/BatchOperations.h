// dialogs/batch/BatchOperations.h — the batch editor's fixed tables: the 46 operations in display
// order (type id, icon, name) and what kind each is, the MP3 bit rates of the wave-to-MP3
// conversion, the output formats of the sample-rate change, and the entries the preset combo
// shows for the operations that have no presets of their own.
#pragma once
#include <QString>
#include <QStringList>

#include <span>

struct FILTERTYPEINFO {
    int type;          // filter type id
    int icon;          // icon resource id
    const char* name;  // shown in the operation list
};

enum class BatchKind {
    kFilter,       // every type not listed below: runs through the filter's own window
    kMultiFilter,  // 28
    kNormalise,    // 32
    kConversion,   // 38 MP3->wave, 39 wave->MP3, 40 AIFF->wave, 41 wave->AIFF
    kConcatenate,  // 42
    kResample,     // 48
    kAutoLevel,    // 52
};

constexpr int kBatchOperationCount = 46;
constexpr int kBatchMultiFilter = 28, kBatchNormalise = 32, kBatchMp3ToWave = 38,
              kBatchWaveToMp3 = 39, kBatchAiffToWave = 40, kBatchWaveToAiff = 41,
              kBatchConcatenate = 42, kBatchPlugins = 45, kBatchResample = 48, kBatchAutoLevel = 52,
              kBatchForensics = 58;

std::span<const FILTERTYPEINFO> BatchOperations();
BatchKind BatchKindOf(int type);
// Operations whose settings window is none (string 228 on a double click).
bool BatchHasNoSettings(int type);

// kbit/s, 0 = the encoder's default; entry 9 (128) is preselected.
std::span<const int> BatchMp3BitRates();
constexpr int kBatchDefaultBitRateEntry = 9;

struct BatchOutputFormat {
    int bits, rate, dither;  // dither: 0 none, 1 flat, 2 triangular, 3 shaped
};
std::span<const BatchOutputFormat> BatchOutputFormats();
constexpr int kBatchDefaultFormatEntry = 8;  // 16 bits, 44100 Hz, no dither

// The combo entries of the bit-rate and output-format operations ("Use Default", "128kBps",
// "16bits, 44kHz, No Dither"), in table order.
QStringList BatchBitRateEntries();
QStringList BatchFormatEntries();
