// dialogs/edit/WaveFileDialogServices.h — puts the program's Save As, sample-rate and
// file-information windows into the document's dialog hooks (the document cannot include this
// library), and the WMA codec window into the engine's chooser. Hooks installed by others are kept.
#pragma once
#include "document/EditDialogServices.h"

class QWidget;

void InstallWaveFileDialogServices();

// The hooks' bodies, for tests that drive the windows with a prepared dialog in place of exec:
// `run` shows the dialog and returns whether it was accepted.
class CSaveWaveDialog;
class CSampleRateDlg;
bool RunSaveWaveDialog(EditDialogServices::SaveChoice& choice,
                       const std::function<bool(CSaveWaveDialog&)>& run);
bool RunSampleRateDialog(EditDialogServices::SampleRateChoice& choice,
                         const std::function<bool(CSampleRateDlg&)>& run);
// The split and re-combine window, preset with a stereo file (may be empty).
void RunSplitCombineDialog(QWidget* parent, const QString& stereoPath);
