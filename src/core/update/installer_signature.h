// SPDX-License-Identifier: GPL-3.0-or-later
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

// The publisher's side. A new Ed25519 key pair: the private key as PEM
// (PKCS#8) and the public key as the 64 hex digits the client is built with.
struct SigningKey {
    std::string privatePem;
    std::string publicKeyHex;
};
// Throws std::runtime_error when no key can be made.
SigningKey GenerateSigningKey();

// The public key (64 hex digits) of a PEM Ed25519 private key; empty when
// the text holds no such key.
std::string PublicKeyOf(std::string_view privatePem);

// The 70 bytes to append to `content` so that VerifyInstaller accepts the
// whole with the matching public key. Throws std::runtime_error when the
// text holds no Ed25519 private key.
std::string InstallerTrailer(std::string_view content, std::string_view privatePem);

}  // namespace pw
