// fuzz/DiscSeeds.h — the seeds of the disc targets: CDDB replies and a data disc image.
#pragma once
#include <QString>

// Writes <root>/fuzz_cddb_reply and <root>/fuzz_data_session_import.
void DiscSeeds(const QString& root);
