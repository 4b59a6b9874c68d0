// dialogs/rip/CdRipCddbQuery.h — the CD Ripper's CDDB query of a disc. The server is outside
// input: the query runs on a worker, bounded by its deadline, while the window goes on handling
// its events, and Cancel (the lookup button, Close) ends it early. GUI thread only.
#pragma once
#include "discs/CddbClient.h"

#include <atomic>
#include <memory>

class CdRipCddbQuery {
public:
    bool Running() const { return bool(m_cancel); }
    // Asks the running query to end; nothing when none runs.
    void Cancel();
    // Queries the disc with the CDDB settings and returns once the query has ended;
    // cancelled tells whether Cancel came meanwhile.
    CddbResult Run(const CdToc& toc, CddbDisc& disc, QString& error, bool& cancelled);

private:
    std::shared_ptr<std::atomic<bool>> m_cancel;  // null while no query runs
};
