#pragma once

#include <QString>
#include <stdexcept>

namespace irvalta {

// The base of Irvalta's exceptions: each carries a message that can be shown
// to the user as it is, so a caller that only reports and ends its run
// catches this one type. what() gives the same text in UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace irvalta
