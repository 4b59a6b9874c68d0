// document/DocumentServices.h — what the audio document needs of the application shell above it:
// the fast-edit and ask-about-session settings, whether a long operation shows its progress,
// whether the record window is open, and the file dialogs. The application installs its
// implementation at start-up; tests install their own. Without one, DefaultDocumentServices
// answers: the settings from the profile (section "Wavor"), no progress, no record window, and Qt's
// file dialogs. GUI thread only.
#pragma once
#include <QString>

class IDocumentServices {
public:
    virtual ~IDocumentServices() = default;

    virtual bool IsSingleFileMode() = 0;        // "SingleFileMode": open new documents in fast edit
    virtual bool IsAskSaveCutList() = 0;        // "AskSaveCutList"
    virtual bool IsStatusProgressActive() = 0;  // a long operation reports progress
    virtual bool IsRecordWindowOpen() = 0;

    // File dialogs: `path` holds the proposal on entry and the choice (absolute and clean) on
    // return; false when cancelled. They start in the proposal's folder, else LastUsedFolder(). The
    // filter is in Qt's form ("Wave File (*.wav);;All files (*)").
    virtual bool ChooseOpenFile(QString& path, const QString& defaultExt,
                                const QString& filter) = 0;
    virtual bool ChooseSaveFile(QString& path, const QString& defaultExt,
                                const QString& filter) = 0;
    // The save dialog of "Make Destination the source", with its check box "Delete Original
    // Source File" (unchecked at first; its state on OK in deleteOriginal).
    virtual bool ChooseMakeDestFile(QString& path, bool& deleteOriginal) = 0;

    // The filter window activated last, while it is still open: whether there is one, and its
    // Preview, which returns when the preview has ended. Without filter windows: none.
    virtual bool HasActiveFilterWindow() { return false; }
    virtual void PreviewActiveFilterWindow() {}

    // The application's progress dialog: opened over [begin, end] with a text, moved (which
    // dispatches pending events, so its Cancel can set g_bAbort) and closed. Without an
    // application nothing shows.
    virtual void OpenProgressDlg(int /*begin*/, int /*end*/, const QString& /*text*/) {}
    virtual void SetProgressDlgPos(int /*position*/) {}
    virtual void CloseProgressDlg() {}
};

class DefaultDocumentServices : public IDocumentServices {
public:
    bool IsSingleFileMode() override;
    bool IsAskSaveCutList() override;
    bool IsStatusProgressActive() override { return false; }
    bool IsRecordWindowOpen() override { return false; }
    bool ChooseOpenFile(QString& path, const QString& defaultExt, const QString& filter) override;
    bool ChooseSaveFile(QString& path, const QString& defaultExt, const QString& filter) override;
    bool ChooseMakeDestFile(QString& path, bool& deleteOriginal) override;
};

// Installs the shell's implementation (not owned; null restores the default). Returns the
// previous one (null when the default was in place).
IDocumentServices* SetDocumentServices(IDocumentServices* shell);
IDocumentServices& DocumentServices();

// Where file dialogs start when they have no better proposal: the folder of the last path the
// user picked ("LastPath" of "Wavor"), or the home folder when it is unset or gone. Dialogs are
// given their start folder: the process's current folder never changes.
QString LastUsedFolder();

// The wave filter of the document's file dialogs: "Wave File (*.wav);;All files (*)".
QString WaveFileDialogFilter();

// Qt's file dialog reads a '"' in its name box as quotes around a list of names (`a "q" b`
// gives "q"), with no way to write the character itself. A proposed name is shown with each
// '"' turned into "'", so that the name shown is the name the dialog gives back.
QString FileDialogProposal(const QString& fileName);
// True (after telling the user) when a typed name holds a '"': the dialog would give back
// another name than the one shown, so it refuses it.
bool RefuseQuotedFileName(const QString& typed);
