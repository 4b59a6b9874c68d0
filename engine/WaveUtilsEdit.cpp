// engine/WaveUtilsEdit.cpp — range edits on wave files: delete, copy, insert, reverse, mix,
// mix into a new file, crossfade and fade. Every file that changes is rebuilt through a
// WaveEditWork copy, so an edit either finishes or leaves its files untouched. Raw copies move
// bytes unchanged; mixes and fades work on the buffer's 24-bit samples and write back only the
// samples they change.
#include "WaveUtils.h"

#include "FadeCurve.h"
#include "InPlaceCut.h"
#include "PathHelpers.h"
#include "SampleBytes.h"
#include "SampleLimits.h"
#include "ShellServices.h"
#include "SystemInfo.h"
#include "WaveBuffer.h"
#include "WaveEditWork.h"
#include "WaveIO.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int kBufferLength = 4096;
constexpr int kPieceBytes = 4096;
constexpr int kPieceSamples = 4096;

void Warn(int stringId)
{
    ShowMessageId(stringId, Msg::Ok | Msg::IconWarning);
}

// Opens a source for reading unless it is open already; reports a failure.
bool EnsureOpen(CWaveBuffer& source)
{
    if (source.IsFileOpen()) return true;
    if (source.Reopen(true) == kWaveOk) return true;
    CWaveUtils().ReportError(kWaveErrRead, source.GetFileName());
    return false;
}

// An existing destination must hold the source's samples (whatever its header's form): they
// are written raw, and the destination keeps its own header.
bool DestinationMatches(const QString& destination, const WAVEFORMATEX& format)
{
    if (!QFileInfo::exists(destination)) return true;
    CWaveBuffer probe(kBufferLength, kBufferLength);
    const bool same = probe.OpenForRead(destination, true) == kWaveOk &&
                      SameSampleFormat(probe.GetWaveFormat(), format);
    probe.Close();
    if (!same) Warn(kStringFormatsDiffer);
    return same;
}

// Opens a work copy for writing in place with the source's format; a work file that starts
// out empty (the destination is new) is written anew.
bool OpenWork(CWaveBuffer& work, const QString& path, const QString& shownName, WAVEFORMATEX format)
{
    const int mode = QFileInfo(path).size() == 0 ? kWriteCreate : kWriteOverwrite;
    const int result = work.OpenForWrite(path, format, mode | kWriteUnbuffered);
    if (result == kWaveOk) return true;
    if (result == kWaveErrFormat)
        Warn(kStringFormatsDiffer);
    else
        CWaveUtils().ReportError(kWaveErrWrite, shownName);
    return false;
}

// Closes the chunks of a written file; the sizes are rewritten when the data grew to `end`.
bool FinishWork(CWaveBuffer& work, uint32_t oldLength, uint32_t end, const QString& shownName)
{
    bool ok;
    if (end > oldLength)
        ok = work.Seek(end, 0) >= 0 && work.CloseChunks(riff::kDirty) == kWaveOk;
    else
        ok = work.CloseChunks(0) == kWaveOk;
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

// Copies `count` raw bytes from the source's position `from` to the work file's position `to`,
// which may lie past the work file's data end (the data grows; the caller rewrites its size).
bool CopyAt(CWaveBuffer& source, uint32_t from, CWaveBuffer& work, uint32_t to, uint32_t count,
            const QString& shownName)
{
    if (count == 0) return true;
    if (source.Seek(from, 0) < 0 || work.Seek(to, 0) < 0) {
        Warn(kStringCannotSeek);
        return false;
    }
    return CopyBytes(source, work, count, shownName);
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
        Warn(kStringCannotSeek);
        return false;
    }
    if (!CopyBytes(source, work, count, shownName)) {
        work.Close();
        return false;
    }
    return FinishWork(work, oldLength, destStart + count, shownName);
}

// Whether a stereo sample at `index` (even left, odd right) stays as it is under the
// left-only / right-only switches. Mono files ignore the switches.
bool ChannelKept(int channels, uint32_t index)
{
    if (channels != 2) return false;
    return (index % 2 == 0) ? g_bRightOnly : g_bLeftOnly;
}

// Runs `apply` over pieces of samples of the work file from `workStart`, reading the same
// samples from `reader` at `readerStart` (the work file itself when reader is null), and writes
// each result back at its place. apply gets the samples and their index from the range start.
// With keepSwitched a stereo channel that the left-only / right-only switches keep keeps its
// exact bytes.
using PieceFunction =
    std::function<void(int32_t* samples, const int32_t* other, int count, uint32_t firstIndex)>;
bool ProcessPieces(CWaveBuffer& work, CWaveBuffer* other, uint32_t workStart, uint32_t otherStart,
                   uint32_t samples, const QString& shownName, const PieceFunction& apply,
                   bool keepSwitched)
{
    const int bytesPerSample = work.GetBytesPerSample();
    const int channels = work.GetChannels();
    std::vector<int32_t> mine(kPieceSamples), theirs(kPieceSamples);
    std::vector<uint8_t> raw(size_t(kPieceSamples) * size_t(bytesPerSample));
    for (uint32_t done = 0; done < samples;) {
        const int count = int(std::min<uint32_t>(kPieceSamples, samples - done));
        const int64_t at = int64_t(workStart) + int64_t(done) * bytesPerSample;
        std::fill(mine.begin(), mine.begin() + count, 0);
        if (work.Seek(at, 0) < 0) {
            CWaveUtils().ReportError(kWaveErrSeek, shownName);
            return false;
        }
        // Samples past the work file's data end read as silence.
        const int present =
            std::max(work.ReadRaw(raw.data(), count * bytesPerSample), 0) / bytesPerSample;
        RawToSamples(raw.data(), present * bytesPerSample, work.GetBitsPerSample(), mine.data(),
                     work.GetFormatTag());
        if (other) {
            const int64_t from = int64_t(otherStart) + int64_t(done) * other->GetBytesPerSample();
            if (other->Seek(from, 0) < 0 ||
                other->ReadSamplesTo(theirs.data(), count) != count * other->GetBytesPerSample()) {
                CWaveUtils().ReportError(kWaveErrRead, other->GetFileName());
                return false;
            }
        }
        apply(mine.data(), theirs.data(), count, done);
        EncodeChangedSamples(work, mine.data(), count, raw.data(), [&](int i) {
            return i >= present || !keepSwitched || !ChannelKept(channels, done + uint32_t(i));
        });
        if (work.Seek(at, 0) < 0 ||
            work.WriteRaw(raw.data(), count * bytesPerSample) != count * bytesPerSample) {
            CWaveUtils().ReportError(kWaveErrWrite, shownName);
            return false;
        }
        done += uint32_t(count);
    }
    return true;
}

}  // namespace

int CWaveUtils::DeleteRange(const QString& fileName, uint32_t start, uint32_t end) const
{
    if (end < start) return 0;
    WaveEditWork work(fileName);
    if (!work.Prepare()) return 0;
    CWaveBuffer buffer(kBufferLength, kBufferLength);
    buffer.SetFileName(work.Path());
    if (!CutWaveInPlace(buffer, start, end)) return 0;
    const auto align = uint32_t(std::max(buffer.GetBlockAlign(), 1));
    work.MoveCuePoints(FramesAfterCut(start / align, end / align));
    return work.Commit() ? 1 : 0;
}

int CWaveUtils::CopyBufferRangeToFile(CWaveBuffer& source, const QString& destination,
                                      uint32_t sourceStart, uint32_t sourceEnd, uint32_t destStart,
                                      uint32_t destEnd) const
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
        Warn(kStringCannotReadWave);
        return 0;
    }
    const int result =
        CopyBufferRangeToFile(buffer, destination, sourceStart, sourceEnd, destStart, destEnd);
    buffer.Close();
    return result;
}

int CWaveUtils::InsertFileAt(const QString& target, uint32_t position, const QString& insert,
                             const QByteArray* chunksAfterData) const
{
    CWaveBuffer original(kBufferLength, kBufferLength), inserted(kBufferLength, kBufferLength);
    if (original.OpenForRead(target, true) != kWaveOk ||
        inserted.OpenForRead(insert, true) != kWaveOk) {
        Warn(kStringCannotReadWave);
        return 0;
    }
    if (!SameSampleFormat(original.GetWaveFormat(), inserted.GetWaveFormat())) {
        Warn(kStringFormatsDiffer);
        return 0;
    }
    const uint32_t length = original.GetDataLength();
    position = std::min(position, length);
    original.AlignToBlock(position, nullptr);
    const uint32_t insertLength =
        inserted.GetDataLength() - inserted.GetDataLength() % uint32_t(inserted.GetBlockAlign());
    WaveEditWork work(target);
    if (!work.Prepare(&original)) return 0;
    CWaveBuffer out(kBufferLength, kBufferLength);
    WAVEFORMATEX format = original.GetWaveFormat();
    if (!OpenWork(out, work.Path(), target, format)) return 0;
    // The untouched original supplies the tail, so the work copy needs no temp file: the tail
    // moves past the old data end to make room (the work copy's data may grow; its chunks after
    // the data are put back by the commit), then the inserted data fills the room.
    const bool done =
        CopyAt(original, position, out, position + insertLength, length - position, target) &&
        CopyAt(inserted, 0, out, position, insertLength, target);
    const auto align = uint32_t(std::max(original.GetBlockAlign(), 1));
    original.Close();
    inserted.Close();
    if (!done) {
        out.Close();
        return 0;
    }
    if (chunksAfterData)
        work.RestoreChunksAfterData(*chunksAfterData);
    else
        work.MoveCuePoints(FramesAfterInsert(position / align, insertLength / align));
    return FinishWork(out, length, length + insertLength, target) && work.Commit() ? 1 : 0;
}

bool CWaveUtils::ReverseToFile(CWaveBuffer& source, const QString& destination, uint32_t start,
                               uint32_t end, uint32_t destPosition) const
{
    if (!EnsureOpen(source)) return false;
    // Reversing reads the source while the destination is written: never the same file.
    if (AbsoluteFilePath(source.GetFileName()) == AbsoluteFilePath(destination)) {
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
        Warn(kStringCannotSeek);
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
    return FinishWork(out, oldLength, destPosition + (end - start), destination) && work.Commit();
}

int CWaveUtils::MixIntoFile(const QString& source, const QString& destination, uint32_t sourceStart,
                            uint32_t sourceEnd, uint32_t destStart, uint32_t destEnd,
                            int sourceGain, int destGain) const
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
        Warn(kStringCannotSeek);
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
        },
        true);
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
                           uint32_t end, double startGain, double endGain, int curve,
                           double control1, double control2) const
{
    g_bAbort = 0;
    if (end < start) return false;
    if (!EnsureOpen(source)) return false;
    if (source.GetDataLength() < end) {
        ShowMessage(LoadStringId(kStringArraySizeMismatch), Msg::Ok | Msg::IconWarning);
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
            const double product = std::trunc(
                double(value) * FadeGain(curve, startGain, endGain, t, control1, control2));
            d[i] = int32_t(std::clamp<double>(product, kSampleMin, kSampleMax));
        }
    };
    if (!inPlace && source.Seek(start, 0) < 0) {
        out.Close();
        ReportError(kWaveErrRead, source.GetFileName());
        return false;
    }
    // In place the kept channel keeps its bytes; a destination receives the source's samples.
    const bool faded = ProcessPieces(out, inPlace ? nullptr : &source, writeStart, start, samples,
                                     target, fade, inPlace);
    if (!faded) {
        out.Close();
        return false;
    }
    return FinishWork(out, oldLength, writeStart + samples * bytesPerSample, target) &&
           work.Commit();
}

namespace {

// Reads count samples at byte position `at` of a file whose data holds `length` bytes; what
// lies past the data end reads as silence. False on a failed seek or read.
bool ReadOrSilence(CWaveBuffer& file, uint32_t at, uint32_t length, int32_t* samples, int count)
{
    std::fill(samples, samples + count, 0);
    const uint32_t bytesPerSample = uint32_t(file.GetBytesPerSample());
    if (at >= length) return true;
    const int present = int(std::min<uint32_t>(uint32_t(count), (length - at) / bytesPerSample));
    if (present == 0) return true;
    return file.Seek(at, 0) >= 0 &&
           file.ReadSamplesTo(samples, present) == present * int(bytesPerSample);
}

// Source and destination gains of the crossfade for H of T destination samples remaining.
struct CrossfadeGains {
    double source, dest;
};
CrossfadeGains CrossfadeAt(int curve, double gs0, double gs1, double gd0, double gd1,
                           int64_t remaining, int64_t total)
{
    const double h = total > 0 ? double(remaining) / double(total) : 0.0;
    const double e10 = std::exp(10.0);
    switch (curve) {
        case 0:
            return {0.0, 0.0};
        case 1:
            return {gs1 + h * (gs0 - gs1), gd1 + h * (gd0 - gd1)};
        case 2: {
            const double w = std::exp(10.0 * h) / e10;
            return {gs1 + w * (gs0 - gs1), gd1 + w * (gd0 - gd1)};
        }
        case 3: {
            const double w = std::exp(10.0 * (1.0 - h)) / e10;
            return {gs0 + w * (gs1 - gs0), gd0 + w * (gd1 - gd0)};
        }
        default:
            return {1.0, 1.0};
    }
}

// Lets the preview play out (or until a stop request), then detaches the player.
void FinishPreview(CWaveBuffer& player)
{
    CWaveIO& transport = CWaveIO::Transport();
    if (!g_bAbort) transport.SubmitBlock(&player, true);
    while (transport.IsOutputPlaying() && !g_bAbort) {
        QEventLoop wait;
        QTimer::singleShot(20, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (g_bAbort) transport.Stop();
    transport.SetBuffer(nullptr);
}

}  // namespace

int CWaveUtils::MixToNewFile(CWaveBuffer& first, const QString& second, const QString& output,
                             uint32_t& firstStart, uint32_t& firstEnd, uint32_t secondStart,
                             uint32_t secondEnd, int firstGain, int secondGain) const
{
    if (!EnsureOpen(first)) return 0;
    CWaveBuffer other(kBufferLength, kBufferLength);
    if (other.OpenForRead(second, true) != kWaveOk) {
        ReportError(kWaveErrRead, second);
        return 0;
    }
    WAVEFORMATEX format = first.GetWaveFormat();
    if (!SameSampleFormat(format, other.GetWaveFormat())) {
        Warn(kStringFormatsDiffer);
        return 0;
    }
    const QString out = AbsoluteFilePath(output);
    if (out == AbsoluteFilePath(first.GetFileName()) || out == AbsoluteFilePath(second)) {
        ReportError(kWaveErrSharingViolation, output);
        return 0;
    }
    SourceRange(first, firstStart, firstEnd);
    SourceRange(other, secondStart, secondEnd);
    const int bytesPerSample = first.GetBytesPerSample();
    const uint32_t samples =
        std::min(firstEnd - firstStart, secondEnd - secondStart) / uint32_t(bytesPerSample);
    firstEnd = firstStart + samples * uint32_t(bytesPerSample);
    // The output is written anew: it holds exactly the mix, whatever it held before.
    WaveEditWork work(output);
    if (!work.Prepare(nullptr, false)) return 0;
    CWaveBuffer mixed(kBufferLength, kBufferLength);
    if (!OpenWork(mixed, work.Path(), output, format)) return 0;
    const int channels = first.GetChannels();
    std::vector<int32_t> a(kPieceSamples), b(kPieceSamples);
    for (uint32_t done = 0; done < samples;) {
        const int count = int(std::min<uint32_t>(kPieceSamples, samples - done));
        const uint32_t offset = done * uint32_t(bytesPerSample);
        if (first.Seek(firstStart + offset, 0) < 0 || other.Seek(secondStart + offset, 0) < 0) {
            mixed.Close();
            Warn(kStringCannotSeek);
            return 0;
        }
        if (first.ReadSamplesTo(a.data(), count) != count * bytesPerSample ||
            other.ReadSamplesTo(b.data(), count) != count * bytesPerSample) {
            mixed.Close();
            ReportError(kWaveErrRead, first.GetFileName());
            return 0;
        }
        for (int i = 0; i < count; ++i) {
            if (ChannelKept(channels, done + uint32_t(i))) continue;
            const int64_t sum =
                int64_t(b[size_t(i)]) * secondGain + int64_t(a[size_t(i)]) * firstGain;
            a[size_t(i)] = int32_t(std::clamp<int64_t>(sum / 100, kSampleMin, kSampleMax));
        }
        if (mixed.WriteSamples(a.data(), count) != count * bytesPerSample) {
            mixed.Close();
            ReportError(kWaveErrWrite, output);
            return 0;
        }
        done += uint32_t(count);
    }
    other.Close();
    const bool finished = FinishWork(mixed, 0, samples * uint32_t(bytesPerSample), output);
    first.Close();
    return finished && work.Commit() ? 1 : 0;
}

bool CWaveUtils::Crossfade(const QString& source, const QString& destination, uint32_t sourceStart,
                           uint32_t sourceEnd, uint32_t destStart, uint32_t destEnd,
                           const CrossfadePercents& percent, int curve, bool preview,
                           bool deviceReady) const
{
    CWaveBuffer input(kBufferLength, kBufferLength);
    if (input.OpenForRead(source, true) != kWaveOk) return false;
    WAVEFORMATEX format = input.GetWaveFormat();
    if (!DestinationMatches(destination, format)) return false;
    SourceRange(input, sourceStart, sourceEnd);
    const int bytesPerSample = input.GetBytesPerSample();
    const int channels = input.GetChannels();
    const uint32_t samples = (sourceEnd - sourceStart) / uint32_t(bytesPerSample);
    if (destEnd == 0) destEnd = destStart + samples * uint32_t(bytesPerSample);
    input.AlignToBlock(destStart, &destEnd);
    const int64_t destSamples = (destEnd - std::min(destStart, destEnd)) / uint32_t(bytesPerSample);

    // Without preview the crossfade is written into a work copy of the destination; with
    // preview the destination is only read and the result goes to the transport.
    WaveEditWork work(destination);
    CWaveBuffer dest(kBufferLength, kBufferLength), player(kBufferLength, kBufferLength);
    if (preview) {
        if (dest.OpenForRead(destination, true) != kWaveOk) {
            ShowMessageId(kStringFormatsDiffer, Msg::Ok | Msg::IconError);
            return false;
        }
        player.SetFormat(format);
        player.SetOutputMode(kOutputPlay);
        player.SetBlockOutput(&CWaveIO::Transport());
        if (!deviceReady ||
            CWaveIO::Transport().StartBlockPlayback(samples * uint32_t(bytesPerSample), &player) !=
                TransportResult::Done)
            return false;
    } else {
        if (!work.Prepare(&input)) return false;
        if (!OpenWork(dest, work.Path(), destination, format)) return false;
    }
    g_bAbort = 0;
    const uint32_t oldLength = dest.GetDataLength();
    if (destStart > oldLength || input.Seek(sourceStart, 0) < 0) {
        if (preview) {
            CWaveIO::Transport().Stop();
            CWaveIO::Transport().SetBuffer(nullptr);
        }
        Warn(kStringCannotSeek);
        return false;
    }
    const double gs0 = percent[0] / 100.0, gs1 = percent[1] / 100.0;
    const double gd0 = percent[2] / 100.0, gd1 = percent[3] / 100.0;
    int64_t remaining = destSamples;
    // The program's sample limits, as they stand when the crossfade starts.
    const double low = g_nSampleMin.load(), high = g_nSampleMax.load();
    std::vector<int32_t> s(kPieceSamples), d(kPieceSamples);
    const int piece = kPieceSamples - kPieceSamples % channels;
    bool refused = false;
    for (uint32_t done = 0; done < samples && !refused;) {
        PumpMessages();
        if (g_bAbort) {
            if (preview) FinishPreview(player);
            return false;
        }
        const int count = int(std::min<uint32_t>(uint32_t(piece), samples - done));
        const uint32_t at = destStart + done * uint32_t(bytesPerSample);
        if (input.Seek(sourceStart + done * uint32_t(bytesPerSample), 0) < 0 ||
            input.ReadSamplesTo(s.data(), count) != count * bytesPerSample ||
            !ReadOrSilence(dest, at, oldLength, d.data(), count)) {
            ReportError(kWaveErrRead, source);
            if (preview) FinishPreview(player);
            return false;
        }
        for (int i = 0; i < count; i += channels) {
            const CrossfadeGains g = CrossfadeAt(curve, gs0, gs1, gd0, gd1, remaining, destSamples);
            for (int c = 0; c < channels && i + c < count; ++c) {
                const double v =
                    std::trunc(g.dest * d[size_t(i + c)] + g.source * s[size_t(i + c)]);
                d[size_t(i + c)] = int32_t(std::clamp<double>(v, low, high));
            }
            remaining = std::max<int64_t>(remaining - channels, 0);
        }
        if (preview) {
            for (int i = 0; i < count && !refused; ++i)
                refused = player.WriteSample(d[size_t(i)]) == 0;
        } else if (dest.Seek(at, 0) < 0 ||
                   dest.WriteSamples(d.data(), count) != count * bytesPerSample) {
            dest.Close();
            ReportError(kWaveErrWrite, destination);
            return false;
        }
        done += uint32_t(count);
    }
    input.Close();
    if (preview) {
        FinishPreview(player);
        dest.Close();
        return true;
    }
    return FinishWork(dest, oldLength, destStart + samples * uint32_t(bytesPerSample),
                      destination) &&
           work.Commit();
}
