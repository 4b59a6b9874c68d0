// filters/effects/ClipReport.cpp — clip feedback after a block.
#include "ClipReport.h"

#include "engine/WaveBuffer.h"
#include "filters/framework/FilterDialogLink.h"

void ReportClipToDialog(IFilterDialogLink* dialog)
{
    if (CWaveBuffer::TakeClipFlag() && dialog != nullptr) dialog->OnClip();
}
