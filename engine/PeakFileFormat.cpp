// engine/PeakFileFormat.cpp — encoding and checking of the peak file header, and the mapping
// of wave byte positions to peak byte positions.
#include "PeakFileFormat.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/riff/RegularFile.h"

#include <QByteArrayView>
#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace peakfile {

const unsigned char kSignature[kSignatureBytes] = {0x42, 0x1F, 0x07, 0xF6, 0x0A, 0x32, 0xD3, 0x11,
                                                   0xB0, 0x64, 0x82, 0xD9, 0x1B, 0xE8, 0xD7, 0x4D};

bool SignatureMatches(const unsigned char* bytes)
{
    return std::memcmp(bytes, kSignature, 8) == 0;  // Data1 (4), Data2 (2), Data3 (2)
}

uint32_t PeakBytesBefore(uint32_t position, int bytesPerSample, int unitBytes,
                         uint32_t framesPerPeak)
{
    const uint64_t divisor = uint64_t(framesPerPeak) * uint64_t(std::max(bytesPerSample, 0));
    if (divisor == 0 || unitBytes <= 0) return 0;
    const uint64_t bytes = 2 * uint64_t(position) / divisor;
    return uint32_t(bytes - bytes % uint64_t(unitBytes));
}

QByteArray EncodeHeader(const WAVEMARKER* markers, int count)
{
    QByteArray out(int(kHeaderBytes), '\0');
    std::memcpy(out.data(), kSignature, kSignatureBytes);
    const int used = markers ? std::clamp(count, 0, kMaxWaveMarkers) : 0;
    for (int i = 0; i < used; ++i) {
        char* record = out.data() + kMarkerTableOffset + int64_t(i) * kMarkerRecordBytes;
        qToLittleEndian<quint32>(uint32_t(markers[i].position), record);
        std::memcpy(record + 4, markers[i].label, kWaveMarkerLabelChars);
        record[4 + kWaveMarkerLabelChars - 1] = '\0';
    }
    qToLittleEndian<quint32>(uint32_t(used), out.data() + kCountOffset);
    return out;
}

HeaderStatus DecodeHeader(const QByteArray& bytes, WAVEMARKER* markers, int32_t* count)
{
    if (bytes.size() < kHeaderBytes) return HeaderStatus::Short;
    if (!SignatureMatches(reinterpret_cast<const unsigned char*>(bytes.constData())))
        return HeaderStatus::BadSignature;
    const int32_t stored = qFromLittleEndian<qint32>(bytes.constData() + kCountOffset);
    if (stored < 0 || stored > kMaxWaveMarkers) return HeaderStatus::BadCount;
    if (markers) {
        // Read through a view of the checked length: the optimiser then knows the table is there
        // (through the array itself it assumes the shared empty array could stand behind it).
        const QByteArrayView header(bytes.constData(), kHeaderBytes);
        for (int i = 0; i < kMaxWaveMarkers; ++i) {
            const QByteArrayView record =
                header.sliced(kMarkerTableOffset + i * kMarkerRecordBytes, kMarkerRecordBytes);
            markers[i].position = qFromLittleEndian<qint32>(record.data());
            std::copy_n(record.data() + 4, kWaveMarkerLabelChars, markers[i].label);
            markers[i].label[kWaveMarkerLabelChars - 1] = '\0';
        }
    }
    if (count) *count = stored;
    return HeaderStatus::Ok;
}

HeaderStatus ReadHeader(QIODevice& device, WAVEMARKER* markers, int32_t* count)
{
    return DecodeHeader(device.read(kHeaderBytes), markers, count);
}

std::vector<WAVEMARKER> StoredMarkers(const QString& peakName)
{
    std::vector<WAVEMARKER> table(kMaxWaveMarkers);
    int32_t count = 0;
    QFile file;
    QByteArray header(int(kHeaderBytes), '\0');
    if (!riff::OpenRegularFile(file, peakName) ||
        file.read(header.data(), kHeaderBytes) != kHeaderBytes ||
        DecodeHeader(header, table.data(), &count) != HeaderStatus::Ok)
        count = 0;
    table.resize(size_t(count));
    return table;
}

std::vector<WAVEMARKER> MarkersForRebuild(const QString& peakName, const WAVEMARKER* given,
                                          int count, const QString& besideName)
{
    const int used = given ? std::clamp(count, 0, kMaxWaveMarkers) : 0;
    if (used > 0) return std::vector<WAVEMARKER>(given, given + used);
    std::vector<WAVEMARKER> stored = StoredMarkers(peakName);
    if (stored.empty() && !besideName.isEmpty() && besideName != peakName)
        stored = StoredMarkers(besideName);
    return stored;
}

namespace {

// True the first time a name is given (the display asks again at every paint).
bool FirstReport(const QString& name)
{
    static std::mutex lock;
    static std::set<QString> reported;
    std::lock_guard guard(lock);
    return reported.insert(name).second;
}

}  // namespace

void ReportPeaksKeptElsewhereOnce(const QString& waveName, const QString& peakName)
{
    if (FirstReport(waveName))
        ShowMessage(LoadStringId(kStringPeaksInTempFolder).arg(waveName, peakName),
                    Msg::Ok | Msg::IconInformation);
}

void ReportPeakFileOnce(const QString& peakName, bool permissions, bool writing)
{
    if (!FirstReport(peakName)) return;
    // A peak file that cannot be written is named as such: the wave itself opened, so a text
    // about opening "this file" would mislead.
    if (writing)
        ShowMessageId(kStringPeakNotWritten, Msg::Ok | Msg::IconWarning, peakName);
    else if (permissions)
        ShowMessageId(kStringPermissionDenied, Msg::Ok | Msg::IconWarning);
}

}  // namespace peakfile
