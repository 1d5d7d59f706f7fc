// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pw {

// The small tag reader under the bookmark files and the server's answers. It is
// not an XML parser: it cuts the text at every ">" and classifies each piece by
// where its "<" and "/" stand, then calls one of four handlers. Nesting,
// attributes and entities are left to the subclasses, which keep whatever
// state they need in their handlers.
//
// Use: derive, override the handlers, LoadFromFile or LoadFromString, Parse,
// read the subclass's results. A parser object serves one text.
class TSXMLParser {
  public:
    TSXMLParser() = default;
    virtual ~TSXMLParser() = default;
    TSXMLParser(const TSXMLParser&) = delete;
    TSXMLParser& operator=(const TSXMLParser&) = delete;

    // Reads the whole file as bytes and loads it like LoadFromString. False when
    // the file cannot be opened or read; the piece list is then empty.
    bool LoadFromFile(const std::string& path);
    // Resets version-seen and refills the piece list from the text. False only
    // when an error occurs (the piece list is then empty).
    bool LoadFromString(std::string_view text);
    // Hands every piece, in order, to FireDataEvent.
    void Parse();
    // Classifies one piece and calls the handlers.
    void FireDataEvent(const std::string& piece);

    const std::vector<std::string>& Pieces() const { return pieces_; }

    // Classifiers, each on one piece.
    static bool IsVersionTag(std::string_view piece);
    static bool IsDataTag(std::string_view piece);
    static bool IsStartTag(std::string_view piece);
    static bool IsEndTag(std::string_view piece);

    // Strippers, each on one piece.
    static std::string StripVersionTag(std::string_view piece);
    static std::string StripData(std::string_view piece);
    static std::string StripDataTag(std::string_view piece);
    static std::string StripTag(std::string_view piece);

  protected:
    // The handlers; the base versions do nothing. Names arrive untrimmed (line
    // breaks before a tag stay in its name), so handlers trim them.
    virtual void StartTag(const std::string& name);
    virtual void EndTag(const std::string& name);
    virtual void DataTag(const std::string& text);
    virtual void VersionTag(const std::string& text);

  private:
    std::vector<std::string> pieces_;
    bool versionSeen_ = false;
};

}  // namespace pw
