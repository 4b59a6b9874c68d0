// tests/dialogs/library/LibraryWindowFixture.h — the tune library window on its own: an
// application with template 26 and its real document, frame and views, a host that records
// what the window asks of the program, scripted answers to the window's questions, a library
// folder in the test folder and generated waves. Header only.
#pragma once
#include "engine/RunGlobals.h"
#include "library/TuneDbSettings.h"
#include "dialogs/library/LibraryTree.h"
#include "dialogs/library/OVPlaylistDoc.h"
#include "dialogs/library/SplitChildFrame.h"
#include "dialogs/library/TrackList.h"
#include "dialogs/library/TuneLibraryServices.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/WindowTimers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEvent>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class RecordingLibraryHost final : public ITuneLibraryServices {
public:
    std::vector<int> statusTexts;
    std::vector<int> preferencePages;
    std::function<void()> onPreferences;  // what the user does in the sheet
    QStringList opened;
    std::vector<std::vector<LibraryDragTrack>> burnt;  // each burn's tracks
    QStringList batched;                               // each batch run's playlist
    bool libraryOpen = false;

    void SetStatusTextId(int id) override { statusTexts.push_back(id); }
    int ShowPreferences(int page) override
    {
        preferencePages.push_back(page);
        if (onPreferences) onPreferences();
        return QDialog::Accepted;
    }
    void OpenConverted(const QString& path) override { opened.append(path); }
    void BurnTracks(const std::vector<LibraryDragTrack>& tracks) override
    {
        burnt.push_back(tracks);
    }
    void BatchProcessPlaylist(const QString& name) override { batched.append(name); }
    QWidget* MainWindow() override { return nullptr; }
    void SetTuneLibraryOpen(bool open) override { libraryOpen = open; }
};

// A 16-bit stereo 44.1 kHz wave of `frames` frames at `path` (folders made).
inline QString WriteLibraryWave(const QString& path, int frames = 4410)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::vector<int32_t> samples(size_t(frames) * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int32_t(i % 2000) - 1000;
    WavBuilder().Format(1, 2, 44100, 16).Samples(samples, 2).WriteTo(path);
    return path;
}

struct LibraryWindow {
    RecordingLibraryHost host;
    ITuneLibraryServices* previousHost = SetTuneLibraryServices(&host);
    TuneDbSettings settings;
    UiApp app;
    DocTemplate* libraryTemplate = nullptr;
    // Scripted answers.
    std::deque<QString> folders;
    std::deque<QStringList> fileLists;
    std::deque<QString> names;      // playlist names; none left: Cancel
    std::deque<QString> saveFiles;  // files to write; none left: Cancel
    QStringList proposedSaves;      // the names the save chooser was opened with
    std::function<int(QDialog&)> modal = [](QDialog&) { return int(QDialog::Rejected); };
    TuneLibraryPrompts previousPrompts;

    explicit LibraryWindow(const QString& root = TestFolder() + "/library")
    {
        QDir().mkpath(root);
        settings.rootPath = root + "/";
        SetTuneDbSettingsSource([this] { return settings; });
        TuneLibraryPrompts prompts;
        prompts.pickFolder = [this](const QString&, const QString&) { return Take(folders); };
        prompts.pickOpenFiles = [this](const QString&, const QString&, const QString&) {
            return Take(fileLists);
        };
        prompts.pickSaveFile = [this](const QString&, const QString& proposed, const QString&) {
            proposedSaves.append(proposed);
            return Take(saveFiles);
        };
        prompts.askPlaylistName = [this](QString& name) {
            if (names.empty()) return false;
            name = names.front();
            names.pop_front();
            return true;
        };
        prompts.runModal = [this](QDialog& d) { return modal(d); };
        previousPrompts = SetTuneLibraryPrompts(prompts);
        libraryTemplate = app.AddDocTemplate(std::make_unique<DocTemplate>(
            COVPlaylistDoc::kTemplateId,
            "\nOVTuneLibrary\nOVTuneLibrary\nOV Audio Tune Library (*.xml)\n.xml\nOVMusicLibrary",
            [] { return new COVPlaylistDoc; }, [] { return new CSplitChildFrame; },
            [](UiDocument* d) -> UiView* {
                return new CRightView(static_cast<COVPlaylistDoc*>(d));
            }));
    }
    ~LibraryWindow()
    {
        app.CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetTuneLibraryPrompts(previousPrompts);
        SetTuneDbSettingsSource({});
        SetTuneLibraryServices(previousHost);
        g_bAbort = 0;
    }

    template <class T>
    static T Take(std::deque<T>& queue)
    {
        if (queue.empty()) return T();
        T value = queue.front();
        queue.pop_front();
        return value;
    }

    QString Root() const { return settings.rootPath.chopped(1); }
    QString DatabasePath() const { return Root() + "/OvTuneDb.xml"; }

    // Opens the library as the main frame does: the database when it exists, else a new one.
    // The empty-library offer is switched off (tests ask for it themselves).
    COVPlaylistDoc* Open()
    {
        const QString path = COVPlaylistDoc::DefaultPathName();
        UiDocument* doc =
            libraryTemplate->OpenDocumentFile(QFileInfo::exists(path) ? path : QString(), false);
        auto* library = dynamic_cast<COVPlaylistDoc*>(doc);
        if (library && library->GetRightView())
            KillWindowTimer(library->GetRightView(), CRightView::kEmptyOfferTimer);
        return library;
    }

    static CSplitChildFrame* FrameOf(COVPlaylistDoc* doc)
    {
        const QList<UiChildFrame*> frames = doc->Frames();
        return frames.isEmpty() ? nullptr : dynamic_cast<CSplitChildFrame*>(frames.first());
    }

    // Closes the library's frame as the user does; true when it closed.
    bool Close(COVPlaylistDoc* doc)
    {
        CSplitChildFrame* frame = FrameOf(doc);
        if (!frame) return false;
        const bool closed = frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    }
};
