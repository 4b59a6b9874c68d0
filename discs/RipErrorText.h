// discs/RipErrorText.h — the ripper's error codes and their texts. The CD-access layer
// (CdAccess.h) maps libcdio's results onto these codes: a failed read is code -4 with the
// transport status 4, an unusable handle -7, a read paranoia could not verify -15.
#pragma once
#include <QString>

enum AkripError : int {
    kAkripOk = 0,
    kAkripErrAspi = -4,  // with a transport status (AspiStatusText)
    kAkripErrBufferTooSmall = -6,
    kAkripErrBadHandle = -7,
    kAkripErrJitter = -15,
};

// The text of an error code; code -4 carries the status number and the status's own text
// (empty for a status without one).
QString AspiErrorText(int code, int aspiStatus = 0);
// The text of a transport status; empty when the status has none.
QString AspiStatusText(int aspiStatus);
