// Moves the test process (and the processes it starts) into a network
// namespace of its own, with its loopback interface up: nothing a test sends
// can leave the machine, 127.0.0.1 works, and the tool's single-instance lock
// (an abstract socket, which belongs to the network namespace) meets neither
// a tool the user runs nor another test. Call first thing in main, before any
// thread exists. False with the reason when the system refuses, or when
// KORVO_SIMULATE_NO_NETNS=1 asks to behave as on such a system.
//
// A Windows test program cannot make a namespace itself: it runs under Wine
// started by scripts/windows/test.sh inside a private network namespace,
// which says so with KORVO_PRIVATE_NETWORK=1; without it the program does
// not run.
#pragma once

#ifndef _WIN32
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace korvotest {

inline bool EnterPrivateNetworkNamespace(std::string& why)
{
#ifdef _WIN32
    const char* inside = std::getenv("KORVO_PRIVATE_NETWORK");
    if (inside == nullptr || std::strcmp(inside, "1") != 0) {
        why = "not started in a private network namespace (scripts/windows/test.sh sets KORVO_PRIVATE_NETWORK=1)";
        return false;
    }
    return true;
#else
    const char* simulate = std::getenv("KORVO_SIMULATE_NO_NETNS");
    if (simulate != nullptr && std::strcmp(simulate, "1") == 0) {
        why = "network namespaces are switched off (KORVO_SIMULATE_NO_NETNS=1)";
        return false;
    }
    if (::unshare(CLONE_NEWNET) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        why = std::string("no private network namespace: unshare: ") + std::strerror(errno);
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        why = std::string("no socket in the private network namespace: ") + std::strerror(errno);
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    if (!up) {
        why = std::string("cannot bring up loopback in the private network namespace: ") + std::strerror(errno);
    }
    ::close(fd);
    return up;
#endif
}

}  // namespace korvotest
