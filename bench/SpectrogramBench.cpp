// bench/SpectrogramBench.cpp — spectrogram_bench: the spectrogram of a whole WAV file as a
// waveform pane in spectrogram mode computes it (CWaveDisp::ComputeSpectrogram: one windowed
// FFT per pixel column over the visible range, linear frequency axis 10 Hz .. Nyquist,
// logarithmic level, Hann window), drawn into a WIDTH x HEIGHT image that is written as a PNG
// deflated at zlib's default level. Headless (the offscreen platform unless another is set).
// Settings live in a temporary folder for the run; the wave's peak file is made (or found) before
// the clock starts, as it is when the program opens a file. Prints the seconds the spectrogram
// took (the PNG's writing not included; the whole process's time includes it).
// usage: spectrogram_bench IN.wav OUT.png WIDTH HEIGHT FFTSIZE
#include "document/WaveDisp.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "platform/profile/Profile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <limits>

namespace {

constexpr int kHannWindow = 3;  // "SpectroWindow" index
constexpr int kPalette = kDefaultSpectrogramPalette;
constexpr int kPngQuality = 35;  // zlib level 6 in Qt's PNG writer

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int width = args.size() == 6 ? args[3].toInt() : 0;
    const int height = args.size() == 6 ? args[4].toInt() : 0;
    const int fftSize = args.size() == 6 ? args[5].toInt() : 0;
    if (width <= 0 || height <= 0 || fftSize < kMinSpectrogramFft || fftSize > kMaxSpectrogramFft) {
        std::fputs("usage: spectrogram_bench IN.wav OUT.png WIDTH HEIGHT FFTSIZE\n", stderr);
        return 2;
    }
    QTemporaryDir scratch;
    SetProfileFolder(scratch.path());
    settings::kSpectroWindow.Write(kHannWindow);
    settings::kSpectroDecimation.Write(0);
    const QString input = QFileInfo(args[1]).absoluteFilePath();
    const QString output = QFileInfo(args[2]).absoluteFilePath();

    CWaveBuffer buffer(4096, 4096);
    if (buffer.OpenForRead(input, true) != 0) {
        std::fprintf(stderr, "spectrogram_bench: cannot read %s\n", qPrintable(input));
        return 1;
    }
    buffer.Close();
    CWaveDisp pane;
    pane.Init(nullptr);
    pane.Painter().SetAmplitudeLabels(false, 0);
    pane.Painter().SetShowTimeAxis(false);
    pane.Layout(width, height);
    pane.Spectrogram().SetSpectrogramProgressDelay(std::numeric_limits<int>::max());
    pane.AttachBuffer(&buffer, true);
    pane.SetSpectrogramMode(true);
    pane.Spectrogram().SetSpectrogramOptions(false, false, kPalette, fftSize, 0, 0, true, true);

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    const auto start = std::chrono::steady_clock::now();
    {
        QPainter painter(&image);
        pane.Spectrogram().ComputeSpectrogram(painter, 0, 0, width, height);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Deflated at zlib's default level, 6, as sox's PNG (libpng at its defaults) is, so that the
    // two sides write like files: Qt's PNG writer takes level (100 - quality) * 9 / 91.
    if (pane.Spectrogram().IsSpectrogramStale() || !image.save(output, "PNG", kPngQuality)) {
        std::fputs("spectrogram_bench: the spectrogram could not be made or written\n", stderr);
        return 1;
    }
    std::printf("%.3f\n", seconds);
    return 0;
}
