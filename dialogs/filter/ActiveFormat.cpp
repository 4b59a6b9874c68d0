// dialogs/filter/ActiveFormat.cpp — the format of the active recording.
#include "ActiveFormat.h"

#include "document/WavorDoc.h"
#include "document/WavorView.h"

// Reads the active view's document; without a view or document the struct's defaults stay, and a
// rate or channel count of zero or less keeps its own default.
ActiveFormat ActiveSourceFormat()
{
    ActiveFormat format;
    CWavorView* view = GetActiveWaveView();
    CWavorDoc* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc == nullptr) return format;
    format.fromView = true;
    if (doc->Source().GetSampleRate() > 0) format.rate = int(doc->Source().GetSampleRate());
    if (doc->Source().GetChannels() > 0) format.channels = doc->Source().GetChannels();
    return format;
}
