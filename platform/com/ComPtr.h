// platform/com/ComPtr.h — an owning interface pointer: holds one reference, releases it when it
// goes. `Receive()` gives the address of its variable to a result-first method (which releases
// what the variable holds before it stores).
#pragma once
#include "ComBase.h"

#include <utility>

template <class I>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already owns (a freshly made object).
    static ComPtr Adopt(I* owned)
    {
        ComPtr p;
        p.m_ptr = owned;
        return p;
    }
    // Counts one more reference to a borrowed pointer.
    static ComPtr Share(I* borrowed)
    {
        if (borrowed) borrowed->AddRef();
        return Adopt(borrowed);
    }
    ComPtr(const ComPtr& other) : m_ptr(other.m_ptr)
    {
        if (m_ptr) m_ptr->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }
    ~ComPtr() { Reset(); }

    void Reset()
    {
        if (I* p = std::exchange(m_ptr, nullptr)) p->Release();
    }
    I* Get() const { return m_ptr; }
    I* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    I** Receive() { return &m_ptr; }
    // Gives up ownership: the caller now holds the reference.
    I* Detach() { return std::exchange(m_ptr, nullptr); }

    // Asks the object for another of its interfaces; empty when it has none.
    template <class J>
    ComPtr<J> As() const
    {
        ComPtr<J> result;
        if (m_ptr) m_ptr->QueryInterface(J::kIid, reinterpret_cast<void**>(result.Receive()));
        return result;
    }

private:
    I* m_ptr = nullptr;
};
