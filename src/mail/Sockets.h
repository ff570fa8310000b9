#pragma once

// The socket calls the SMTP session makes itself (it opens and closes curl's
// sockets so that a cancel can cut them): BSD sockets on Linux, Winsock on
// Windows, in Sockets.cpp (the one file of mail with Windows code).

#include <curl/curl.h>

namespace irvalta::mail::sockets {

curl_socket_t open(int family, int type, int protocol);
// Stops both directions at once: a blocked send or receive returns.
void shutDown(curl_socket_t socket);
// 0, or -1 when the system failed to close it.
int close(curl_socket_t socket);

} // namespace irvalta::mail::sockets
