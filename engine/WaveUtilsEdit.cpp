// engine/WaveUtilsEdit.cpp — range edits on wave files: delete, copy, insert, reverse, mix and
// fade. Every file that changes is rebuilt through a WaveEditWork copy, so an edit either
// finishes or leaves its files untouched. Raw copies move bytes unchanged; mixes and fades
// work on the buffer's 24-bit samples.
#include "WaveUtils.h"

#include "ShellServices.h"
#include "WaveBuffer.h"
#include "WaveEditWork.h"
#include "platform/messages/MessageBox.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int kBufferLength = 4096;
constexpr int kPieceBytes = 4096;
constexpr int kPieceSamples = 4096;
constexpr int kCannotReadWaveString = 123;
constexpr int kFormatsDifferString = 299;
constexpr int kCannotSeekString = 32923;

void Warn(int stringId)
{
    ShowMessageId(stringId, Msg::Ok | Msg::IconWarning);
}

bool SameFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b)
{
    return a.wFormatTag == b.wFormatTag && a.wBitsPerSample == b.wBitsPerSample &&
           a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec;
}

QString CleanPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Opens a source for reading unless it is open already; reports a failure.
bool EnsureOpen(CWaveBuffer& source)
{
    if (source.IsFileOpen()) return true;
    if (source.Reopen(true) == kWaveOk) return true;
    CWaveUtils().ReportError(kWaveErrRead, source.GetFileName());
    return false;
}

// An existing destination must hold the source's format: its samples are written raw.
bool DestinationMatches(const QString& destination, const WAVEFORMATEX& format)
{
    if (!QFileInfo::exists(destination)) return true;
    CWaveBuffer probe(kBufferLength, kBufferLength);
    const bool same = probe.OpenForRead(destination, true) == kWaveOk &&
                      SameFormat(probe.GetWaveFormat(), format);
    probe.Close();
    if (!same) Warn(kFormatsDifferString);
    return same;
}

// Opens a work copy for writing in place with the source's format.
bool OpenWork(CWaveBuffer& work, const QString& path, const QString& shownName,
              WAVEFORMATEX format)
{
    const int result = work.OpenForWrite(path, format, kWriteOverwrite | kWriteUnbuffered);
    if (result == kWaveOk) return true;
    if (result == kWaveErrFormat) Warn(kFormatsDifferString);
    else CWaveUtils().ReportError(kWaveErrWrite, shownName);
    return false;
}

// Closes the chunks of a written file; the sizes are rewritten when the data grew to `end`.
bool FinishWork(CWaveBuffer& work, uint32_t oldLength, uint32_t end, const QString& shownName)
{
    bool ok;
    if (end > oldLength) ok = work.Seek(end, 0) >= 0 && work.CloseChunks(riff::kDirty) == kWaveOk;
    else ok = work.CloseChunks(0) == kWaveOk;
    work.Close();
    if (!ok) CWaveUtils().ReportError(kWaveErrWrite, shownName);
    return ok;
}

// Copies `count` raw bytes from the source's position to the work file's position.
bool CopyBytes(CWaveBuffer& source, CWaveBuffer& work, uint32_t count, const QString& shownName)
{
    std::vector<char> piece(kPieceBytes);
    while (count > 0) {
        const int want = int(std::min<uint32_t>(count, kPieceBytes));
        if (source.ReadRaw(piece.data(), want) != want) {
            CWaveUtils().ReportError(kWaveErrRead, source.GetFileName());
            return false;
        }
        if (work.WriteRaw(piece.data(), want) != want) {
            CWaveUtils().ReportError(kWaveErrWrite, shownName);
            return false;
        }
        count -= uint32_t(want);
    }
    return true;
}

// The source range [start, end) aligned, end 0 meaning the data end, clamped to the data.
void SourceRange(const CWaveBuffer& source, uint32_t& start, uint32_t& end)
{
    const uint32_t length = source.GetDataLength();
    if (end == 0 || end > length) end = length;
    start = std::min(start, end);
    source.AlignToBlock(start, &end);
}

// Copies the source range into the file at `path` (written directly, no work copy of its own)
// from destStart; shownName names the user's file in messages.
bool CopyInto(CWaveBuffer& source, const QString& path, const QString& shownName,
              uint32_t sourceStart, uint32_t sourceEnd, uint32_t destStart, uint32_t destEnd)
{
    SourceRange(source, sourceStart, sourceEnd);
    CWaveBuffer work(kBufferLength, kBufferLength);
    if (!OpenWork(work, path, shownName, source.GetWaveFormat())) return false;
    const uint32_t oldLength = work.GetDataLength();
    const uint32_t length = sourceEnd - sourceStart;
    if (destEnd == 0) destEnd = destStart + length;
    work.AlignToBlock(destStart, &destEnd);
    const uint32_t count = std::min(length, destEnd - std::min(destStart, destEnd));
    if (destStart > oldLength || source.Seek(sourceStart, 0) < 0 || work.Seek(destStart, 0) < 0) {
        work.Close();
        Warn(kCannotSeekString);
        return false;
    }
    if (!CopyBytes(source, work, count, shownName)) {
        work.Close();
        return false;
    }
    return FinishWork(work, oldLength, destStart + count, shownName);
}

// Runs `apply` over pieces (reads and writes answer in bytes) of samples of the work file from `workStart`, reading the same
// samples from `reader` at `readerStart` (the work file itself when reader is null), and writes
// each result back at its place. apply gets the samples and their index from the range start.
using PieceFunction = std::function<void(int32_t* samples, const int32_t* other, int count,
                                         uint32_t firstIndex)>;
bool ProcessPieces(CWaveBuffer& work, CWaveBuffer* other, uint32_t workStart,
                   uint32_t otherStart, uint32_t samples, const QString& shownName,
                   const PieceFunction& apply)
{
    const int bytesPerSample = work.GetBytesPerSample();
    std::vector<int32_t> mine(kPieceSamples), theirs(kPieceSamples);
    for (uint32_t done = 0; done < samples;) {
        const int count = int(std::min<uint32_t>(kPieceSamples, samples - done));
        const int64_t at = int64_t(workStart) + int64_t(done) * bytesPerSample;
        std::fill(mine.begin(), mine.begin() + count, 0);
        // Samples past the work file's data end read as silence.
        if (work.Seek(at, 0) < 0) {
            CWaveUtils().ReportError(kWaveErrSeek, shownName);
            return false;
        }
        work.ReadSamplesTo(mine.data(), count);
        if (other) {
            const int64_t from = int64_t(otherStart) + int64_t(done) * other->GetBytesPerSample();
            if (other->Seek(from, 0) < 0 || other->ReadSamplesTo(theirs.data(), count) !=
                                                 count * other->GetBytesPerSample()) {
                CWaveUtils().ReportError(kWaveErrRead, other->GetFileName());
                return false;
            }
        }
        apply(mine.data(), theirs.data(), count, done);
        if (work.Seek(at, 0) < 0 || work.WriteSamples(mine.data(), count) != count * bytesPerSample) {
            CWaveUtils().ReportError(kWaveErrWrite, shownName);
            return false;
        }
        done += uint32_t(count);
    }
    return true;
}

// Whether a stereo sample at `index` (even left, odd right) stays as it is under the
// left-only / right-only switches. Mono files ignore the switches.
bool ChannelKept(int channels, uint32_t index)
{
    if (channels != 2) return false;
    return (index % 2 == 0) ? g_bRightOnly : g_bLeftOnly;
}

double FadeGain(int curve, double g0, double g1, double t)
{
    switch (curve) {
    case 0: return 0.0;
    case 1: return g0 + (g1 - g0) * t;
    case 2: return g0 + std::exp(10.0 * t) * (g1 - g0) / std::exp(10.0);
    case 3: return g1 + std::exp(10.0 * (1.0 - t)) * (g0 - g1) / std::exp(10.0);
    default: return 1.0;
    }
}

}  // namespace

int CWaveUtils::DeleteRange(const QString& fileName, uint32_t start, uint32_t end) const
{
    if (end < start) return 0;
    WaveEditWork work(fileName);
    if (!work.Prepare()) return 0;
    CWaveBuffer buffer(kBufferLength, kBufferLength);
    buffer.SetFileName(work.Path());
    if (!buffer.CutRange(start, end)) return 0;
    return work.Commit() ? 1 : 0;
}

int CWaveUtils::CopyBufferRangeToFile(CWaveBuffer& source, const QString& destination,
                                      uint32_t sourceStart, uint32_t sourceEnd,
                                      uint32_t destStart, uint32_t destEnd) const
{
    if (!EnsureOpen(source)) return 0;
    if (!DestinationMatches(destination, source.GetWaveFormat())) return 0;
    WaveEditWork work(destination);
    if (!work.Prepare()) return 0;
    if (!CopyInto(source, work.Path(), destination, sourceStart, sourceEnd, destStart, destEnd))
        return 0;
    source.Close();
    return work.Commit() ? 1 : 0;
}

int CWaveUtils::CopyRangeToFile(const QString& source, const QString& destination,
                                uint32_t sourceStart, uint32_t sourceEnd, uint32_t destStart,
                                uint32_t destEnd) const
{
    CWaveBuffer buffer(kBufferLength, kBufferLength);
    if (buffer.OpenForRead(source, true) != kWaveOk) {
        Warn(kCannotReadWaveString);
        return 0;
    }
    const int result =
        CopyBufferRangeToFile(buffer, destination, sourceStart, sourceEnd, destStart, destEnd);
    buffer.Close();
    return result;
}

int CWaveUtils::InsertFileAt(const QString& target, uint32_t position, const QString& insert) const
{
    CWaveBuffer original(kBufferLength, kBufferLength), inserted(kBufferLength, kBufferLength);
    if (original.OpenForRead(target, true) != kWaveOk ||
        inserted.OpenForRead(insert, true) != kWaveOk) {
        Warn(kCannotReadWaveString);
        return 0;
    }
    if (!SameFormat(original.GetWaveFormat(), inserted.GetWaveFormat())) {
        Warn(kFormatsDifferString);
        return 0;
    }
    const uint32_t length = original.GetDataLength();
    position = std::min(position, length);
    original.AlignToBlock(position, nullptr);
    const uint32_t insertLength = inserted.GetDataLength() -
                                  inserted.GetDataLength() % uint32_t(inserted.GetBlockAlign());
    WaveEditWork work(target);
    if (!work.Prepare(&original)) return 0;
    // The untouched original supplies the tail, so the work copy needs no temp file.
    const bool done =
        (position == length ||
         CopyInto(original, work.Path(), target, position, length, position + insertLength, 0)) &&
        (insertLength == 0 ||
         CopyInto(inserted, work.Path(), target, 0, insertLength, position, 0));
    original.Close();
    inserted.Close();
    return done && work.Commit() ? 1 : 0;
}

bool CWaveUtils::ReverseToFile(CWaveBuffer& source, const QString& destination, uint32_t start,
                               uint32_t end, uint32_t destPosition) const
{
    if (!EnsureOpen(source)) return false;
    // Reversing reads the source while the destination is written: never the same file.
    if (CleanPath(source.GetFileName()) == CleanPath(destination)) {
        ReportError(kWaveErrSharingViolation, destination);
        return false;
    }
    if (!DestinationMatches(destination, source.GetWaveFormat())) return false;
    SourceRange(source, start, end);
    source.AlignToBlock(destPosition, nullptr);
    WaveEditWork work(destination);
    if (!work.Prepare()) return false;
    CWaveBuffer out(kBufferLength, kBufferLength);
    if (!OpenWork(out, work.Path(), destination, source.GetWaveFormat())) return false;
    const uint32_t oldLength = out.GetDataLength();
    if (destPosition > oldLength || out.Seek(destPosition, 0) < 0) {
        out.Close();
        Warn(kCannotSeekString);
        return false;
    }
    const uint32_t align = uint32_t(source.GetBlockAlign());
    const uint32_t step = kPieceBytes - kPieceBytes % align;
    std::vector<uint8_t> piece(step);
    for (uint32_t at = end; at > start;) {
        const uint32_t count = std::min(step, at - start);
        at -= count;
        if (source.Seek(at, 0) < 0 || source.ReadRaw(piece.data(), int(count)) != int(count)) {
            out.Close();
            ReportError(kWaveErrRead, source.GetFileName());
            return false;
        }
        source.ReverseFrames(piece.data(), int(count));
        if (out.WriteRaw(piece.data(), int(count)) != int(count)) {
            out.Close();
            ReportError(kWaveErrWrite, destination);
            return false;
        }
    }
    return FinishWork(out, oldLength, destPosition + (end - start), destination) &&
           work.Commit();
}

int CWaveUtils::MixIntoFile(const QString& source, const QString& destination,
                            uint32_t sourceStart, uint32_t sourceEnd, uint32_t destStart,
                            uint32_t destEnd, int sourceGain, int destGain) const
{
    CWaveBuffer input(kBufferLength, kBufferLength);
    if (input.OpenForRead(source, true) != kWaveOk) return 0;
    if (!DestinationMatches(destination, input.GetWaveFormat())) return 0;
    SourceRange(input, sourceStart, sourceEnd);
    WaveEditWork work(destination);
    if (!work.Prepare()) return 0;
    CWaveBuffer out(kBufferLength, kBufferLength);
    if (!OpenWork(out, work.Path(), destination, input.GetWaveFormat())) return 0;
    const uint32_t oldLength = out.GetDataLength();
    const uint32_t bytesPerSample = uint32_t(out.GetBytesPerSample());
    uint32_t samples = (sourceEnd - sourceStart) / bytesPerSample;
    if (destEnd == 0) destEnd = destStart + samples * bytesPerSample;
    out.AlignToBlock(destStart, &destEnd);
    samples = std::min(samples, (destEnd - std::min(destStart, destEnd)) / bytesPerSample);
    if (destStart > oldLength) {
        out.Close();
        Warn(kCannotSeekString);
        return 0;
    }
    const int channels = out.GetChannels();
    const bool mixed = ProcessPieces(
        out, &input, destStart, sourceStart, samples, destination,
        [&](int32_t* d, const int32_t* s, int count, uint32_t first) {
            for (int i = 0; i < count; ++i) {
                if (ChannelKept(channels, first + uint32_t(i))) continue;
                const int64_t sum = int64_t(d[i]) * destGain + int64_t(s[i]) * sourceGain;
                d[i] = int32_t(std::clamp<int64_t>(sum / 100, kSampleMin, kSampleMax));
            }
        });
    input.Close();
    if (!mixed) {
        out.Close();
        return 0;
    }
    return FinishWork(out, oldLength, destStart + samples * bytesPerSample, destination) &&
                   work.Commit()
               ? 1
               : 0;
}

bool CWaveUtils::ApplyFade(CWaveBuffer& source, const QString& destination, uint32_t start,
                           uint32_t end, double startGain, double endGain, int curve) const
{
    g_bAbort = 0;
    if (end < start) return false;
    if (!EnsureOpen(source)) return false;
    if (source.GetDataLength() < end) {
        ShowMessage(QStringLiteral("Array size does not match file size"),
                    Msg::Ok | Msg::IconWarning);
        return false;
    }
    source.AlignToBlock(start, &end);
    const bool inPlace = destination.isEmpty();
    const QString target = inPlace ? source.GetFileName() : destination;
    if (!inPlace && !DestinationMatches(destination, source.GetWaveFormat())) return false;
    const WAVEFORMATEX format = source.GetWaveFormat();
    if (inPlace) source.Close();  // the work copy replaces the file at the end
    WaveEditWork work(target);
    if (!work.Prepare()) return false;
    CWaveBuffer out(kBufferLength, kBufferLength);
    if (!OpenWork(out, work.Path(), target, format)) return false;
    const uint32_t oldLength = out.GetDataLength();
    const uint32_t bytesPerSample = uint32_t(out.GetBytesPerSample());
    const uint32_t samples = (end - start) / bytesPerSample;
    const double range = double(end - start);
    const int channels = out.GetChannels();
    // In place the work copy holds the samples at their own positions; a destination receives
    // the faded range from its start.
    const uint32_t writeStart = inPlace ? start : 0;
    const auto fade = [&](int32_t* d, const int32_t* s, int count, uint32_t first) {
        for (int i = 0; i < count; ++i) {
            const uint32_t index = first + uint32_t(i);
            const int32_t value = inPlace ? d[i] : s[i];
            if (ChannelKept(channels, index)) {
                d[i] = value;
                continue;
            }
            const double t = range > 0 ? double(index) * bytesPerSample / range : 0.0;
            const double product = std::trunc(double(value) * FadeGain(curve, startGain, endGain, t));
            d[i] = int32_t(std::clamp<double>(product, kSampleMin, kSampleMax));
        }
    };
    if (!inPlace && source.Seek(start, 0) < 0) {
        out.Close();
        ReportError(kWaveErrRead, source.GetFileName());
        return false;
    }
    const bool faded = ProcessPieces(out, inPlace ? nullptr : &source, writeStart, start, samples,
                                     target, fade);
    if (!faded) {
        out.Close();
        return false;
    }
    return FinishWork(out, oldLength, writeStart + samples * bytesPerSample, target) &&
           work.Commit();
}
