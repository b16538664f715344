// A reference kept across frames to something the scene can destroy. It reads as gone (nullptr)
// once the thing is destroyed, at once or at the end of a frame; it never dangles. Scene things
// live on the main thread only, so a handle that has not expired may use its pointer without
// taking a reference (which would cost two atomic operations on every look).
#pragma once

#include <memory>

template <class T> class Handle
{
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const std::shared_ptr<T>& a_ptr) : m_ptr(a_ptr), m_raw(a_ptr.get()) {}
    template <class U> Handle(const Handle<U>& a_other) : m_ptr(a_other.Weak()), m_raw(a_other.Get()) {}

    // The live thing, or nullptr when it is gone.
    T* Get() const { return (m_raw && !m_ptr.expired() && !m_raw->IsDestroyed()) ? m_raw : nullptr; }
    std::shared_ptr<T> Lock() const
    {
        std::shared_ptr<T> p = m_ptr.lock();
        return (p && !p->IsDestroyed()) ? p : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    void Reset()
    {
        m_ptr.reset();
        m_raw = nullptr;
    }
    const std::weak_ptr<T>& Weak() const { return m_ptr; }

    // Same target (both gone counts as the same: "none").
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator!=(const Handle& o) const { return !(*this == o); }
    bool operator==(const T* o) const { return Get() == o; }
    bool operator!=(const T* o) const { return Get() != o; }

private:
    std::weak_ptr<T> m_ptr;
    T* m_raw = nullptr; // valid while m_ptr has not expired
};
