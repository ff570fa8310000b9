#pragma once

#include <QString>
#include <stdexcept>

namespace irvalta::report {

// A fault in a report definition found while laying it out (an expression
// that does not parse, a sub-detail band without rows). The message names
// the section, the band and the element. Layout throws it; the caller shows
// the message and ends its run.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace irvalta::report
