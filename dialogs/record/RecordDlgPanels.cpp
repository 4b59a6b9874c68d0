// dialogs/record/RecordDlgPanels.cpp — what the record window shows in its parts: the state box
// for the transport's state, the disk panel for the chosen format, and the Set Levels button
// (see RecordDlg.h, RecordMeterPanel.h, RecordDiskPanel.h and RecordInputChoice.h).
#include "RecordDlg.h"

#include "RecordDiskPanel.h"
#include "RecordFormatChoice.h"
#include "RecordMeterPanel.h"
#include "engine/WaveIO.h"

void CRecordDlg::Repaint()
{
    CWaveIO& transport = Transport();
    m_meters->ShowState(transport.GetState(), transport.Trigger().IsTriggerOn(),
                        transport.Trigger().IsTriggered());
    update();
}

void CRecordDlg::UpdateDiskFree()
{
    WAVEFORMATEX format;
    m_format->BuildRecordFormat(format);
    m_disk->UpdateDiskFree(format.nAvgBytesPerSec);
}

void CRecordDlg::OnSetLevels()
{
    m_input->OnSetLevels(parentWidget());
}
