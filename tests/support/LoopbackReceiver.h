// A UDP socket on 127.0.0.1 that stands in for the devices' broadcast
// address in tests: it keeps every datagram that arrives.
#pragma once

#ifdef _WIN32
#include "platform/net/WinAdapters.h"
// (after the Winsock headers above)
#include "platform/net/Socket.h"
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace korvotest {

#ifdef _WIN32
class LoopbackReceiver {
public:
    LoopbackReceiver()
    {
        // Winsock is started for the receiver's life (balanced below).
        m_started = platform::SocketLibraryStartup();
        m_socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (m_socket == INVALID_SOCKET) {
            m_error = "socket: Winsock error " + std::to_string(::WSAGetLastError());
            return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        int length = sizeof address;
        u_long nonBlocking = 1;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            m_error = "bind to 127.0.0.1: Winsock error " + std::to_string(::WSAGetLastError());
        } else if (::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            m_error = "getsockname: Winsock error " + std::to_string(::WSAGetLastError());
        } else if (::ioctlsocket(m_socket, FIONBIO, &nonBlocking) != 0) {
            m_error = "ioctlsocket FIONBIO: Winsock error " + std::to_string(::WSAGetLastError());
        } else {
            m_port = ntohs(address.sin_port);
        }
    }
    // True when the socket is bound and waits for datagrams; otherwise
    // Error() says why, and a check that "nothing arrived" proves nothing.
    bool Ok() const { return m_port != 0; }
    const std::string& Error() const { return m_error; }
    ~LoopbackReceiver()
    {
        if (m_socket != INVALID_SOCKET) {
            ::closesocket(m_socket);
        }
        if (m_started) {
            platform::SocketLibraryCleanup();
        }
    }
    LoopbackReceiver(const LoopbackReceiver&) = delete;
    LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

    std::uint16_t Port() const { return m_port; }

    // Every datagram received so far.
    std::vector<std::string> Drain()
    {
        std::vector<char> buffer(65536);
        for (;;) {
            const int n = ::recv(m_socket, buffer.data(), static_cast<int>(buffer.size()), 0);
            if (n < 0) {
                // WSAEWOULDBLOCK: nothing more has arrived. A late ICMP
                // report (WSAECONNRESET) is not a datagram: read on.
                if (::WSAGetLastError() == WSAECONNRESET) {
                    continue;
                }
                break;
            }
            m_received.emplace_back(buffer.data(), static_cast<std::size_t>(n));
        }
        return m_received;
    }

private:
    bool m_started = false;
    SOCKET m_socket = INVALID_SOCKET;
    std::uint16_t m_port = 0;
    std::string m_error;
    std::vector<std::string> m_received;
};
#else
class LoopbackReceiver {
public:
    LoopbackReceiver()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (m_fd < 0) {
            m_error = std::string("socket: ") + std::strerror(errno);
            return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            m_error = std::string("bind to 127.0.0.1: ") + std::strerror(errno);
        } else if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            m_error = std::string("getsockname: ") + std::strerror(errno);
        } else if (::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK) != 0) {
            m_error = std::string("fcntl O_NONBLOCK: ") + std::strerror(errno);
        } else {
            m_port = ntohs(address.sin_port);
        }
    }
    // True when the socket is bound and waits for datagrams; otherwise
    // Error() says why, and a check that "nothing arrived" proves nothing.
    bool Ok() const { return m_port != 0; }
    const std::string& Error() const { return m_error; }
    ~LoopbackReceiver()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    LoopbackReceiver(const LoopbackReceiver&) = delete;
    LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

    std::uint16_t Port() const { return m_port; }

    // Every datagram received so far.
    std::vector<std::string> Drain()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n < 0) {
                break;
            }
            m_received.emplace_back(buffer, static_cast<std::size_t>(n));
        }
        return m_received;
    }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::string m_error;
    std::vector<std::string> m_received;
};
#endif

}  // namespace korvotest
