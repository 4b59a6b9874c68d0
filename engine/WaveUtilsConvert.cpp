// engine/WaveUtilsConvert.cpp — CWaveUtils' whole-file conversions of rate and bit depth: the
// checks and the opening of the source here, the streaming through the installed format
// conversion (the codecs library's, FormatConversionService.h).
#include "FormatConversionService.h"
#include "WaveBuffer.h"
#include "WaveUtils.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

namespace {

constexpr int kRatePiece = 8192;        // samples per read when converting rates
constexpr int kResolutionPiece = 4096;  // samples per read when only the bits change

bool ValidBits(int bits)
{
    // Other depths, such as 12 or 20, are refused before a conversion is ordered.
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

int Convert(CWaveBuffer& source, const FormatConversionOrder& order, const QString& destination,
            const QString& shownName)
{
    // The service pointer can be null; the conversion then fails without a message from here.
    IFormatConversionService* service = FormatConversionService();
    if (!service) return CWaveUtils::kConvertFailed;
    return service->Convert(source, order, destination, shownName);
}

}  // namespace

// The source must already be open, and this method doesn't close it. Unlike ConvertSampleRate, it
// doesn't turn away a request for the depth the file already has.
int CWaveUtils::ChangeResolution(CWaveBuffer& source, const QString& destination, int newBits,
                                 int dither, int floatChoice, const QString& shownName) const
{
    if (!ValidBits(newBits) || !source.IsFileOpen()) return kConvertFailed;
    // The fields are filled by position, so their order must match the struct. The rate is the
    // source's own, which leaves only the bits to change; a floatChoice of 3 sets the flag that
    // ConvertSampleRate always sets.
    const FormatConversionOrder order{int(source.GetWaveFormat().nSamplesPerSec),
                                      newBits,
                                      floatChoice == 3,
                                      0,
                                      dither,
                                      kResolutionPiece};
    return Convert(source, order, destination, shownName);
}

int CWaveUtils::ChangeResolutionOfFile(const QString& source, const QString& destination,
                                       int newBits, int dither, int floatChoice) const
{
    CWaveBuffer buffer(kResolutionPiece, 0);
    if (buffer.OpenForRead(source, true) != kWaveOk) return kConvertFailed;
    const int result = ChangeResolution(buffer, destination, newBits, dither, floatChoice);
    buffer.Close();
    return result;
}

int CWaveUtils::ConvertSampleRate(const QString& source, const QString& destination, int newRate,
                                  int newBits, int quality, int dither,
                                  const QString& shownName) const
{
    CWaveBuffer buffer(kRatePiece, 0);
    // The open error is kept so it can be reported; ChangeResolutionOfFile fails without reporting
    // it.
    const int opened = buffer.OpenForRead(source, true);
    if (opened != kWaveOk) {
        ReportError(unsigned(opened));
        return kConvertFailed;
    }
    const WAVEFORMATEX format = buffer.GetWaveFormat();
    // Stays at failure unless a conversion runs, so a file already in the requested format and an
    // invalid argument both return kConvertFailed, the first with a message.
    int result = kConvertFailed;
    // Both values must match to skip the work: 44100 Hz at 16 bits to 44100 Hz at 24 bits is still
    // converted.
    if (int(format.nSamplesPerSec) == newRate && format.wBitsPerSample == newBits) {
        ShowMessageId(kStringNothingToConvert, Msg::Ok);
    } else if (newRate > 0 && ValidBits(newBits) && format.nChannels > 0) {
        const FormatConversionOrder order{newRate, newBits, true, quality, dither, kRatePiece};
        result = Convert(buffer, order, destination, shownName);
    }
    // The buffer must stay open until the service has finished reading from it.
    buffer.Close();
    return result;
}
