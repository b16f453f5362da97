#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace malvory {

struct Error {
    enum class Code { Failed, NotFound, Unsupported, Invalid, TooLarge };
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
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// Success or an error, for operations that have no value to give back. Not named Status: Xlib defines Status as a
// macro, and the x11 backend includes Xlib before our headers.
class [[nodiscard]] Outcome {
public:
    Outcome(Error error) : m_error(std::move(error)) {}
    static Outcome Ok() { return Outcome(); }

    explicit operator bool() const { return !m_error; }
    const Error& error() const { return *m_error; }

private:
    Outcome() = default;
    std::optional<Error> m_error;
};

} // namespace malvory
