// engine/TransportResult.h — TransportResult, what a transport operation that can fail tells its
// caller (CWaveIO's playback and recording, and IBlockOutput's block hand-over).
#pragma once

enum class TransportResult {
    Done,            // playing, started, the block taken, recording, the format accepted
    NothingToPlay,   // no buffer was given
    FileFailed,      // a file could not be reopened or the take written (the user was told; a
                     // notification sound only logs it)
    DeviceFailed,    // no sound device, or it refused (told as the operation says)
    FormatRejected,  // the capture device does not take the format (the user was warned)
    Stopped,         // a stop request (g_bAbort) ended the wait for the device's room
};
