// engine/FormatConversionService.h — what CWaveUtils' whole-file conversions (ChangeResolution,
// ConvertSampleRate) need of the codecs library: streaming an open wave into a new wave of
// another rate and/or bit depth, through SoX's rate converter. The codecs library implements it
// and installs it with its sources (InstallCodecSources); the program does that at start-up and
// the test programs that convert link the installer. GUI thread.
#pragma once
#include <QString>

class CWaveBuffer;

// The new wave's form: rate in Hz, bits 8, 16, 24 or 32 (32 is float when float32), the source's
// channels; quality 0..2 of the rate converter, dither a DitherType; samples per read.
struct FormatConversionOrder {
    int rate = 0;
    int bits = 16;
    bool float32 = false;
    int quality = 0;
    int dither = 0;
    int piece = 4096;
};

class IFormatConversionService {
public:
    virtual ~IFormatConversionService() = default;
    // Streams `source` (open for reading) into `destination`, created anew, as `order` says;
    // every failure is told to the user, naming the destination as shownName when one is given.
    // Returns a CWaveUtils::ConvertResult.
    virtual int Convert(CWaveBuffer& source, const FormatConversionOrder& order,
                        const QString& destination, const QString& shownName) = 0;
};

// Installs the implementation (not owned; null removes it) and returns the previous one.
IFormatConversionService* InstallFormatConversionService(IFormatConversionService* service);
// The installed implementation, or null.
IFormatConversionService* FormatConversionService();
