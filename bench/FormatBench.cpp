// bench/FormatBench.cpp — format_bench: times the program's own whole-file conversions on a WAV
// file, the way Save As and Change Sample Rate run them: "rate" converts to another sample
// rate at the best quality, keeping the bits per sample (CWaveUtils::ConvertSampleRate), "mp3"
// encodes through the encoder library route at a constant bit rate (codecs::EncodeMp3WithDll),
// "wav" decodes an MP3 into a new WAV as opening or dropping an MP3 does
// (codecs::ConvertMp3ToWave). Prints the seconds. Settings live in a temporary folder for the
// run.
// usage: format_bench rate IN.wav OUT.wav NEWRATE | format_bench mp3 IN.wav OUT.mp3 KBITS
//        | format_bench wav IN.mp3 OUT.wav
#include "engine/SettingKeys.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "engine/codecs/CodecSources.h"
#include "engine/codecs/WaveBufferCodecs.h"
#include "platform/profile/Profile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallCodecSources();  // as the program does at start: the rate conversion runs on it
    const QStringList args = app.arguments();
    const bool decode = args.size() == 4 && args[1] == "wav";
    if (!decode && (args.size() != 5 || (args[1] != "rate" && args[1] != "mp3"))) {
        std::fputs(
            "usage: format_bench rate IN.wav OUT.wav NEWRATE | mp3 IN.wav OUT.mp3 KBITS\n"
            "       | wav IN.mp3 OUT.wav\n",
            stderr);
        return 2;
    }
    QTemporaryDir scratch;
    SetProfileFolder(scratch.path());
    const QString input = QFileInfo(args[2]).absoluteFilePath();
    const QString output = QFileInfo(args[3]).absoluteFilePath();
    const int value = decode ? 0 : args[4].toInt();
    // "rate" keeps the input's resolution, as a user changing only the rate does.
    int bits = 16;
    if (args[1] == "rate") {
        CWaveBuffer probe(4096, 4096);
        if (probe.OpenForRead(input, true) == 0) bits = probe.GetBitsPerSample();
        probe.Close();
    }
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    if (decode) {
        // An existing wave would make the converter pick a numbered name beside it.
        QFile::remove(output);
        QString written = output;
        CWaveBuffer buffer(4096, 4096);
        ok = codecs::ConvertMp3ToWave(buffer, input, written, 0) == 0 && written == output;
        buffer.Close();
    } else if (args[1] == "rate") {
        ok = CWaveUtils().ConvertSampleRate(input, output, value, bits, 2, 0) ==
             CWaveUtils::kConvertDone;
    } else {
        settings::kMp3EncoderType.Write(settings::kMp3EncoderType.defaultValue);  // lame
        CWaveBuffer buffer(4096, 4096);
        ok = codecs::EncodeMp3WithDll(buffer, input, output, value, false, false, 4) == 0;
        buffer.Close();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) {
        std::fputs("format_bench: the conversion failed\n", stderr);
        return 1;
    }
    std::printf("%.3f\n", seconds);
    return 0;
}
