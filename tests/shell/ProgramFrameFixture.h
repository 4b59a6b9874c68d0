// tests/shell/ProgramFrameFixture.h — the real program frame for window tests: a main frame
// shown as the application's, the wave document template, a document shell that is never in a
// file chooser, and temp waves in a folder of the test folder. Header only: for the test
// executables that link the shell.
#pragma once
#include "document/DocumentServices.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"
#include "shell/FrameRunDriver.h"
#include "shell/MainFrame.h"
#include "shell/OvGlobals.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <memory>

// The document's shell services: a program with no progress or record window showing, whose
// file choosers are always cancelled (a test never waits on a chooser).
class DeclineDocumentServices final : public IDocumentServices {
public:
    bool singleFile = false;  // the program's single-file mode
    bool IsSingleFileMode() override { return singleFile; }
    bool IsAskSaveCutList() override { return false; }
    bool IsStatusProgressActive() override { return false; }
    bool IsRecordWindowOpen() override { return false; }
    bool ChooseOpenFile(QString&, const QString&, const QString&) override { return false; }
    bool ChooseSaveFile(QString&, const QString&, const QString&) override { return false; }
    bool ChooseMakeDestFile(QString&, bool&) override { return false; }
};

// A view whose source-pane selection the test sets instead of the waveform panes.
class SelectionView final : public CWavorView {
public:
    using CWavorView::CWavorView;
    PaneState pane;
    PaneState ActivePaneState() const override { return pane; }
};

// The program frame with its audio windows. Temp waves go to "<test folder>/<tempName>" (not
// created here); the shell, the temp folder and the abort flag are given back at the end.
struct ProgramFrame {
    enum class Views { Selection, Wave };  // SelectionView or the plain CWavorView

    DeclineDocumentServices shell;
    IDocumentServices* previousShell = SetDocumentServices(&shell);
    QString previousTemp = settings::kTempPath.Read();
    COvGlobals globals;
    UiApp app;
    CMainFrame* frame = new CMainFrame(globals);

    explicit ProgramFrame(Views views = Views::Selection, const QString& tempName = "temp")
    {
        settings::kTempPath.Write(TestFolder() + "/" + tempName);
        app.SetMainFrame(frame);
        frame->show();
        app.AddDocTemplate(std::make_unique<DocTemplate>(
            3, "\nWavor\nWavor wavefile\nAudio wave files (*.wav)\n.wav\nWavorWavefile",
            [] { return new CWavorDoc; }, [] { return new UiChildFrame; },
            [views](UiDocument* d) -> UiView* {
                auto* doc = static_cast<CWavorDoc*>(d);
                if (views == Views::Selection) return new SelectionView(doc);
                return new CWavorView(doc);
            }));
    }
    ~ProgramFrame()
    {
        app.CloseAllDocuments();
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetDocumentServices(previousShell);
        settings::kTempPath.Write(previousTemp);
        g_bAbort = 0;
    }
    ProgramFrame(const ProgramFrame&) = delete;
    ProgramFrame& operator=(const ProgramFrame&) = delete;

    // The active audio window's view when it is a SelectionView, else null.
    SelectionView* View() { return dynamic_cast<SelectionView*>(GetActiveWaveView()); }
};
