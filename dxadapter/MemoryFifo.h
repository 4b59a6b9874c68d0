// dxadapter/MemoryFifo.h — TMemoryFIFO, a counted byte queue (4096-byte blocks, up to 16 spare)
// that a host or a filter writes to and reads from; the queue's lock is all the locking it has.
#pragma once
#include "DxPlgEngineIntf.h"
#include "Fifo.h"
#include "platform/com/ComObject.h"

class IMemoryFIFO : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("{998B044B-4632-4AEA-A7EF-1CA0C8688378}");
    virtual void Clear() = 0;
    virtual int32_t GetSize() = 0;
    virtual int32_t Read(void* buffer, int32_t bytes) = 0;
    virtual void Write(const void* buffer, int32_t bytes) = 0;
};

class TMemoryFIFO final : public CComObjectCount,
                          public IMemoryDataWriter,
                          public IMemoryDataReader,
                          public IMemoryFIFO {
public:
    static constexpr int32_t kBlockSize = 4096;
    static constexpr int32_t kSpareLimit = 16;

    // A new queue holding its one reference.
    static TMemoryFIFO* Create() { return new TMemoryFIFO; }

    COM_OBJECT_IUNKNOWN(TMemoryFIFO, IMemoryDataWriter, IMemoryDataReader, IMemoryFIFO)

    // IMemoryFIFO, IMemoryDataReader, IMemoryDataWriter
    void Clear() override { m_fifo.Clear(); }
    int32_t GetSize() override { return m_fifo.GetSize(); }
    int32_t Read(void* buffer, int32_t bytes) override { return m_fifo.Read(buffer, bytes); }
    void Write(const void* buffer, int32_t bytes) override { m_fifo.Write(buffer, bytes); }

private:
    TMemoryFIFO() : m_fifo(kBlockSize, kSpareLimit) {}
    TFIFO m_fifo;
};
