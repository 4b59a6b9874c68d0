// fuzz/HandEditSeeds.h — the seeds of the targets for what users type and edit by hand: a
// settings file, command lines, CDDB's HTTP replies and preset value lists.
#pragma once
#include <QString>

// Writes <root>/fuzz_settings_file, fuzz_command_line, fuzz_cddb_http and fuzz_preset_set.
void HandEditSeeds(const QString& root);
