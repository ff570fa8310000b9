#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace irvalta {

// The message of a failed operation, as the user is to read it. A Result of
// any type is made from it: `return Failure{QStringLiteral("...")};`.
struct Failure {
    QString message;
};

// What an operation that can fail gives back: its value, or the message that
// says why there is none. Reading value() of a failed result is a fault.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_error(std::move(failure.message)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // Why it failed; empty when it did not.
    const QString &error() const { return m_error; }

    T &value() & { return *m_value; }
    const T &value() const & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    T &operator*() & { return *m_value; }
    const T &operator*() const & { return *m_value; }
    T &&operator*() && { return std::move(*m_value); }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
    QString m_error;
};

// An operation that gives back nothing but whether it worked.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_ok(false), m_error(std::move(failure.message)) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }

private:
    bool m_ok = true;
    QString m_error;
};

using Status = Result<void>;

// What an operation that always has a usable value gives back: the value,
// with a default in place of whatever could not be used, and the warnings
// that say what was not, as the user is to read them. No warnings: every
// value was used as it was found.
template <class T>
class [[nodiscard]] Warned {
public:
    Warned(T value) : m_value(std::move(value)) {}

    // A warning already given is not given again: a file that cannot be
    // read is said once, however many of its values were looked for.
    void warn(const QString &warning)
    {
        if (!m_warnings.contains(warning))
            m_warnings.append(warning);
    }
    const QStringList &warnings() const { return m_warnings; }
    // The warnings, one a line; empty when there are none.
    QString warningText() const { return m_warnings.join(u'\n'); }

    T &value() & { return m_value; }
    const T &value() const & { return m_value; }
    T &&value() && { return std::move(m_value); }
    T &operator*() & { return m_value; }
    const T &operator*() const & { return m_value; }
    T &&operator*() && { return std::move(m_value); }
    T *operator->() { return &m_value; }
    const T *operator->() const { return &m_value; }

private:
    T m_value;
    QStringList m_warnings;
};

} // namespace irvalta
