/*
 * Gives the session one set of socket calls on both platforms: Winsock's shutdown and closesocket
 * on Windows, the BSD shutdown and close elsewhere.
 */
#include "mail/Sockets.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace irvalta::mail::sockets {

curl_socket_t open(int family, int type, int protocol)
{
    return ::socket(family, type, protocol);
}

#ifdef _WIN32

void shutDown(curl_socket_t socket)
{
    ::shutdown(socket, SD_BOTH);
}

int close(curl_socket_t socket)
{
    // closesocket answers 0 or SOCKET_ERROR, so any other answer is mapped to -1 as close gives.
    return ::closesocket(socket) == 0 ? 0 : -1;
}

#else

void shutDown(curl_socket_t socket)
{
    ::shutdown(socket, SHUT_RDWR);
}

int close(curl_socket_t socket)
{
    return ::close(socket);
}

#endif

} // namespace irvalta::mail::sockets
