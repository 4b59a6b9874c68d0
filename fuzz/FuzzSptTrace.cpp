// Fuzzed bytes as a spectrum trace file (.spt): loading either refuses them and leaves the
// shown trace as it was, or shows a trace of as many points as the file's FFT size allows.
#include "FuzzSupport.h"

#include "analysis/AnalyserWindow.h"

#include <QApplication>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_spt_trace";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = (qputenv("QT_QPA_PLATFORM", "offscreen"), true);
    (void)offscreen;
    static QApplication app(argc, argv);
    static const std::unique_ptr<CSpectrum> window = [] {
        SilenceMessageBoxes();
        return std::make_unique<CSpectrum>(nullptr);
    }();
    const QString path = WriteFuzzInput(data, size, "in.spt");
    const int before = window->TraceCount();
    const std::vector<double> x = window->TraceX();
    if (!window->LoadTraceFrom(path)) {
        FuzzCheck(window->TraceCount() == before && window->TraceX() == x,
                  "a refused trace leaves the shown one");
        return 0;
    }
    FuzzCheck(window->TraceX().size() == window->TraceY().size(), "as many values as points");
    return 0;
}
