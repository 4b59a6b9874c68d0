// platform/com/MemAllocator.cpp — the memory allocator and its media samples.
#include "MemAllocator.h"

#include "ComObject.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

class CMemAllocator;

class CMediaSample final : public IMediaSample2 {
public:
    CMediaSample(CMemAllocator* owner, uint8_t* buffer, int32_t size)
        : m_owner(owner), m_buffer(buffer), m_size(size)
    {
    }
    ~CMediaSample() { DeleteMediaType(m_type); }

    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object) return E_POINTER;
        if (iid == IUnknown::kIid || iid == IMediaSample::kIid || iid == IMediaSample2::kIid) {
            *object = static_cast<IMediaSample2*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override;

    HRESULT GetPointer(uint8_t** buffer) override
    {
        if (!buffer) return E_POINTER;
        *buffer = m_buffer;
        return S_OK;
    }
    int32_t GetSize() override { return m_size; }
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override
    {
        if (!(m_flags & AM_SAMPLE_TIMEVALID)) return VFW_E_SAMPLE_TIME_NOT_SET;
        *start = m_start;
        if (!(m_flags & AM_SAMPLE_STOPVALID)) {
            *stop = m_start + 1;
            return VFW_S_NO_STOP_TIME;
        }
        *stop = m_stop;
        return S_OK;
    }
    HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override
    {
        m_flags &= ~(AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID);
        if (start) {
            m_start = *start;
            m_flags |= AM_SAMPLE_TIMEVALID;
            if (stop) {
                m_stop = *stop;
                m_flags |= AM_SAMPLE_STOPVALID;
            }
        }
        return S_OK;
    }
    HRESULT IsSyncPoint() override { return Flag(AM_SAMPLE_SPLICEPOINT); }
    HRESULT SetSyncPoint(ComBool on) override { return SetFlag(AM_SAMPLE_SPLICEPOINT, on); }
    HRESULT IsPreroll() override { return Flag(AM_SAMPLE_PREROLL); }
    HRESULT SetPreroll(ComBool on) override { return SetFlag(AM_SAMPLE_PREROLL, on); }
    int32_t GetActualDataLength() override { return m_actual; }
    HRESULT SetActualDataLength(int32_t length) override
    {
        if (length < 0 || length > m_size) return VFW_E_BUFFER_OVERFLOW;
        m_actual = length;
        return S_OK;
    }
    HRESULT GetMediaType(AM_MEDIA_TYPE** type) override
    {
        if (!type) return E_POINTER;
        *type = nullptr;
        if (!m_type) return S_FALSE;
        *type = CreateMediaType(m_type);
        return *type ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT SetMediaType(AM_MEDIA_TYPE* type) override
    {
        DeleteMediaType(m_type);
        m_type = type ? CreateMediaType(type) : nullptr;
        if (type && !m_type) return E_OUTOFMEMORY;
        return SetFlag(AM_SAMPLE_TYPECHANGED, ToComBool(type != nullptr));
    }
    HRESULT IsDiscontinuity() override { return Flag(AM_SAMPLE_DATADISCONTINUITY); }
    HRESULT SetDiscontinuity(ComBool on) override
    {
        return SetFlag(AM_SAMPLE_DATADISCONTINUITY, on);
    }
    HRESULT GetMediaTime(int64_t*, int64_t*) override { return VFW_E_MEDIA_TIME_NOT_SET; }
    HRESULT SetMediaTime(int64_t*, int64_t*) override { return S_OK; }
    HRESULT GetProperties(uint32_t size, uint8_t* properties) override;
    HRESULT SetProperties(uint32_t, const uint8_t*) override { return E_NOTIMPL; }

    // A sample handed out again starts clean.
    void Reset()
    {
        m_flags = 0;
        m_actual = 0;
        DeleteMediaType(m_type);
        m_type = nullptr;
    }

    static constexpr HRESULT VFW_S_NO_STOP_TIME = 0x00040270;
    static constexpr HRESULT VFW_E_SAMPLE_TIME_NOT_SET = int32_t(0x80040249u);
    static constexpr HRESULT VFW_E_MEDIA_TIME_NOT_SET = int32_t(0x80040251u);
    static constexpr HRESULT VFW_E_BUFFER_OVERFLOW = int32_t(0x80040217u);

private:
    HRESULT Flag(uint32_t bit) const { return (m_flags & bit) ? S_OK : S_FALSE; }
    HRESULT SetFlag(uint32_t bit, ComBool on)
    {
        m_flags = on ? (m_flags | bit) : (m_flags & ~bit);
        return S_OK;
    }

    CMemAllocator* m_owner;
    uint8_t* m_buffer;
    int32_t m_size;
    std::atomic<uint32_t> m_refs{0};
    uint32_t m_flags = 0;
    int32_t m_actual = 0;
    REFERENCE_TIME m_start = 0, m_stop = 0;
    AM_MEDIA_TYPE* m_type = nullptr;
};

HRESULT CMediaSample::GetProperties(uint32_t size, uint8_t* properties)
{
    AM_SAMPLE2_PROPERTIES p;
    p.cbData = sizeof p;
    p.dwSampleFlags = m_flags;
    p.lActual = m_actual;
    p.tStart = m_start;
    p.tStop = m_stop;
    p.pMediaType = m_type;
    p.pbBuffer = m_buffer;
    p.cbBuffer = m_size;
    std::memcpy(properties, &p, std::min<size_t>(size, sizeof p));
    return S_OK;
}

class CMemAllocator final : public CComObjectCount, public IMemAllocator {
public:
    COM_OBJECT_IUNKNOWN(CMemAllocator, IMemAllocator)
    ~CMemAllocator() override { FreeMemory(); }

    HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
    HRESULT GetProperties(ALLOCATOR_PROPERTIES* properties) override
    {
        std::lock_guard hold(m_lock);
        *properties = m_props;
        return S_OK;
    }
    HRESULT Commit() override;
    HRESULT Decommit() override;
    HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*, uint32_t) override;
    HRESULT ReleaseBuffer(IMediaSample* sample) override;

    // A sample whose last reference went comes back to the free list.
    void SampleReturned(CMediaSample* sample);

private:
    void FreeMemory();

    std::mutex m_lock;
    std::condition_variable m_freed;
    ALLOCATOR_PROPERTIES m_props;
    bool m_propsSet = false;
    bool m_committed = false;
    int m_outstanding = 0;
    std::vector<uint8_t> m_memory;
    std::vector<CMediaSample*> m_samples;  // all, owned
    std::vector<CMediaSample*> m_free;
};

uint32_t CMediaSample::Release()
{
    const uint32_t left = --m_refs;
    if (left == 0) m_owner->SampleReturned(this);
    return left;
}

HRESULT CMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual)
{
    if (!request || !actual) return E_POINTER;
    std::lock_guard hold(m_lock);
    if (m_committed) return VFW_E_ALREADY_COMMITTED;
    if (m_outstanding > 0) return VFW_E_BUFFERS_OUTSTANDING;
    const int32_t align = request->cbAlign;
    if (align <= 0 || (align & (align - 1)) != 0) return VFW_E_BADALIGN;
    if (request->cBuffers < 0 || request->cbBuffer < 0 || request->cbPrefix < 0)
        return E_INVALIDARG;
    m_props = *request;
    // Each buffer, prefix included, starts on the alignment.
    const int64_t whole = int64_t(request->cbBuffer) + request->cbPrefix;
    const int64_t rounded = (whole + align - 1) / align * align;
    m_props.cbBuffer = int32_t(rounded - request->cbPrefix);
    *actual = m_props;
    m_propsSet = true;
    return S_OK;
}

HRESULT CMemAllocator::Commit()
{
    std::lock_guard hold(m_lock);
    if (!m_propsSet) return VFW_E_SIZENOTSET;
    if (m_committed) return S_OK;
    if (m_samples.empty()) {
        const size_t stride = size_t(m_props.cbBuffer) + size_t(m_props.cbPrefix);
        m_memory.assign(stride * size_t(m_props.cBuffers) + size_t(m_props.cbAlign), 0);
        uint8_t* base = m_memory.data();
        const auto misalign = reinterpret_cast<uintptr_t>(base) % uintptr_t(m_props.cbAlign);
        if (misalign) base += m_props.cbAlign - misalign;
        for (int i = 0; i < m_props.cBuffers; ++i) {
            auto* sample = new CMediaSample(
                this, base + stride * size_t(i) + size_t(m_props.cbPrefix), m_props.cbBuffer);
            m_samples.push_back(sample);
            m_free.push_back(sample);
        }
    }
    m_committed = true;
    return S_OK;
}

HRESULT CMemAllocator::Decommit()
{
    std::lock_guard hold(m_lock);
    if (!m_committed) return S_OK;
    m_committed = false;
    m_freed.notify_all();
    if (m_outstanding == 0) FreeMemory();
    return S_OK;
}

HRESULT CMemAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*, uint32_t)
{
    if (!sample) return E_POINTER;
    *sample = nullptr;
    std::unique_lock hold(m_lock);
    m_freed.wait(hold, [&] { return !m_committed || !m_free.empty(); });
    if (!m_committed) return VFW_E_NOT_COMMITTED;
    CMediaSample* s = m_free.back();
    m_free.pop_back();
    s->Reset();
    ++m_outstanding;
    AddRefImpl();  // a sample out keeps its allocator
    s->AddRef();
    *sample = s;
    return S_OK;
}

HRESULT CMemAllocator::ReleaseBuffer(IMediaSample*)
{
    return S_OK;  // samples come back through their own Release
}

void CMemAllocator::SampleReturned(CMediaSample* sample)
{
    {
        std::lock_guard hold(m_lock);
        m_free.push_back(sample);
        --m_outstanding;
        if (!m_committed && m_outstanding == 0) FreeMemory();
        m_freed.notify_one();
    }
    ReleaseImpl();
}

void CMemAllocator::FreeMemory()
{
    for (CMediaSample* s : m_samples) delete s;
    m_samples.clear();
    m_free.clear();
    m_memory.clear();
    m_memory.shrink_to_fit();
}

}  // namespace

IMemAllocator* CreateMemAllocator()
{
    return new CMemAllocator;
}
