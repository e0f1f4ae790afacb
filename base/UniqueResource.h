#pragma once
// The one owner template of the program. A Storage struct holds what giving
// a resource back takes (a handle, or a DC with its window, a saved state,
// a previously selected object...) and says whether it holds one and how it
// is given back; UniqueResource gives it back once, when it goes:
//   struct SavedState { HDC dc = nullptr; int state = 0;
//                       bool Held() const { return state != 0; }
//                       void GiveBack() { RestoreDC(dc, state); } };
//   UniqueResource<SavedState> keep(SavedState{dc, SaveDC(dc)});
// UniqueHandle is the common case of one handle and a closing function.
// Copying is deleted, moving hands the resource over.
#include <cstdint>
#include <utility>

namespace brellin {

template <typename Storage>
class UniqueResource {
public:
    UniqueResource() = default;
    explicit UniqueResource(Storage storage) : m_storage(std::move(storage)) {}
    ~UniqueResource() { reset(); }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& o) noexcept : m_storage(std::exchange(o.m_storage, Storage{})) {}
    UniqueResource& operator=(UniqueResource&& o) noexcept
    {
        if (this != &o) {
            reset();
            m_storage = std::exchange(o.m_storage, Storage{});
        }
        return *this;
    }

    explicit operator bool() const { return m_storage.Held(); }
    const Storage& storage() const { return m_storage; }
    // Gives back what is held, if anything, and holds `next`.
    void reset(Storage next = Storage{})
    {
        if (m_storage.Held())
            m_storage.GiveBack();
        m_storage = std::move(next);
    }
    // Lets go without giving back.
    Storage release() { return std::exchange(m_storage, Storage{}); }

protected:
    Storage& held() { return m_storage; }

private:
    Storage m_storage{};
};

// One handle; kInvalidBits is the value that means "none": 0 for most kinds, -1 for files.
template <typename Handle, auto Close, std::intptr_t kInvalidBits = 0>
struct HandleStorage {
    static Handle None() { return reinterpret_cast<Handle>(kInvalidBits); }
    Handle handle = None();
    bool Held() const { return handle != None(); }
    void GiveBack() { Close(handle); }
};

template <typename Handle, auto Close, std::intptr_t kInvalidBits = 0>
class UniqueHandle : public UniqueResource<HandleStorage<Handle, Close, kInvalidBits>> {
    using Storage = HandleStorage<Handle, Close, kInvalidBits>;
    using Base = UniqueResource<Storage>;

public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle h) : Base(Storage{h}) {}

    Handle get() const { return this->storage().handle; }
    // For out-parameters: gives back what is held and hands out the slot.
    Handle* put()
    {
        Base::reset();
        return &this->held().handle;
    }
    Handle release() { return Base::release().handle; }
    void reset(Handle h = Storage::None()) { Base::reset(Storage{h}); }
};

} // namespace brellin
