// platform/com/MemAllocator.h — the system memory allocator of the filter graph: a fixed set of
// equal buffers, committed and decommitted as a whole, handed out as media samples that return
// to the allocator when their last reference goes. GetBuffer waits for a free sample while the
// allocator is committed; Decommit wakes every waiter with VFW_E_NOT_COMMITTED and frees the
// memory once every sample is back. Safe to use from several threads.
#pragma once
#include "FilterIntf.h"

constexpr CLSID CLSID_MemoryAllocator = MakeGuid("{1E651CC0-B199-11D0-8212-00C04FC32C45}");
constexpr HRESULT VFW_E_BADALIGN = int32_t(0x8004020Eu);
constexpr HRESULT VFW_E_ALREADY_COMMITTED = int32_t(0x8004020Fu);
constexpr HRESULT VFW_E_BUFFERS_OUTSTANDING = int32_t(0x80040210u);

// A new allocator holding its one reference.
IMemAllocator* CreateMemAllocator();
