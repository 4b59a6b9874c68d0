// shell/WavorAppTemplates.cpp — the three document kinds, registered in this order: video (22),
// tune library (26), audio (3). Tune library documents are not part of the program yet: their
// template is registered (file filter, extension, order) and opening one of their files says so
// instead of opening anything.
#include "WavorApp.h"

#include "ChildFrame.h"
#include "document/OvVideoDoc.h"
#include "document/OvVideoView.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "platform/messages/MessageBox.h"
#include "platform/ui/DocTemplate.h"

namespace {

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
const char* const kAudioStrings =
    "\nWavor\nWavor wavefile\nAudio wave files (*.wav;*.mp3;*.wma)\n"
    ".wav\nWavorWavefile\nWavor Wavefile";

// A document kind the program cannot open yet: says so and makes no document.
std::unique_ptr<DocTemplate> UnavailableTemplate(int id, const char* strings, const QString& kind)
{
    auto refuse = [kind]() -> UiDocument* {
        ShowMessage(QStringLiteral("%1 documents are not available yet in this version of Wavor: "
                                   "the file cannot be opened.")
                        .arg(kind),
                    Msg::Ok | Msg::IconInformation);
        return nullptr;
    };
    return std::make_unique<DocTemplate>(
        id, QString::fromUtf8(strings), refuse, [] { return new CChildFrame; },
        [](UiDocument*) -> UiView* { return nullptr; });
}

}  // namespace

void CWavorApp::RegisterTemplates()
{
    AddDocTemplate(std::make_unique<DocTemplate>(
        kVideoTemplateId, QString::fromUtf8(kVideoStrings), [] { return new COvVideoDoc; },
        [] { return new CChildFrame; },
        [](UiDocument* document) -> UiView* {
            return new COVVideoView(static_cast<COvVideoDoc*>(document));
        }));
    AddDocTemplate(UnavailableTemplate(kTuneLibraryTemplateId, kTuneLibraryStrings,
                                       QStringLiteral("Tune library")));
    AddDocTemplate(std::make_unique<DocTemplate>(
        kAudioTemplateId, QString::fromUtf8(kAudioStrings), [] { return new CWavorDoc; },
        [] { return new CChildFrame; },
        [](UiDocument* document) -> UiView* {
            return new CWavorView(static_cast<CWavorDoc*>(document));
        }));
}
