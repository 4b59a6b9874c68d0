// dialogs/batch/BatchOperations.h — the batch editor's fixed tables beside its list of operations
// (BatchOperationTypes, filters/framework/FilterTypeTables.h): what kind each operation is, the MP3
// bit rates of the wave-to-MP3 conversion, the output formats of the sample-rate change, and the
// entries the preset combo shows for the operations that have no presets of their own.
#pragma once
#include "filters/framework/FilterTypeTables.h"
#include "filters/framework/FilterTypes.h"

#include <QString>
#include <QStringList>

#include <span>

// What the editor does with an operation, by its type id (FilterType::k*).
enum class BatchKind {
    kFilter,       // every type not listed below: runs through the filter's own window
    kMultiFilter,  // kMultiFilter
    kNormalise,    // kNormalise
    kConversion,   // kConvertMp3ToWave, kConvertWaveToMp3, kConvertAiffToWave, kConvertWaveToAiff
    kConcatenate,  // kConcatenate
    kResample,     // kChangeFormat
    kAutoLevel,    // kAutoLevel
};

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
