// engine/codecs/AiffFile.h — the AIFF reader and writer: big-endian, uncompressed, signed samples
// of 8, 16 or 24 bits, the rate as an 80-bit IEEE extended number. Samples cross this interface as
// the program's own (signed 24-bit values in 32-bit words), interleaved frame by frame.
//
// The reader trusts nothing in the file: every count and size is checked against the file's
// length, and the sound data ends at the file's end when its chunk claims more. Chunks are
// padded to even length (an odd chunk is followed by one pad byte). Markers and instrument
// chunks are passed over (either may come without the other).
#pragma once
#include <QString>

#include <cstdint>
#include <cstdio>

constexpr int kAiffSigned = 1;  // the only sample encoding AIFF holds
constexpr int kAiffMaxChannels = 16;
constexpr int kAiffHeaderBytes = 54;  // what the writer puts before the first sample

// The state of one AIFF file being read or written. The caller opens and closes the file and
// fills name, file and seekable.
struct SOUNDSTREAM {
    int32_t rate = 0;  // samples per second (the COMM rate truncated)
    int32_t size = 0;  // bytes per sample: 1, 2 or 3
    int32_t channels = 0;
    int32_t encoding = 0;   // kAiffSigned once read or written
    bool seekable = false;  // the file can be sought (regular files)
    bool swap = false;      // 16-bit values are byte-swapped between file and host
    QString name;
    std::FILE* file = nullptr;  // "rb" to read, "w+b" to write
    uint32_t remaining = 0;     // reading: samples left in the sound data; writing: written
    bool failed = false;        // writing: a write failed
};

// Parses the header and leaves the file at the first sample. 0, or -1 on any fault.
int AiffReadHeader(SOUNDSTREAM& stream);
// Reads min(count, remaining) samples (one channel's value each); the number delivered.
int AiffReadSamples(SOUNDSTREAM& stream, int32_t* samples, int count);
// A file that cannot seek: reads and drops the chunks after the sound data. 0.
int AiffEndRead(SOUNDSTREAM& stream);

// Writes a provisional header (size 1, 2 or 3; channels 1..kAiffMaxChannels). 1, or 0 when the
// format is refused or the write fails (nothing more should be written then).
int AiffBeginWrite(SOUNDSTREAM& stream);
// Appends samples. 1, or 0 when the write fails or the file would pass the 4 GB AIFF limit.
int AiffWriteSamples(SOUNDSTREAM& stream, const int32_t* samples, int count);
// Pads odd sound data and rewrites the header with the real counts. 0; -1 when the file
// cannot be rewound or written (or an earlier write failed); 1 when it cannot seek.
int AiffEndWrite(SOUNDSTREAM& stream);

// The ten bytes of an 80-bit extended number. Reading gives -1.0 when they are not there.
bool WriteExtended(SOUNDSTREAM& stream, double value);
double ReadExtended(SOUNDSTREAM& stream);
// The same on memory (10 bytes).
void PackExtended(double value, uint8_t bytes[10]);
double UnpackExtended(const uint8_t bytes[10]);
