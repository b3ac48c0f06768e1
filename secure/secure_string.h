#pragma once

#include "secure/wipe.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace veskary::secure {

// Hands out memory as Upstream does and wipes it before it goes back, so a
// string that grows or is released leaves no copy of its text on the heap.
template <typename Upstream>
class WipingAllocator {
public:
    using value_type = typename Upstream::value_type;

    template <typename Other>
    struct rebind {
        using other = WipingAllocator<typename std::allocator_traits<Upstream>::template rebind_alloc<Other>>;
    };

    WipingAllocator() = default;
    template <typename OtherUpstream>
    explicit WipingAllocator(const WipingAllocator<OtherUpstream>&) noexcept {}

    value_type* allocate(std::size_t count) { return m_upstream.allocate(count); }
    void deallocate(value_type* memory, std::size_t count) noexcept {
        Wipe(memory, count * sizeof(value_type));
        m_upstream.deallocate(memory, count);
    }

    friend bool operator==(const WipingAllocator&, const WipingAllocator&) noexcept { return true; }

private:
    [[no_unique_address]] Upstream m_upstream;
};

// The one type card data and key text travel in: its characters are wiped
// when it is released. A wiping allocator alone is not enough, because a
// short text lives in a buffer inside the string object itself, which no
// allocator sees; the destructor wipes that too. Only operations that keep
// the text in this type are offered, so no copy slips into a plain string.
// Upstream is there for tests that watch the memory go back.
template <typename Upstream = std::allocator<char>>
class BasicSecureString : private std::basic_string<char, std::char_traits<char>, WipingAllocator<Upstream>> {
    using Base = std::basic_string<char, std::char_traits<char>, WipingAllocator<Upstream>>;

public:
    using typename Base::const_iterator;
    using typename Base::iterator;
    using typename Base::size_type;
    using typename Base::value_type;
    using Base::npos;

    using Base::Base;
    BasicSecureString() = default;
    BasicSecureString(const BasicSecureString&) = default;
    BasicSecureString(BasicSecureString&&) noexcept = default;
    BasicSecureString& operator=(const BasicSecureString&) = default;
    BasicSecureString& operator=(BasicSecureString&&) noexcept = default;
    ~BasicSecureString() { Wipe(Base::data(), Base::capacity()); }

    using Base::back;
    using Base::begin;
    using Base::c_str;
    using Base::capacity;
    using Base::cbegin;
    using Base::cend;
    using Base::clear;
    using Base::data;
    using Base::empty;
    using Base::end;
    using Base::find;
    using Base::find_first_not_of;
    using Base::find_first_of;
    using Base::find_last_not_of;
    using Base::front;
    using Base::length;
    using Base::pop_back;
    using Base::push_back;
    using Base::reserve;
    using Base::resize;
    using Base::size;
    using Base::operator[];

    template <typename... Arguments>
    BasicSecureString& append(Arguments&&... arguments) {
        Base::append(std::forward<Arguments>(arguments)...);
        return *this;
    }
    BasicSecureString& operator+=(std::string_view text) { return append(text); }
    BasicSecureString& operator+=(char character) {
        push_back(character);
        return *this;
    }
    BasicSecureString& erase(size_type position = 0, size_type count = npos) {
        Base::erase(position, count);
        return *this;
    }

    BasicSecureString substr(size_type position = 0, size_type count = npos) const {
        return BasicSecureString(view().substr(position, count));
    }

    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }

    // A template, so that it matches better than the base's own operator+,
    // whose result would be a plain string.
    template <typename Text, typename = std::enable_if_t<std::is_convertible_v<const Text&, std::string_view>>>
    friend BasicSecureString operator+(BasicSecureString left, const Text& right) {
        left.append(right);
        return left;
    }

    friend bool operator==(const BasicSecureString& left, const BasicSecureString& right) noexcept {
        return left.view() == right.view();
    }
    friend bool operator==(const BasicSecureString& left, std::string_view right) noexcept {
        return left.view() == right;
    }
    friend bool operator==(const BasicSecureString& left, const char* right) noexcept {
        return left.view() == right;
    }
};

using SecureString = BasicSecureString<>;

}  // namespace veskary::secure
