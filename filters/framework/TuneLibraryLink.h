// filters/framework/TuneLibraryLink.h — what a filter run needs of the tune library's document:
// the path of the track selected in it. The library's document implements this beside its
// document base; the run driver finds it on the active library document by a cross-cast, so no
// library header is included below the library. A filter previewed while the tune library is
// the active window plays that track through the filter.
#pragma once
#include <QString>

class ITuneLibrarySelection {
public:
    virtual ~ITuneLibrarySelection() = default;
    // Full path of the selected track; empty when no track is selected.
    virtual QString GetSelectedTrackPath() const = 0;
};
