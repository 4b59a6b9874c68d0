// engine/OpenWaveRegistry.h — which wave files the sample buffers of this process hold open
// for reading, by canonical path, so that an in-place rewrite can refuse a file another
// buffer is reading (Linux does not refuse it by itself). Thread-safe.
#pragma once
#include <QString>

void RegisterOpenWave(const void* owner, const QString& path);
void UnregisterOpenWave(const void* owner);
// True when an owner other than `owner` holds the file open.
bool IsWaveOpenElsewhere(const void* owner, const QString& path);
