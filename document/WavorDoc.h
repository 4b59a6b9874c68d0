// document/WavorDoc.h — CWavorDoc, the document of an audio window: one recording opened from
// disk (the source, the document's path) and, beside it, an optional second wave that edits and
// filter runs produce (the destination). It owns both sample buffers, the destination's name and
// the window's switches, and carries out the document commands of the audio window.
//
// Two modes, fixed when the file is opened ("SingleFileMode" setting):
//  - source/destination mode: edits change the active pane's file in place; filter runs read the
//    source and write the destination (a temp wave when there is none, IsDestTemp());
//  - single-file (fast-edit) mode: only the source is used; edits are queued in the source's cut
//    list (engine/CutListSource.h) and never change the recording until it is rendered.
// The buffers are not kept open: each operation opens what it needs and closes it again.
// All positions are byte offsets into a wave's data chunk. GUI thread only.
//
// Closing while a filter run (g_bRunActive) is active raises g_bAbort and puts the close off
// until the run has unwound: the run's loop is further down the GUI thread's stack, so nothing
// may be freed before it returns. The close then goes ahead as it was asked.
//
// The undo history (m_undo) records a step before each in-place edit of source/destination mode;
// its popup is rebuilt from the Mute update handler (ids 34000..34019, newest first).
// In fast edit every edit command adds one edit to the source's cut list and marks the document
// modified; the recording changes only when Save Source renders the edits into it. The part
// m_fastEdit (DocFastEdit.h) holds the cut list and is the fast-edit form of the edits; the edit
// commands go through Edits(), the edit form (in place or fast edit) picked when the file is
// opened.
#pragma once
#include "DocEditsInPlace.h"
#include "DocFastEdit.h"
#include "DocDestination.h"
#include "DocRunRequest.h"
#include "EditDialogServices.h"
#include "FadeShape.h"
#include "Undo.h"

#include "engine/WaveBuffer.h"
#include "platform/ui/UiDocument.h"

#include <QString>

#include <array>
#include <cstdint>

class CWavorView;
class CWaveDisp;
class IFilterChainRun;
struct EditTarget;

class CWavorDoc : public UiDocument {
public:
    CWavorDoc();
    ~CWavorDoc() override;

    // Undo depth from the profile value "MaxUndoLevs" of "Wavor": 20 when absent, 10 when the
    // stored value lies outside 1..500. Read by the constructor for the undo history.
    static int UndoDepthSetting();

    // The destination: full path, empty when there is none, and whether it is a temp wave made
    // for it. The document's destination keeps them; its view and the run driver ask it.
    QString GetDestFileName() const { return m_destination.Path(); }
    bool IsDestTemp() const { return m_destination.IsTemp(); }
    // Names the destination (empty: none) and says whether it is a temp wave; the destination
    // buffer takes the name and the view shows it. The panes read the file at their next update.
    void SetDestination(const QString& path, bool temp);
    // True when `path` names the recording's own file.
    bool IsOwnPath(const QString& path) const;
    bool IsSingleFileMode() const { return m_fastEdit.IsOn(); }
    // "S&ync files" of this window; the command also stores it as the next window's.
    bool IsSyncMode() const { return m_bSyncMode; }
    void SetSyncMode(bool sync) { m_bSyncMode = sync; }
    bool IsLoopPlay() const { return m_bLoopPlay; }
    // Where "Preview from here" starts its preview while it does (bytes), else 0.
    uint32_t PreviewStart() const { return m_nPreviewStart; }
    int GetUndoDepth() const { return m_nUndoDepth; }

    // The document's one view (the audio window has exactly one), or null.
    CWavorView* GetView() const;

    // True when the recording is a temp wave the program made (Make Waves) that has not been
    // saved under a name of the user's: closing the window would leave it lost in the temp
    // folder, so closing asks about it as about unsaved edits.
    bool IsTempSource() const;
    // Every close the user asks for (Close Source, the window's close box, Close All, Exit)
    // asks SaveModified once and obeys the answer; while a filter run unwinds the close waits.
    void CloseAfterAsking();

    // UiDocument
    bool OnOpenDocument(const QString& path) override;
    bool SaveModified() override;
    bool CanCloseFrame(UiChildFrame* frame) override;
    void OnCloseDocument() override;
    // CommandTarget: a filter run locks the commands that would touch its files out.
    bool OnCmdMsg(unsigned id, CmdMsg kind, CmdUI* ui) override;

    // Commands (also reachable by id through the command map) ---------------------------------
    void OnOpenDestination();   // "Open D&estination..."
    void OnCloseDestination();  // "Close &Destination"
    void OnMakeDestSource();    // "&Make Destination the source..."
    void OnCloneSource();       // "Clo&ne Source"
    void OnViewSpectrogram();   // "View Spectrogram"
    void OnSyncFiles();         // "S&ync files": toggles and stores "SYNCMODE"
    // "Preview from here": the filter window activated last previews from the last right-click
    // in the active pane to the end of the source.
    void OnPreviewFromHere();
    // "Save Source As" without the export formats: the source (in fast edit without queued
    // edits) copied under a name the user picks. False when cancelled or failed.
    virtual bool SaveSourceAs(bool openAfterSave);
    // "Save Destination As": in fast edit the source as above; else the save window offers
    // waves only, starting from a free numbered name beside the source and the destination's
    // resolution. The same resolution saves a copy (CDocDestination::SaveCopy), another converts
    // into the chosen one (with the chosen dither). The saved file becomes the destination; never
    // over the source. False when cancelled or failed.
    bool SaveDestinationAs();
    // Play: the active pane's selection (to the end when nothing is selected); resumes a
    // pause. Stop: ends playback and loop play.
    void OnPlayFile();
    void OnStopFile();
    // Plays the active pane's marked area unless the transport plays or is paused.
    void PlayMarkedArea();

    // Undo (WavorDocUndo.cpp), in the edit form's way (DocEdits.h): UndoStep is the undo
    // popup's entry `id`, in place the steps newest first down to the chosen one (id 34000 +
    // index; a step whose restore fails stays, and so do the older ones), in fast edit the
    // newest queued edit dropped; OnUndoLastEdit is "Undo Last Edit".
    void UndoStep(unsigned id);
    void OnUndoLastEdit();
    void RebuildUndoMenu();

    // Edit commands on the active pane's selection that make another file.
    void OnPasteAsNewFile();  // WavorDocEdit.cpp
    void OnChopFile();        // WavorDocChop.cpp
    // The edits of sample data: clipboard, range edits and repairs, in the form of the
    // document's mode (in place with their undo steps, or queued in fast edit).
    DocEdits& Edits() { return *m_edits; }

    // What a filter run over this document works on (WavorDocRun.cpp): its source (opened once
    // for its format), the active pane's selection or the "Preview from here" range, and the
    // channel mode asked for (kBySource: the source's own), replaced by the chain's when one
    // runs.
    DocRunRequest MakeRunRequest(ChannelMode asked, const IFilterChainRun* chain);

    // "Save So&urce..." in fast edit: the edits rendered into the recording; false (after 32961)
    // when not (WavorDocSave.cpp).
    bool SaveSource();
    // The fast-edit state and edits: the cut list and the fast-edit forms of the edit commands.
    DocFastEdit& FastEdit() { return m_fastEdit; }
    const DocFastEdit& FastEdit() const { return m_fastEdit; }

    // Whole-file commands (WavorDocFormat.cpp). ConvertFileSampleRate converts the document's
    // file through a temp wave renamed over `output` (20 bits are stored as 24); true when
    // done. ResampleFile is the batch editor's form (needs a view; examines no result).
    void OnChangeSampleRate();
    void OnFileInfo();
    bool ConvertFileSampleRate(int newRate, int newBits, int quality, int dither,
                               const QString& output);
    void ResampleFile(int newRate, int newBits, int quality, int dither, const QString& path);

    // The two waves and the undo history of in-place edits.
    CWaveBuffer& Source() { return m_source; }
    const CWaveBuffer& Source() const { return m_source; }
    CWaveBuffer& Dest() { return m_destination.Buffer(); }
    const CWaveBuffer& Dest() const { return m_destination.Buffer(); }
    CUndo& Undo() { return m_undo; }
    const CUndo& Undo() const { return m_undo; }

private:
    void RegisterCommands();
    void RegisterTransportCommands();  // WavorDocTransport.cpp
    void RegisterUpdateRules();
    void RegisterMarkerAndClipboardRules();
    void RegisterEditCommands();       // WavorDocEdit.cpp
    void RegisterRangeCommands();      // WavorDocRange.cpp
    void RegisterMarkerCommands();     // WavorDocMarkers.cpp
    void RegisterSelectionCommands();  // WavorDocMarkers.cpp
    void RegisterUndoCommands();       // WavorDocUndo.cpp
    void RegisterFormatCommands();     // WavorDocFormat.cpp
    // Enables the element when `rule` holds and some handler of this document runs the id.
    void EnableIfHandled(CmdUI& ui, bool rule);

    // SaveModified's parts.
    bool SaveModifiedSingleFile();
    bool SaveModifiedTempDest();
    bool SaveModifiedTempSource();  // two files: the temp recording itself
    // Asks for a name and moves the temp destination there; false only when the move failed.
    bool SaveTempDestination();
    // The destination saved under `target` (CDocDestination::SaveCopy); saving it over itself
    // leaves nothing unsaved.
    bool SaveWaveCopy(QString& target);
    void DeleteDestinationFiles();
    // Destination bookkeeping shared by the commands.
    void AdoptDestination(const QString& path);  // named, opened and closed, not temp
    void DropDestination();   // source pane active, name and temp state cleared, views told
    bool AskAboutTempDest();  // SaveModified when a temp dest is pending
    void MakeTempDestSource();
    void MakeSourcePaneActive();
    void InvalidateView();
    // True (after message 1442) when another open document has this path.
    bool RefuseIfOpenElsewhere(const QString& path) const;
    // Closes the document and deletes the chopped recording with its companion files.
    void DropChoppedRecording(const QString& file);
    // Save As to MP3, WMA, AIFF, a compressed format or text (WavorDocSave.cpp).
    bool ExportSourceAs(const EditDialogServices::SaveChoice& choice);
    // True (after message 400) when a fast-edit document holds edits not yet saved.
    bool RefuseUnsavedFastEdits() const;

    // The source's edited state written to a new wave (a copy while no edits are queued);
    // false after a message that says why, or when the user kept the recording from being
    // replaced by an empty file (ConfirmEmptyRenderOver).
    bool RenderSourceTo(const QString& path);
    // Fast edit: true unless `path` is the recording, which holds audio, the edited stream holds
    // none and the user, asked, says No.
    bool ConfirmEmptyRenderOver(const QString& path);

    // A close asked for during a filter run waits, as asked (through the frame: with
    // SaveModified; directly: without), until the run has unwound.
    enum class PendingClose { None, ThroughFrame, Direct };
    bool PutOffCloseWhileRunning(PendingClose how);
    void RetryPendingClose();

    // Fields, in the order in which they are built (destroyed in reverse) ---------------------
    CUndo m_undo{10};  // first, so that its temp waves go last
    int m_nUndoDepth = 20;
    uint32_t m_nPreviewStart = 0;  // bytes; nonzero only while "Preview from here" starts one
    // Its cut list outlives the source buffer, which reads it; it keeps only the buffer's address.
    DocFastEdit m_fastEdit{*this, m_source};
    CWaveBuffer m_source{4096, 4096};
    CDocDestination m_destination;
    bool m_bSyncMode = true;  // "SYNCMODE": the panes scroll and zoom together
    bool m_bLoopPlay = false;
    PendingClose m_pendingClose = PendingClose::None;
    // The two forms of the edits; m_edits is the mode's, picked where the mode is set.
    DocEditsInPlace m_inPlaceEdits{*this};
    DocEdits* m_edits = &m_fastEdit;  // fast edit until an open says otherwise
};

// Stores a path the user picked in a file dialog as "LastPath" of "Wavor".
void StoreLastPath(const QString& path);

// The document of the active audio window, or null (no active window, or another kind).
CWavorDoc* GetActiveWaveDoc();
