// shell/WavorAppTemplates.cpp — the three document kinds, registered in this order: video (22),
// tune library (26), audio (3).
#include "WavorApp.h"

#include "ChildFrame.h"
#include "MainFrame.h"
#include "document/OvVideoDoc.h"
#include "document/OvVideoView.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "dialogs/library/OVPlaylistDoc.h"
#include "dialogs/library/SplitChildFrame.h"
#include "dialogs/library/TrackList.h"
#include "platform/ui/DocTemplate.h"

namespace {

// Ties each document kind to its id, its strings and the factories for its document, frame and
// view, and derives the program's lists of file extensions from those same strings.
// RegisterTemplates hands the application one template per kind. The extension functions build
// short-lived templates without factories just to read the strings, so they work without any
// registration and follow a change to the strings.
constexpr int kVideoTemplateId = 22;
constexpr int kTuneLibraryTemplateId = 26;
constexpr int kAudioTemplateId = 3;

// Template strings: window title, document name, new-file name, filter, extension, file type id,
// file type name.
const char* const kVideoStrings =
    "Wavor6\n\nWavorVideoDoc\nVideo Files (*.avi;*.asf;*.mpg;*.mpeg)\n"
    ".avi\nOvVideoDoc.Document\nCOvVideoDoc Document";
const char* const kTuneLibraryStrings =
    "\"\nOVTuneLibrary\nOVTuneLibrary\nOV Audio Tune Library (*.xml)\n.xml\nOVMusicLibrary\n"
    "Wavor Music Library\"";
// The leading newline is an empty window title. Dropping it would shift every later field by one
// place.
const char* const kAudioStrings =
    "\nWavor\nWavor wavefile\nAudio wave files (*.wav;*.mp3;*.wma)\n"
    ".wav\nWavorWavefile\nWavor Wavefile";

}  // namespace

void CWavorApp::RegisterTemplates()
{
    AddDocTemplate(std::make_unique<DocTemplate>(
        kVideoTemplateId, QString::fromUtf8(kVideoStrings), [] { return new COvVideoDoc; },
        [] { return new CChildFrame; },
        [](UiDocument* document) -> UiView* {
            // The cast is unchecked and holds because this template's own document factory makes a
            // COvVideoDoc. Change both together; the same goes for the two templates below.
            return new COVVideoView(static_cast<COvVideoDoc*>(document));
        }));
    AddDocTemplate(std::make_unique<DocTemplate>(
        kTuneLibraryTemplateId, QString::fromUtf8(kTuneLibraryStrings),
        [] { return new COVPlaylistDoc; }, [] { return new CSplitChildFrame; },
        [](UiDocument* document) -> UiView* {
            return new CRightView(static_cast<COVPlaylistDoc*>(document));
        }));
    AddDocTemplate(std::make_unique<DocTemplate>(
        kAudioTemplateId, QString::fromUtf8(kAudioStrings), [] { return new CWavorDoc; },
        [] { return new CChildFrame; },
        [](UiDocument* document) -> UiView* {
            return new CWavorView(static_cast<CWavorDoc*>(document));
        }));
}

QStringList CWavorApp::AudioFileExtensions()
{
    const DocTemplate audio(kAudioTemplateId, QString::fromUtf8(kAudioStrings), {}, {}, {});
    QStringList extensions = audio.Extensions();
    // Formats that are converted on opening follow the template's own; an extension already listed
    // is not added twice.
    for (const QString& ext : CMainFrame::ConvertedExtensions())
        if (!extensions.contains(ext)) extensions.append(ext);
    return extensions;
}

QStringList CWavorApp::OpenedFileExtensions()
{
    const DocTemplate video(kVideoTemplateId, QString::fromUtf8(kVideoStrings), {}, {}, {});
    // Audio extensions come first, so an extension shared with video keeps its audio place.
    QStringList extensions = AudioFileExtensions();
    for (const QString& ext : video.Extensions())
        if (!extensions.contains(ext)) extensions.append(ext);
    return extensions;
}
