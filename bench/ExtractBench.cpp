// bench/ExtractBench.cpp — extract_bench: the sound track of a whole video written as a wave
// file, the way Extract Audio runs it (codecs::ExtractVideoAudio: the best audio stream
// decoded on this thread, PCM at the stream's rate). An existing output is replaced. Prints the
// seconds. Settings live in a temporary folder for the run.
// usage: extract_bench IN OUT.wav
#include "engine/WaveBuffer.h"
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
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: extract_bench IN OUT.wav\n", stderr);
        return 2;
    }
    QTemporaryDir scratch;
    SetProfileFolder(scratch.path());
    const QString input = QFileInfo(args[1]).absoluteFilePath();
    QString output = QFileInfo(args[2]).absoluteFilePath();
    QFile::remove(output);  // else the extraction takes a numbered name beside it
    const auto start = std::chrono::steady_clock::now();
    CWaveBuffer buffer(4096, 4096);
    const int result = codecs::ExtractVideoAudio(buffer, input, output, 0, -1);
    buffer.Close();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result < 0) {
        std::fputs("extract_bench: the extraction failed\n", stderr);
        return 1;
    }
    std::printf("%.3f %s\n", seconds, qPrintable(output));
    return 0;
}
