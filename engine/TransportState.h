// engine/TransportState.h — TransportState, the state of the program-wide transport (CWaveIO),
// which every window asks about; a header of its own so that a window's helpers can name a
// state without the whole transport.
#pragma once

enum class TransportState {
    Playing,
    Paused,
    Stopped,
    Monitoring,  // capture running without writing (the record window)
    Recording,
    PlayingWhileRecording,  // a take is captured while the output plays
};
