#pragma once
// Base of everything that lives in a scene, and the weak handle through which the rest of the game
// holds it. A handle reads as empty once its object has been destroyed (at the end of the frame
// in which Destroy was called), so "is there still a live instance" is a plain test of the handle.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace Engine {

class Object;

// Shared between an object and the handles to it; outlives the object while handles remain.
struct LifeToken final {
    uint32_t refs = 1;  // the object's own reference plus one per handle
    bool alive = true;

    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }

    // Every object and every component takes a token, so a brick section built at the start of a
    // level takes thousands in one frame: they come from a free list of their own (Object.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
};

class Object {
public:
    Object() : token_(new LifeToken) {}
    virtual ~Object() {
        token_->alive = false;
        token_->Release();
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The id is unique within a run of the process and never reused.
    uint64_t GetInstanceID() const { return id_; }
    LifeToken* Token() const { return token_; }

    // Marks the end of the object's life for every handle, ahead of the memory going away.
    void MarkDead() { token_->alive = false; }
    bool IsAlive() const { return token_->alive; }

private:
    LifeToken* token_;
    uint64_t id_ = NextId();
    static uint64_t NextId() {
        static uint64_t next = 0;
        return ++next;
    }
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), token_(object ? static_cast<const Object*>(object)->Token() : nullptr) {
        if (token_) token_->Retain();
    }
    template <typename U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    Ref(const Ref& other) : ptr_(other.ptr_), token_(other.token_) {
        if (token_) token_->Retain();
    }
    Ref(Ref&& other) noexcept : ptr_(other.ptr_), token_(other.token_) {
        other.ptr_ = nullptr;
        other.token_ = nullptr;
    }
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            if (other.token_) other.token_->Retain();
            Reset();
            ptr_ = other.ptr_;
            token_ = other.token_;
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Reset();
            ptr_ = other.ptr_;
            token_ = other.token_;
            other.ptr_ = nullptr;
            other.token_ = nullptr;
        }
        return *this;
    }
    ~Ref() { Reset(); }

    T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    void Reset() {
        if (token_) token_->Release();
        ptr_ = nullptr;
        token_ = nullptr;
    }

    T* ptr_ = nullptr;
    LifeToken* token_ = nullptr;
};

}  // namespace Engine
