// filters/effects/ClipReport.h — the clip feedback the effects give after each block: when the
// block's output clipped and a dialog is bound, the dialog's clip light is lit.
#pragma once

class IFilterDialogLink;

// Takes (and clears) the program's clip flag; calls OnClip on the dialog when it was set.
void ReportClipToDialog(IFilterDialogLink* dialog);
