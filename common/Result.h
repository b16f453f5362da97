#pragma once

#include <string>
#include <utility>
#include <variant>

namespace malvory {

struct Error {
    enum class Code { Failed, NotFound, Unsupported, Invalid };
    Code code = Code::Failed;
    std::wstring message;

    static Error Unsupported(std::wstring message) { return {Code::Unsupported, std::move(message)}; }
};

// A value or an error; an expected failure is returned, never thrown.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    explicit operator bool() const { return m_state.index() == 0; }
    T& value() { return std::get<0>(m_state); }
    const T& value() const { return std::get<0>(m_state); }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

} // namespace malvory
