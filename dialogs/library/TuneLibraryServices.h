// dialogs/library/TuneLibraryServices.h — what the tune library's window needs of the program above
// it: the status line, the preferences sheet, opening a track as an audio document, the audio CD
// burner and the batch editor (the tracks and playlists the library hands them), the main window;
// and the questions it asks the user (folder and file pickers, the playlist name, modal dialogs).
// The program installs its host at start-up; tests install their own and script the questions.
// Without a host the services do nothing and the questions are answered by the real dialogs. GUI
// thread only.
#pragma once
#include "platform/controls/LibraryDragData.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

class ITuneLibraryServices {
public:
    virtual ~ITuneLibraryServices() = default;
    virtual void SetStatusTextId(int stringId) = 0;
    // Opens the preferences sheet at page startPage; the sheet's result.
    virtual int ShowPreferences(int startPage) = 0;
    // Opens the file as an audio document, converting it as File > Open does.
    virtual void OpenConverted(const QString& path) = 0;
    // Opens the audio CD burner as its own command does (or brings it to the top), then adds
    // the tracks in order: the library's selected rows, or every row of a playlist being burnt.
    virtual void BurnTracks(const std::vector<LibraryDragTrack>& tracks) = 0;
    // Opens the batch editor as its own command does and loads the named playlist's files into
    // its file list.
    virtual void BatchProcessPlaylist(const QString& name) = 0;
    virtual QWidget* MainWindow() = 0;
    // The program's tune-library-open flag (set while a library document exists).
    virtual void SetTuneLibraryOpen(bool open) = 0;
};

// Installs the host (not owned; null uninstalls); returns the previous one.
ITuneLibraryServices* SetTuneLibraryServices(ITuneLibraryServices* host);
ITuneLibraryServices* TuneLibraryServices();

// The questions. Empty results (or false) mean the user cancelled.
struct TuneLibraryPrompts {
    // A folder: title, start folder; the chosen folder without a trailing '/'.
    std::function<QString(const QString& title, const QString& start)> pickFolder;
    // Existing files: title, start folder, filter ("desc|patterns|...||"), several allowed.
    std::function<QStringList(const QString& title, const QString& start, const QString& filter)>
        pickOpenFiles;
    // A file to write: title, proposed path, filter; asks before replacing.
    std::function<QString(const QString& title, const QString& proposed, const QString& filter)>
        pickSaveFile;
    // The playlist name dialog: in, the starting name; out, the entered one. False: Cancel.
    std::function<bool(QString& name)> askPlaylistName;
    // Runs a dialog modally; its result code.
    std::function<int(QDialog& dialog)> runModal;
};

// The prompts in use (the real dialogs unless replaced), and replacing them (an empty member
// keeps the real dialog for that question); returns the previous set.
const TuneLibraryPrompts& Prompts();
TuneLibraryPrompts SetTuneLibraryPrompts(const TuneLibraryPrompts& prompts);

// Host helpers that do nothing without a host.
void LibraryStatusText(int stringId);
QWidget* LibraryMainWindow();

// A "desc|patterns|desc|patterns||" filter as a Qt file-dialog filter list.
QString QtFileFilter(const QString& mfcFilter);
