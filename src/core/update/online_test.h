// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pw {

class Questions;

// One address of a network interface, as the online test sees it.
struct InterfaceAddress {
    bool up = false;
    bool loopback = false;
    std::string address;  // numeric: "192.168.1.5", "fe80::1"
};

// Whether any up interface holds an address that reaches beyond this
// computer: not on a loopback interface, not 127.0.0.1 and, for IPv6, not
// the loopback or a link-local address (every up interface has one of those,
// connected or not).
bool AnyOnlineAddress(const std::vector<InterfaceAddress>& addresses);

// The interfaces' addresses of this computer (getifaddrs), IPv4 and IPv6.
std::vector<InterfaceAddress> LocalInterfaceAddresses();

// AnyOnlineAddress over this computer's interfaces.
bool HasLocalNetworkAddress();

// The online test: passes at once when the test is switched off; otherwise
// asks `probe` and, when it finds no network, tells the user so.
bool CheckOnline(bool ignoreOnlineTest, Questions& questions,
                 const std::function<bool()>& probe = HasLocalNetworkAddress);

}  // namespace pw
