// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/online_test.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "core/app/questions.h"
#include "core/base/text.h"

namespace pw {

namespace {

// Judges whether this computer is connected by looking at its interface addresses, without
// contacting a server. CheckOnline uses the caller's probe or HasLocalNetworkAddress, which feeds
// the list from LocalInterfaceAddresses to AnyOnlineAddress, and shows a message when the answer
// is no.
constexpr const char* kOfflineText =
    "You appear to be not connected to the internet.\nDisable the Online Test if you are actually "
    "online.";
constexpr const char* kOfflineCaption = "Please Connect to the Internet";

}  // namespace

bool AnyOnlineAddress(const std::vector<InterfaceAddress>& addresses) {
    for (const InterfaceAddress& a : addresses) {
        if (!a.up || a.loopback || a.address.empty()) continue;
        if (a.address == "127.0.0.1" || a.address == "::1") continue;
        if (StartsWithNoCase(a.address, "fe80:")) continue;
        return true;
    }
    return false;
}

std::vector<InterfaceAddress> LocalInterfaceAddresses() {
    std::vector<InterfaceAddress> out;
    ifaddrs* list = nullptr;
    // A failed query gives an empty list, which AnyOnlineAddress treats as offline.
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // getifaddrs may list an interface with no address; reading its family would dereference
        // null.
        if (!i->ifa_addr) continue;
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = nullptr;
        if (i->ifa_addr->sa_family == AF_INET) {
            raw = &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        } else if (i->ifa_addr->sa_family == AF_INET6) {
            raw = &reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr;
        } else {
            continue;
        }
        if (!inet_ntop(i->ifa_addr->sa_family, raw, text, sizeof text)) continue;
        out.push_back({(i->ifa_flags & IFF_UP) != 0, (i->ifa_flags & IFF_LOOPBACK) != 0, text});
    }
    freeifaddrs(list);
    return out;
}

bool HasLocalNetworkAddress() {
    return AnyOnlineAddress(LocalInterfaceAddresses());
}

bool CheckOnline(bool ignoreOnlineTest, Questions& questions, const std::function<bool()>& probe) {
    if (ignoreOnlineTest) return true;
    // An empty function passed as the probe would throw when called, so the default check takes
    // its place.
    if (probe ? probe() : HasLocalNetworkAddress()) return true;
    questions.Ask(kOfflineText, kOfflineCaption, BoxStyle{Buttons::Ok, BoxIcon::Exclamation});
    return false;
}

}  // namespace pw
