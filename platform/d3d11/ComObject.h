#pragma once
// Reference counting for the layer's objects: one count per object, the
// object deleted with its last reference, and every object counted as live.

#include "platform/d3d11/d3d11.h"

#include <atomic>

namespace d3d11 {

// Counts the live objects of the layer (see D3D11LiveObjectCount).
class LiveObject {
public:
    LiveObject() { s_count.fetch_add(1, std::memory_order_relaxed); }
    LiveObject(const LiveObject&) = delete;
    LiveObject& operator=(const LiveObject&) = delete;
    ~LiveObject() { s_count.fetch_sub(1, std::memory_order_relaxed); }

    static UINT Count() { return s_count.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<UINT> s_count{0};
};

// Implements IUnknown for Interface; QueryInterface answers IUnknown only
// unless the derived class overrides it.
template <class Interface>
class ComObject : public Interface, private LiveObject {
public:
    ULONG AddRef() override { return ++m_references; }

    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT QueryInterface(REFIID, void** ppvObject) override
    {
        if (ppvObject)
            *ppvObject = nullptr;
        return E_NOINTERFACE;
    }

    // References held now, for the swap chain's check that nothing still
    // uses its back buffer.
    ULONG References() const { return m_references; }

protected:
    ComObject() = default;
    ~ComObject() override = default;

private:
    std::atomic<ULONG> m_references{1};
};

// Holds one reference to a COM object and drops it when replaced.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Reset(); }

    void Reset(T* object = nullptr)
    {
        if (object)
            object->AddRef();
        T* old = m_object;
        m_object = object;
        if (old)
            old->Release();
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

} // namespace d3d11
