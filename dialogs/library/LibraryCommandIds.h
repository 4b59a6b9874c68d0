// dialogs/library/LibraryCommandIds.h — command ids of the tune library's window: its own menu
// and toolbar commands. The play, select-all and close commands it shares with the audio window
// keep the audio window's names (DocCmd, document/DocumentCommandIds.h).
#pragma once

namespace LibCmd {

// clang-format off
inline constexpr unsigned kAddFile               = 33101;  // "Add File to Library..."
inline constexpr unsigned kAddFolder             = 33102;  // "Add Folder to Library..."
inline constexpr unsigned kPlayTracks            = 33105;  // "Play Tracks"
inline constexpr unsigned kRemove                = 33106;  // "Remove Track"
inline constexpr unsigned kProperties            = 33107;  // "Track Properties..."
inline constexpr unsigned kEditTrack             = 33108;  // "Edit Track..."
inline constexpr unsigned kPlaylistFromSelection = 33098;  // "Create New Playlist from Selection"
inline constexpr unsigned kNewPlaylist           = 33109;  // "New Playlist..."
inline constexpr unsigned kNewEmptyPlaylist      = 33122;  // "Create New Empty Playlist..."
// The playlist tree's context menu.
inline constexpr unsigned kCreatePlaylist        = 33121;  // "Create New Playlist..."
inline constexpr unsigned kRenamePlaylist        = 33131;  // "Rename This Playlist..."
inline constexpr unsigned kDeletePlaylist        = 33119;  // "Delete This Playlist"
inline constexpr unsigned kExportPlaylist        = 33120;  // "Export This Playlist..."
inline constexpr unsigned kBatchPlaylist         = 33126;  // "Run Batch Processing on this Playlist..."
inline constexpr unsigned kImport                = 33110;  // "Import Playlist..." (File menu)
inline constexpr unsigned kImport2               = 33123;  // "Import Playlist..." (Playlists menu)
inline constexpr unsigned kExport                = 33124;  // "Export Playlist..."
inline constexpr unsigned kBurnPlaylist          = 33125;  // "Burn a CD from this Playlist..."
inline constexpr unsigned kBurnSelected          = 33129;
inline constexpr unsigned kCheckTracks           = 33141;  // "Check Tracks..."
// clang-format on

}  // namespace LibCmd
