// engine/WaveErrors.h — the wave engine's numbered result codes. 0 is success; 1..5 come from
// file access and decoding, 101 upwards from the engine's own checks. CWaveUtils::ReportError
// turns a code into its message (an unknown code gets the generic "could not open" text).
#pragma once

enum WaveError : unsigned {
    kWaveOk = 0,
    // File access and decoding.
    kWaveErrWrite = 1,         // writing to the file failed (disk full, permissions)
    kWaveErrRead = 2,          // reading from the file failed
    kWaveErrSeek = 3,          // seeking in the file failed (file corrupt)
    kWaveErrFileType = 4,      // bad or unrecognised file type
    kWaveErrDrmProtected = 5,  // rights-protected media
    // The engine's own checks.
    kWaveErrInternal = 101,          // internal error
    kWaveErrMemory = 102,            // memory error while accessing the wave
    kWaveErrOpen = 103,              // cannot open (in use or corrupt)
    kWaveErrFormat = 104,            // wave format not supported
    kWaveErrUnsupportedType = 105,   // file type not supported
    kWaveErrResolution = 106,        // sample resolution not supported
    kWaveErrCannotWrite = 108,       // cannot write the wave (in use or disk full)
    kWaveErrCannotSeek = 110,        // cannot seek to the position (file corrupt)
    kWaveErrPrepareBuffers = 111,    // preparing the device's play buffers failed
    kWaveErrAddBuffers = 112,        // handing buffers to the device failed
    kWaveErrCannotRead = 113,        // cannot read the wave
    kWaveErrAccessDenied = 114,      // opening for editing: access denied
    kWaveErrSharingViolation = 115,  // opening for editing: file in use
    kWaveErrPermissionDenied = 118,  // the file's or folder's permissions refuse the access
    kWaveErrNotFound = 119,          // no such file
};

// Returned by the format conversions of this program when g_bAbort stopped them: the
// destination is a valid file holding what was converted until then.
constexpr int kConvertStopped = 2;
