// tests/document/DocumentTestProgram.h — an MDI program with the audio document template, a
// scripted shell (settings, file dialog answers) and wave fixtures for the document tests.
#pragma once
#include "document/DocumentServices.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/UiMainFrame.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFile>
#include <deque>
#include <memory>
#include <vector>

// Answers the document's questions to the shell from a script. A file dialog answer that is an
// empty string cancels; with no answer left every dialog is cancelled.
class ScriptedShell final : public IDocumentServices {
public:
    bool singleFile = false;
    bool askSaveCutList = false;
    bool progressActive = false;
    bool recordWindowOpen = false;
    std::deque<QString> fileAnswers;
    bool deleteOriginal = false;     // the make-destination dialog's check box on OK
    std::vector<QString> proposals;  // the proposal each dialog was opened with

    bool IsSingleFileMode() override { return singleFile; }
    bool IsAskSaveCutList() override { return askSaveCutList; }
    bool IsStatusProgressActive() override { return progressActive; }
    bool IsRecordWindowOpen() override { return recordWindowOpen; }
    bool ChooseOpenFile(QString& path, const QString&, const QString&) override
    {
        return Next(path);
    }
    bool ChooseSaveFile(QString& path, const QString&, const QString&) override
    {
        return Next(path);
    }
    bool ChooseMakeDestFile(QString& path, bool& deleteFlag) override
    {
        deleteFlag = deleteOriginal;
        return Next(path);
    }

private:
    bool Next(QString& path)
    {
        proposals.push_back(path);
        if (fileAnswers.empty()) return false;
        const QString answer = fileAnswers.front();
        fileAnswers.pop_front();
        if (answer.isEmpty()) return false;
        path = answer;
        return true;
    }
};

// A stand-in cut list: records how the document ends it.
class RecordingCutList final : public ICutListSource {
public:
    std::vector<bool> resets;  // keepFiles of each Reset
    int Open(const QString&, const WAVEFORMATEX&, uint32_t, bool) override { return 0; }
    bool IsOpen() const override { return true; }
    void Reset(bool keepFiles) override { resets.push_back(keepFiles); }
    void ResetReadPosition() override {}
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Seek(int64_t, int) override { return 0; }
    int64_t GetPosition() const override { return 0; }
    int64_t GetLength() const override { return 0; }
    void CloseSourceFiles() override {}
    int AddCutEdit(uint32_t, uint32_t) override { return 0; }
};

struct DocumentTestProgram {
    ScriptedShell shell;
    IDocumentServices* previousShell = nullptr;
    UiApp app;
    UiMainFrame* frame = new UiMainFrame;
    DocTemplate* waves = nullptr;

    DocumentTestProgram()
    {
        g_bRunActive = 0;
        g_bAbort = 0;
        previousShell = SetDocumentServices(&shell);
        app.SetMainFrame(frame);
        frame->show();
        waves = app.AddDocTemplate(std::make_unique<DocTemplate>(
            3, "\nWavor\nWavor wavefile\nAudio wave files (*.wav;*.mp3;*.wma)\n.wav\nWavorWavefile",
            [] { return new CWavorDoc; }, [] { return new UiChildFrame; },
            [](UiDocument* d) { return new CWavorView(static_cast<CWavorDoc*>(d)); }));
    }
    ~DocumentTestProgram()
    {
        g_bRunActive = 0;
        app.CloseAllDocuments();
        delete frame;
        Flush();
        SetDocumentServices(previousShell);
        g_bAbort = 0;
    }
    DocumentTestProgram(const DocumentTestProgram&) = delete;
    DocumentTestProgram& operator=(const DocumentTestProgram&) = delete;

    CWavorDoc* Open(const QString& path)
    {
        return dynamic_cast<CWavorDoc*>(app.OpenDocumentFile(path));
    }
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// A 16-bit PCM wave of `frames` frames in the test folder; returns its path.
inline QString WriteWave(const QString& name, int channels = 2, int rate = 44100, int frames = 441)
{
    std::vector<int32_t> samples(size_t(frames) * size_t(channels));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int32_t(i % 2000) - 1000;
    const QString path = TestFolder() + "/" + name;
    WavBuilder()
        .Format(1, uint16_t(channels), uint32_t(rate), 16)
        .Samples(samples, 2)
        .WriteTo(path);
    return path;
}

// Gives the document a temporary destination, the wave "ovtmp1.wav" written with the given
// format, as a run leaves it; returns the destination's path.
inline QString SetTempDestination(CWavorDoc& doc, int channels = 2, int rate = 44100)
{
    const QString dest = WriteWave(QStringLiteral("ovtmp1.wav"), channels, rate);
    doc.SetDestination(dest, true);
    return dest;
}

inline QString TestPath(const QString& name)
{
    return TestFolder() + "/" + name;
}

// Writes a stand-in peak file beside a wave (its contents do not matter here).
inline QString WritePeakFileFor(const QString& wave)
{
    QString peak = wave;
    peak.replace(QStringLiteral(".wav"), QStringLiteral(".pkf"));
    QFile file(peak);
    file.open(QIODevice::WriteOnly);
    file.write("peaks");
    return peak;
}
