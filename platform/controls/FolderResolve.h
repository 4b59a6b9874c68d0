// platform/controls/FolderResolve.h — what the folder picker does with a typed folder: go
// there, go there and close, say why not, or offer to create it; plus name completion and the
// reason a folder could not be created. Typed paths are taken relative to the folder being
// shown and made absolute and clean; "/" is the root, "~" the home folder. Works on the real
// file system.
#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

struct FolderAction {
    enum Kind {
        None,              // nothing happens
        Navigate,          // show the folder in path
        NavigateAndClose,  // show it and close the picker with OK
        Message,           // tell the user message; the picker stays open
        AskCreate,         // ask message (Yes/No); on Yes create path, then navigate
    };
    Kind kind = None;
    QString path;
    QString message;
    bool operator==(const FolderAction&) const = default;
};

// The absolute clean folder a typed text names, relative to the current folder ("" = it);
// a leading "~" is the user's home folder.
QString AbsoluteFolderPath(const QString& typed, const QString& currentFolder);
// The folder with one trailing '/' (the root stays "/").
QString WithTrailingSlash(const QString& folder);

// The "Open" button with the folder edit's text.
FolderAction ResolveOpen(const QString& typed, const QString& currentFolder);
// Enter in the folder edit: navigates (or offers to create), never closes.
FolderAction ResolveEnter(const QString& typed, const QString& currentFolder);
// After a character was typed or Delete pressed: the root, or a folder named with a trailing
// '/', is shown at once.
FolderAction ResolveTyped(const QString& typed, const QString& currentFolder);

// Creates the folder and every missing level above it; true when it exists afterwards.
bool CreateFolderPath(const QString& path);

// The kind of medium a folder is on, which decides the message when creating fails.
enum class MountKind { Fixed, Removable, Network, ReadOnlyDisc };
// By the file system type and the mount point of the medium.
MountKind ClassifyMount(const QByteArray& fileSystemType, const QString& mountRoot);
// The medium of a path (of its nearest existing folder above).
MountKind MountKindOf(const QString& path);
// The message shown when creating a folder failed; the Enter key's wording differs in the last.
QString CreateFailureMessage(MountKind kind, bool fromEnterKey);

// Completion of the last element of a typed path: when exactly one of the entries whose names
// begin with it (compared exactly, as the file system does) is a folder, the text completed
// with the rest of that folder's name; selectionStart/Length mark the completed part.
struct FolderCompletion {
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;
};
std::optional<FolderCompletion> CompleteFolderName(const QString& typed,
                                                   const QString& currentFolder);

// The picker's file-type list: "Show Folders Only" with pattern "." (matches no file), then the
// caller's "description|patterns|..." pairs, or "All Files (*.*)" / "*.*" when it gives none.
std::vector<std::pair<QString, QString>> FolderPickerFileTypes(const QString& callerFilter);
// Name filters of a pattern list ("*.wav;*.mp3"); "*.*" is every file, "." no file at all.
QStringList NameFiltersOf(const QString& patterns);
