// document/ClipboardWave.h — the program's clipboard wave: the last copied audio lives in one
// temp wave file; the desktop clipboard carries only our own announcement of it, under a
// private MIME type whose payload names this process and that file. Another program's
// clipboard content (even a wave) is never pasted, and an announcement from another instance
// or for a file that is gone counts as nothing. GUI thread only.
#pragma once
#include <QString>

#include <cstdint>

// The MIME type of our announcement.
inline constexpr const char* kClipboardWaveMime = "application/x-wavor32-clipboard-wave";

// Where the clipboard wave's path is kept. The application points this at its own string at
// start-up (it deletes the file when it exits); until then, and after a null one, a string of
// this library is used. Returns the string pointed at before.
QString* SetClipboardWaveSlot(QString* slot);
QString& ClipboardWaveFile();

// Puts our announcement of ClipboardWaveFile() on the desktop clipboard.
void AnnounceClipboardWave();
// True when the clipboard holds our announcement of the current clipboard wave and that file
// exists.
bool ClipboardHoldsOurWave();

// The clipboard wave made ready for a pane with `targetChannels` channels: its name and data
// length in bytes. A mono wave pasted into stereo is copied into both channels; a stereo wave
// pasted into mono gives its left channel (g_bLeftOnly), its right (g_bRightOnly) or the mean
// of the two. Such a converted copy is a temp wave that goes with the object. False without a
// word when the wave cannot be read or converted (the engine tells about its own failures).
struct PreparedClipboardWave {
    PreparedClipboardWave() = default;
    ~PreparedClipboardWave();
    PreparedClipboardWave(const PreparedClipboardWave&) = delete;
    PreparedClipboardWave& operator=(const PreparedClipboardWave&) = delete;

    QString name;
    uint32_t length = 0;
    bool converted = false;  // name is a converted copy, not the clipboard wave itself
};
bool PrepareClipboardWave(int targetChannels, PreparedClipboardWave& out);
