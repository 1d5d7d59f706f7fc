// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace pw {

// Protects a short secret (the proxy password) so that only the same user on
// the same computer can read it back: AES-256-GCM under a key derived from a
// per-user random key file and the machine id. The protected form is
// "PWP1:" followed by Base64 and fits in 128 characters for secrets of up to
// kMaxSecretBytes bytes.
class SecretBox {
  public:
    static constexpr const char* kPrefix = "PWP1:";
    static constexpr size_t kMaxSecretBytes = 62;
    static constexpr size_t kMaxProtectedSize = 128;

    // The default key file: "key" in a home named with --home, else
    // $XDG_CONFIG_HOME/pagewren/key, else ~/.config/pagewren/key.
    static std::string DefaultKeyFile();

    // Uses the default key file and /etc/machine-id.
    SecretBox();
    SecretBox(std::string keyFile, std::string machineIdFile);

    const std::string& KeyFile() const { return keyFile_; }

    // The protected form of `clear`. Creates the key file (mode 0600) when it
    // does not exist yet. False with a message in `error` when the secret is
    // too long or the key cannot be had.
    bool Protect(std::string_view clear, std::string& out, std::string& error) const;

    // Turns a stored value back into clear text. A value without the prefix is
    // clear text already. False (and `out` empty) with a message when a
    // protected value cannot be opened: another user's or computer's key, a
    // missing key file, a damaged value.
    bool Reveal(std::string_view stored, std::string& out, std::string& error) const;

    static bool IsProtected(std::string_view stored);

  private:
    std::string keyFile_;
    std::string machineIdFile_;
};

}  // namespace pw
