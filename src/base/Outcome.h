#pragma once

#include <QString>

#include <optional>
#include <utility>

// What an operation that can fail gives back: whether it did what was asked and, when it did
// not, the problem in words that say what failed and what to do. A default Outcome is ok.
class [[nodiscard]] Outcome
{
public:
    Outcome() = default;
    static Outcome Ok() { return {}; }
    // problem is shown to the user as it stands; an empty one still means a failure.
    static Outcome Failed(QString problem) { return Outcome(std::move(problem)); }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    // Empty when ok().
    const QString &problem() const { return m_problem; }

private:
    explicit Outcome(QString problem) : m_failed(true), m_problem(std::move(problem)) {}

    bool m_failed = false;
    QString m_problem;
};

// A value, or the problem that kept an operation from producing it.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result Failed(QString problem) { return Result(Outcome::Failed(std::move(problem))); }
    // The failure of another operation, passed on (outcome must not be ok).
    Result(Outcome failure) : m_outcome(std::move(failure)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const QString &problem() const { return m_outcome.problem(); }
    // The outcome without the value: ok, or the same problem.
    const Outcome &outcome() const { return m_outcome; }

    // Only when ok().
    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T &operator*() const & { return *m_value; }
    T &operator*() & { return *m_value; }
    const T *operator->() const { return &*m_value; }
    T *operator->() { return &*m_value; }

private:
    std::optional<T> m_value;
    Outcome m_outcome;
};
