// tests/platform/ui/UiTestDoubles.h — a small MDI program built on the UI layer for the tests:
// an application, a main frame, a document that records its hooks, its view and child frame,
// each able to register a command and update handler on demand.
#pragma once
#include "platform/ui/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiChildFrame.h"
#include "platform/ui/UiDocument.h"
#include "platform/ui/UiMainFrame.h"
#include "platform/ui/UiView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

// Every layer can be told to claim a command id; a claimed command records who ran it.
template <class Base>
class Claiming : public Base {
public:
    using Base::Base;
    void Claim(unsigned id, QString name, QStringList* log)
    {
        this->OnCommand(id, [name, log] { log->append(name); });
    }
    void ClaimRange(unsigned first, unsigned last, std::function<void(unsigned)> handler)
    {
        this->OnCommandRange(first, last, std::move(handler));
    }
    void ClaimUpdate(unsigned id, std::function<void(CmdUI&)> handler)
    {
        this->OnUpdateCommand(id, std::move(handler));
    }
};

class TestDoc : public Claiming<UiDocument> {
public:
    // Opening fails for paths that do not exist; SaveModified answers from `saveAnswer`.
    bool OnOpenDocument(const QString& path) override
    {
        SetModifiedFlag(false);
        return QFile::exists(path);
    }
    bool SaveModified() override
    {
        ++saveAsked;
        return saveAnswer;
    }
    bool saveAnswer = true;
    int saveAsked = 0;
};

class TestView : public Claiming<UiView> {
public:
    using Claiming<UiView>::Claiming;
    // Every activation change of every test view, as "+title" (gained) or "-title" (lost).
    static QStringList& ActivationLog()
    {
        static QStringList log;
        return log;
    }
    void OnActivateView(bool activate, UiView* activated, UiView* deactivated) override
    {
        if (activate && activated != this) return;
        if (!activate && deactivated != this) return;
        ActivationLog().append((activate ? "+" : "-") + Document()->Title());
    }
};

class TestChildFrame : public Claiming<UiChildFrame> {};
class TestMainFrame : public Claiming<UiMainFrame> {};
class TestApp : public Claiming<UiApp> {};

// A program with one ".wav" template; tears down in the right order.
struct TestProgram {
    TestApp app;
    TestMainFrame* frame = new TestMainFrame;
    DocTemplate* waves = nullptr;

    TestProgram()
    {
        app.SetMainFrame(frame);
        frame->show();
        app.LoadStdProfileSettings(4);
        waves = app.AddDocTemplate(std::make_unique<DocTemplate>(
            3,
            "\nWavor\nWavor wavefile\nAudio wave files (*.wav;*.mp3;*.wma)\n.wav\nWavorWavefile\n"
            "Wavor Wavefile",
            [] { return new TestDoc; }, [] { return new TestChildFrame; },
            [](UiDocument* d) { return new TestView(d); }));
    }
    ~TestProgram()
    {
        app.CloseAllDocuments();
        delete frame;
        Flush();
    }
    // Runs the deferred deletions of closed documents and frames.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
