// platform/messages/StringIds.h — the ids of the string table texts that several parts of the
// program show, named once here so every user spells them alike.
#pragma once

// "Ready": the status bar's idle text.
constexpr int kStringReady = 203;
// "ERROR: Could not allocate memory for internal arrays. ...": a filter's or the block loop's
// working arrays could not be had.
constexpr int kStringNoMemory = 126;
