// dialogs/rip/CdRipCddbQuery.cpp
#include "CdRipCddbQuery.h"

#include "discs/CddbWorker.h"

// Raises only the flag; m_cancel stays set until Run returns from the query.
void CdRipCddbQuery::Cancel()
{
    if (m_cancel) m_cancel->store(true);
}

CddbResult CdRipCddbQuery::Run(const CdToc& toc, CddbDisc& disc, QString& error, bool& cancelled)
{
    const std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    const CddbSettings settings = CddbSettings::Read();
    m_cancel = cancel;
    CddbResult result = CddbResult::Failed;
    RunCddbWork([&] { result = CddbQueryDisc(settings, toc, disc, error, cancel.get()); });
    // Clearing the member makes Running false; the local pointer keeps the flag alive for the read
    // below.
    m_cancel.reset();
    cancelled = cancel->load();
    return result;
}
