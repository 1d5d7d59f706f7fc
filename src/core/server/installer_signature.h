#pragma once

#include <string>
#include <string_view>

namespace pw {

// A program update installer carries its publisher's Ed25519 signature over
// the rest of the file in its last 70 bytes: 64 signature bytes, then this
// marker.
constexpr std::string_view kInstallerSignatureMarker = "PWSIG1";
constexpr size_t kInstallerSignatureSize = 64;
constexpr size_t kInstallerTrailerSize = kInstallerSignatureSize + kInstallerSignatureMarker.size();

// The publisher key set at build time (64 hex digits; empty when the build
// has none).
std::string_view BuildPublisherKey();

// Whether the file at `path` is signed by the holder of `publicKeyHex` (an
// Ed25519 public key as 64 hex digits). An empty or malformed key verifies
// nothing. On false, `why` tells what failed (for the error log).
bool VerifyInstaller(const std::string& path, std::string_view publicKeyHex, std::string& why);

}  // namespace pw
