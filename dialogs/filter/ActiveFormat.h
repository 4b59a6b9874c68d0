// dialogs/filter/ActiveFormat.h — the sample rate and channel count of the recording the filter
// windows work on: the source of the active wave view, else 44100 Hz stereo.
#pragma once

struct ActiveFormat {
    int rate = 44100;  // Hz
    int channels = 2;
    bool fromView = false;  // a wave view was active
};

ActiveFormat ActiveSourceFormat();
