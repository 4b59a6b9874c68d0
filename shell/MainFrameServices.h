// shell/MainFrameServices.h — what the main frame needs of windows that are built in libraries
// the shell links but that cannot know the frame (the wave and video views, the record window,
// the burner windows, the fast-edit history window, the file converters). Start-up fills these
// in; an empty hook means "that window does not exist" and the frame behaves accordingly.
#pragma once
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class UiChildFrame;
class UiView;

// What the status panes show of the active MDI child.
struct ActiveViewStatus {
    enum class Kind {
        NoChild,  // no MDI child is active: the panes are disabled
        Other,    // a child that is neither a wave view nor a video view (the tune library)
        Wave,     // a wave view: the fields of its active waveform pane
        Video,    // a video view
    };
    Kind kind = Kind::NoChild;
    int channels = 0;             // wave: channels of the active pane's file
    int sampleRate = 0;           // wave: Hz
    QString bitsText;             // wave: resolution text of the active pane
    QString selectionLengthText;  // wave: selection length text of the active pane
    QString videoSizeText;        // video: its size text
    double frameRate = 0.0;       // video: frames per second
    QString videoSpanText;        // video: end minus start of the view, as a time
};

// The kinds of dropped files converted to a wave file before they are opened.
enum class DropConversion { Mp3, Aiff, Wma };

struct MainFrameServices {
    // The status of the active child (null when none). Empty: NoChild without a child, else
    // Other.
    std::function<ActiveViewStatus(UiChildFrame* activeChild)> viewStatus;
    // Draws the play cursor of the wave view's active pane at a byte position.
    std::function<void(UiView* view, uint32_t position)> drawPlayCursor;
    // The fast-edit single-file flag of a wave view; false for other views.
    std::function<bool(UiView* view)> isSingleFileMode;
    // Reloads every pane of a wave view that shows the file, after the file was rewritten.
    std::function<void(UiView* view, const QString& path)> reloadPanesShowing;
    // The processed channels (g_bLeftOnly, g_bRightOnly) changed: a wave view draws its panes
    // again with them.
    std::function<void(UiView* view)> showChannelSwitches;
    // The fast-edit history window is open: clear its entries (no child is active any more).
    std::function<void()> clearHistoryEntries;
    // Timed recording: start recording into the file now / stop (the flag is passed on).
    std::function<void(const QString& path)> timerRecordStart;
    std::function<void(bool flag)> timerRecordStop;
    // A burner window is open: it takes the dropped path when `framePoint` (frame client
    // coordinates) lies inside it and ignores it otherwise. Answers false when no burner window
    // is open (the frame then opens the file itself).
    std::function<bool(const QString& path, QPoint framePoint)> dropOnBurner;
    // Converts a dropped file to a wave file; MP3 and AIFF fail with a negative result, WMA
    // with any nonzero result. Empty: no converter, which counts as a failure. `wave` comes in
    // as the name asked for and receives the name the wave got (another free name, or the temp
    // folder when the source's folder takes no new file).
    std::function<int(DropConversion kind, const QString& source, QString& wave)> convert;
    // A live filter run ends: the open record window stops its recording (true); false when
    // no record window is open.
    std::function<bool()> stopLiveRecording;
    // The free-space text of the folder's file system for the status bar. Empty: the real
    // measurement (CWaveUtils::GetDiskFreeText).
    std::function<QString(const QString& folder)> diskFreeText;
    // Files that must survive "Delete All Temp Files": open documents' sources and
    // destinations, the clipboard's wave, undo steps' files.
    std::function<QStringList()> filesInUse;
    // Opens a file as File > Open does (conversions included); false when nothing opened.
    // Empty: the application's plain open.
    std::function<bool(const QString& path)> openFile;
    // The modal split-and-combine dialog, preset with a file name (may be empty). Empty: the
    // dialog does not exist yet and its command is disabled.
    std::function<void(const QString& fileName)> splitCombineDialog;
    // The modal timed-recording dialog. Empty: not there yet; its command is disabled.
    std::function<void()> timerRecordDialog;
    // Clears the held peaks of the level meter bar. Empty: no meter bar yet.
    std::function<void()> resetMeter;
    // The main window closes for good: stores what the program keeps until its exit (the sound
    // device, the settings), so that they reach the settings file in the window's own write.
    std::function<void()> storeExitSettings;
};
